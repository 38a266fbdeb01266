/*
 * Writes a grid to a workbook row by row: the title in sheet row 0, the captions in row 1 and grid
 * row r in row r + 2. WriteXlsx drives it, and TXlsxFile owns the workbook and notes the first
 * error in the shared TExportResult. Rows must be written in rising order, since constant memory
 * mode lets go of a row once a later one begins. Leaving before Close succeeds, by error or by
 * cancelling, removes the file.
 */
#include "platform/grid/XlsxExport.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/grid/SpreadsheetText.h"
#include "platform/grid/WorkbookCheck.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// workbook_close both writes the file and frees the workbook, so even an abandoned export has to
// go through it.
struct TWorkbookClose {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

// A workbook being written; the first error of any call ends the export.
class TXlsxFile {
public:
    TXlsxFile(const std::string& path, const std::string& sheetName, TExportResult& result)
        : FPath(path), FResult(result)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        FWorkbook.reset(workbook_new_opt(path.c_str(), &options));
        if (!FWorkbook) {
            FResult.Error = "cannot create " + path;
            return;
        }
        // Without a name the library picks one itself. A refused name leaves FSheet null with the
        // reason noted, which the general message below must not replace.
        const char* name = sheetName.empty() ? nullptr : sheetName.c_str();
        if (Check(name ? workbook_validate_sheet_name(FWorkbook.get(), name) : LXW_NO_ERROR))
            FSheet = workbook_add_worksheet(FWorkbook.get(), name);
        if (!FSheet && FResult.Error.empty())
            FResult.Error = "cannot create " + path;
    }
    // Nothing is left behind unless Close succeeded.
    ~TXlsxFile()
    {
        // The workbook is closed first because closing is what creates the file; removing it
        // earlier would leave the new one behind. After Close there is no workbook here and
        // nothing more to do.
        if (FWorkbook) {
            FWorkbook.reset();
            std::filesystem::remove(FPath);
        }
    }
    TXlsxFile(const TXlsxFile&) = delete;
    TXlsxFile& operator=(const TXlsxFile&) = delete;

    bool Opened() const { return FSheet != nullptr; }
    lxw_worksheet* Sheet() const { return FSheet; }
    // A new format; nullptr, with the error noted, when there is no memory for it.
    lxw_format* AddFormat()
    {
        lxw_format* format = workbook_add_format(FWorkbook.get());
        if (!format)
            Check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return format;
    }
    // False, with the error noted, when a call failed.
    bool Check(lxw_error status)
    {
        // Later errors are often results of the first, so only the first is kept.
        if (status != LXW_NO_ERROR && FResult.Error.empty())
            FResult.Error = "cannot write " + FPath + ": " + lxw_strerror(status);
        return status == LXW_NO_ERROR;
    }
    bool WriteText(lxw_row_t row, lxw_col_t col, std::string text, lxw_format* format)
    {
        if (FitCellText(text))
            ++FResult.CutTexts;
        return Check(worksheet_write_string(FSheet, row, col, text.c_str(), format));
    }
    bool WriteNumber(lxw_row_t row, lxw_col_t col, double value, lxw_format* format)
    {
        return Check(worksheet_write_number(FSheet, row, col, value, format));
    }
    // Writes the file and reads it back.
    bool Close()
    {
        // release() hands the workbook over, as workbook_close frees it even when it fails; the
        // destructor must not close it again. Close can therefore be called only once, after the
        // last cell.
        if (!Check(workbook_close(FWorkbook.release())))
            return Discard();
        std::string error;
        if (!WorkbookWhole(FPath, error)) {
            FResult.Error = error;
            return Discard();
        }
        return true;
    }

private:
    bool Discard()
    {
        std::filesystem::remove(FPath);
        return false;
    }

    std::string FPath;
    TExportResult& FResult;
    std::unique_ptr<lxw_workbook, TWorkbookClose> FWorkbook;
    lxw_worksheet* FSheet = nullptr;
};

// The cell formats of the columns: plain and bold, with the number mask of number columns.
struct TXlsxFormats {
    lxw_format* Bold = nullptr;
    std::vector<lxw_format*> Numbers, BoldNumbers;
};

bool AddFormats(TXlsxFile& file, const std::vector<TExportColumn>& columns, TXlsxFormats& formats)
{
    formats.Bold = file.AddFormat();
    if (!formats.Bold)
        return false;
    format_set_bold(formats.Bold);
    // Both lists get one entry per column, so they share the index of columns. A column without
    // Number gets nullptr, the default format, and the common bold one. The workbook owns the
    // formats.
    for (const TExportColumn& c : columns) {
        lxw_format* number = nullptr;
        lxw_format* boldNumber = formats.Bold;
        if (c.Number) {
            const std::string mask = c.Number->FormatMask().empty() ? "General" : c.Number->FormatMask();
            number = file.AddFormat();
            boldNumber = file.AddFormat();
            if (!number || !boldNumber)
                return false;
            format_set_num_format(number, mask.c_str());
            format_set_num_format(boldNumber, mask.c_str());
            format_set_bold(boldNumber);
        }
        formats.Numbers.push_back(number);
        formats.BoldNumbers.push_back(boldNumber);
    }
    return true;
}

// Column widths, the frozen header, the auto filter over the rows above the
// footer; printed on A4 landscape, one page wide, the header on every page.
bool SetUpSheet(TXlsxFile& file, const TNextGrid& grid, const std::vector<TExportColumn>& columns)
{
    lxw_worksheet* sheet = file.Sheet();
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9); // A4
    // One page wide and, by the 0, as many pages high as the rows need.
    worksheet_fit_to_pages(sheet, 1, 0);
    if (!file.Check(worksheet_repeat_rows(sheet, 1, 1)))
        return false;
    const int rows = grid.RowCount();
    const int footer = std::min(grid.FooterRows(), rows);
    // With no columns this stays 0 instead of wrapping below zero.
    const lxw_col_t lastColumn = static_cast<lxw_col_t>(std::max<size_t>(columns.size(), 1) - 1);
    // Widths are given in characters and are at least 4: a Width() of 70 becomes 10, one of 20
    // becomes 4.
    for (size_t i = 0; i < columns.size(); ++i)
        if (!file.Check(worksheet_set_column(sheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                                             std::max(4.0, columns[i].Column->Width() / 7.0), nullptr)))
            return false;
    worksheet_freeze_panes(sheet, 2, 0);
    // With 10 rows, 2 of them footer, the filter spans sheet rows 1 to 9; the footer in rows 10
    // and 11 is neither sorted nor hidden with the data.
    return file.Check(worksheet_autofilter(sheet, 1, 0, static_cast<lxw_row_t>(1 + rows - footer), lastColumn));
}

bool WriteXlsxRow(TXlsxFile& file, const TNextGrid& grid, const std::vector<TExportColumn>& columns,
                  const TXlsxFormats& formats, TExportNumbers& numbers, int row)
{
    const int rows = grid.RowCount();
    const bool inFooter = row >= rows - std::min(grid.FooterRows(), rows) || grid.IsSubtotalRow(row); // bold
    const lxw_row_t out = static_cast<lxw_row_t>(row + 2);
    const std::vector<std::optional<double>>& values = numbers.Row(row);
    for (size_t i = 0; i < columns.size(); ++i) {
        const lxw_col_t col = static_cast<lxw_col_t>(i);
        // A number column without a value in this row leaves its cell blank; its display text is
        // not used instead.
        if (columns[i].Number) {
            if (values[i] && !file.WriteNumber(out, col, *values[i], inFooter ? formats.BoldNumbers[i] : formats.Numbers[i]))
                return false;
            continue;
        }
        const std::string text = grid.DisplayCells(columns[i].Index, row);
        double number = 0;
        // Row numbers are stored as numbers where their text parses as one, otherwise as text. An
        // empty text writes no cell.
        if (columns[i].RowNumbers && ParseNumber(text, number)) {
            if (!file.WriteNumber(out, col, number, inFooter ? formats.Bold : nullptr))
                return false;
        } else if (!text.empty() && !file.WriteText(out, col, text, inFooter ? formats.Bold : nullptr)) {
            return false;
        }
    }
    return true;
}

} // namespace

TExportResult WriteXlsx(const TNextGrid& grid, const std::vector<TExportColumn>& columns, const std::string& path,
                        const TExportSheet& sheet, const TExportProgress& progress)
{
    // Declared before file, which keeps a reference to it and so must be destroyed first.
    TExportResult result;
    TXlsxFile file(path, sheet.SheetName, result);
    TExportNumbers numbers(grid, columns, sheet.FooterSums);
    TXlsxFormats formats;
    // The order matters: formats and sheet need an open workbook, and the title needs the bold
    // format. The first step that fails ends the chain with its error in result.
    if (!file.Opened() || !AddFormats(file, columns, formats) || !SetUpSheet(file, grid, columns) ||
        !file.WriteText(0, 0, sheet.Title, formats.Bold))
        return result;
    for (size_t i = 0; i < columns.size(); ++i)
        if (!file.WriteText(1, static_cast<lxw_col_t>(i), columns[i].Column->Header().Caption(), formats.Bold))
            return result;
    const int rows = grid.RowCount();
    for (int row = 0; row < rows; ++row) {
        // Asked at row 0 and then every ProgressStep rows. On a cancel, the destructor of file
        // removes what was written.
        if (row % ProgressStep == 0 && !ReportProgress(progress, row, rows)) {
            result.Outcome = TExportOutcome::Cancelled;
            return result;
        }
        if (!WriteXlsxRow(file, grid, columns, formats, numbers, row))
            return result;
    }
    if (!file.Close())
        return result;
    // The file is complete by now, so the answer to this last report is ignored and can no longer
    // cancel.
    ReportProgress(progress, rows, rows);
    result.Outcome = TExportOutcome::Written;
    return result;
}

