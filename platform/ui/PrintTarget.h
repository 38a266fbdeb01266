#pragma once
// Where a print job goes: a printer the user chose in the platform's print
// dialog, or a PDF file. Pages are A4 landscape.

#include "platform/core/Api.h"

#include <memory>
#include <string>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

class PLATFORM_API TPrintTarget {
public:
    // A PDF file at path (through the platform's PDF writer).
    static std::unique_ptr<TPrintTarget> PdfFile(const std::string& path);
    // The print dialog; nullptr when the user cancelled. A printer set to print
    // into a file whose name ends in .pdf becomes that PDF file; pdfPath is the
    // file proposed for that (the default printer stays the one chosen).
    static std::unique_ptr<TPrintTarget> FromDialog(const std::string& title, const std::string& pdfPath);
    ~TPrintTarget();
    TPrintTarget(const TPrintTarget&) = delete;
    TPrintTarget& operator=(const TPrintTarget&) = delete;

    // The file name of a PDF target; empty for a printer.
    const std::string& PdfPath() const { return FPdfPath; }
    // What the pages are painted on (for the platform's painting code).
    QPagedPaintDevice& Device();
    // Ends the painting on the device without printing: the printer's job is
    // dropped, a PDF file removed.
    void Abort(QPainter& painter);

private:
    TPrintTarget() = default;
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    std::string FPdfPath;
};
