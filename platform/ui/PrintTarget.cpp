/*
 * Wraps the paint device of a print job, held in Impl as either a QPdfWriter or a QPrinter. Both
 * factories apply the same SheetLayout. A printer that comes back from the dialog with a .pdf
 * output file is swapped for a PdfFile target, so Device and Abort see one kind of PDF target
 * however it was chosen.
 */
#include "platform/ui/PrintTarget.h"

#include "platform/ui/QtConvert.h"

#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

const QPageLayout SheetLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                              QPageLayout::Millimeter);

} // namespace

// Each factory fills just one of the two; Device and Abort choose by which one is set.
struct TPrintTarget::Impl {
    std::unique_ptr<QPdfWriter> Pdf;
    std::unique_ptr<QPrinter> Printer;
};

// Defined here because deleting FImpl needs the complete Impl.
TPrintTarget::~TPrintTarget() = default;

std::unique_ptr<TPrintTarget> TPrintTarget::PdfFile(const std::string& path)
{
    std::unique_ptr<TPrintTarget> target(new TPrintTarget);
    target->FImpl = std::make_unique<Impl>();
    target->FImpl->Pdf = std::make_unique<QPdfWriter>(ToQString(path));
    target->FImpl->Pdf->setPageLayout(SheetLayout);
    target->FImpl->Pdf->setResolution(300);
    target->FPdfPath = path;
    return target;
}

std::unique_ptr<TPrintTarget> TPrintTarget::FromDialog(const std::string& title, const std::string& pdfPath)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(SheetLayout);
    if (!pdfPath.empty()) {
        // The order matters: the file name switches the printer to PDF output, and naming the
        // default printer afterwards selects that one again.
        printer->setOutputFileName(ToQString(pdfPath)); // which makes the printer a PDF file
        if (const QString name = QPrinterInfo::defaultPrinterName(); !name.isEmpty())
            printer->setPrinterName(name);
    }
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setWindowTitle(ToQString(title));
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    const QString file = printer->outputFileName();
    if (file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return PdfFile(FromQString(file));
    std::unique_ptr<TPrintTarget> target(new TPrintTarget);
    target->FImpl = std::make_unique<Impl>();
    target->FImpl->Printer = std::move(printer);
    return target;
}

QPagedPaintDevice& TPrintTarget::Device()
{
    if (FImpl->Pdf)
        return *FImpl->Pdf;
    return *FImpl->Printer;
}

void TPrintTarget::Abort(QPainter& painter)
{
    // The job is dropped before end(), which would otherwise complete it.
    if (FImpl->Printer)
        FImpl->Printer->abort();
    // Ending the painting finishes the PDF output, so the file is removed only after this.
    painter.end();
    if (!FPdfPath.empty())
        QFile::remove(ToQString(FPdfPath));
}
