#include "platform/grid/GridExport.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/grid/SpreadsheetText.h"
#include "platform/grid/WorkbookCheck.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Rows between two progress reports.
constexpr int ProgressStep = 2000;

struct TShownColumn {
    int Index;
    const TNxColumn* Column;
    const TNxNumberColumn* Number; // nullptr for text
};

std::vector<TShownColumn> ExportedColumns(const TNextGrid& grid)
{
    std::vector<TShownColumn> columns;
    for (int index : grid.ShownColumns()) {
        const TNxColumn* column = grid.Columns()[index];
        if (!column->IsCheckBox())
            columns.push_back({index, column, dynamic_cast<const TNxNumberColumn*>(column)});
    }
    return columns;
}

bool EndsWith(std::string text, const char* suffix)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string end(suffix);
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Report(const TExportProgress& progress, int done, int total)
{
    return !progress || progress(done, total);
}

// --- xlsx ---

struct TWorkbookClose {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

// A workbook being written; the first error of any call ends the export.
class TXlsxFile {
public:
    TXlsxFile(const std::string& path, TExportResult& result) : FPath(path), FResult(result)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        FWorkbook.reset(workbook_new_opt(path.c_str(), &options));
        FSheet = FWorkbook ? workbook_add_worksheet(FWorkbook.get(), nullptr) : nullptr;
        if (!FSheet)
            FResult.Error = "cannot create " + path;
    }
    // Nothing is left behind unless Close succeeded.
    ~TXlsxFile()
    {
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

bool AddFormats(TXlsxFile& file, const std::vector<TShownColumn>& columns, TXlsxFormats& formats)
{
    formats.Bold = file.AddFormat();
    if (!formats.Bold)
        return false;
    format_set_bold(formats.Bold);
    for (const TShownColumn& c : columns) {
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

// Column widths, the frozen header and the auto filter over the rows above the footer.
bool SetUpSheet(TXlsxFile& file, const TNextGrid& grid, const std::vector<TShownColumn>& columns)
{
    lxw_worksheet* sheet = file.Sheet();
    const int rows = grid.RowCount();
    const int footer = std::min(grid.FooterRows(), rows);
    const lxw_col_t lastColumn = static_cast<lxw_col_t>(std::max<size_t>(columns.size(), 1) - 1);
    for (size_t i = 0; i < columns.size(); ++i)
        if (!file.Check(worksheet_set_column(sheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                                             std::max(4.0, columns[i].Column->Width() / 7.0), nullptr)))
            return false;
    worksheet_freeze_panes(sheet, 2, 0);
    return file.Check(worksheet_autofilter(sheet, 1, 0, static_cast<lxw_row_t>(1 + rows - footer), lastColumn));
}

bool WriteXlsxRow(TXlsxFile& file, const TNextGrid& grid, const std::vector<TShownColumn>& columns,
                  const TXlsxFormats& formats, int row)
{
    const int rows = grid.RowCount();
    const bool inFooter = row >= rows - std::min(grid.FooterRows(), rows) || grid.IsSubtotalRow(row); // bold
    const lxw_row_t out = static_cast<lxw_row_t>(row + 2);
    for (size_t i = 0; i < columns.size(); ++i) {
        const lxw_col_t col = static_cast<lxw_col_t>(i);
        if (columns[i].Number) {
            const std::optional<double> value = grid.CellValue(columns[i].Index, row);
            if (value && !file.WriteNumber(out, col, *value, inFooter ? formats.BoldNumbers[i] : formats.Numbers[i]))
                return false;
        } else {
            const std::string text = grid.DisplayCells(columns[i].Index, row);
            if (!text.empty() && !file.WriteText(out, col, text, inFooter ? formats.Bold : nullptr))
                return false;
        }
    }
    return true;
}

TExportResult WriteXlsx(const TNextGrid& grid, const std::vector<TShownColumn>& columns, const std::string& path,
                        const TExportSheet& sheet, const TExportProgress& progress)
{
    TExportResult result;
    TXlsxFile file(path, result);
    TXlsxFormats formats;
    if (!file.Opened() || !AddFormats(file, columns, formats) || !SetUpSheet(file, grid, columns) ||
        !file.WriteText(0, 0, sheet.Title, formats.Bold))
        return result;
    for (size_t i = 0; i < columns.size(); ++i)
        if (!file.WriteText(1, static_cast<lxw_col_t>(i), columns[i].Column->Header().Caption(), formats.Bold))
            return result;
    const int rows = grid.RowCount();
    for (int row = 0; row < rows; ++row) {
        if (row % ProgressStep == 0 && !Report(progress, row, rows)) {
            result.Outcome = TExportOutcome::Cancelled;
            return result;
        }
        if (!WriteXlsxRow(file, grid, columns, formats, row))
            return result;
    }
    if (!file.Close())
        return result;
    Report(progress, rows, rows);
    result.Outcome = TExportOutcome::Written;
    return result;
}

// --- csv ---

void AppendCsvField(std::string& line, const std::string& field)
{
    const std::string text = CsvSafeText(field);
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        line += text;
        return;
    }
    line += '"';
    for (char c : text) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

struct TFileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

TExportResult WriteCsv(const TNextGrid& grid, const std::vector<TShownColumn>& columns, const std::string& path,
                       const TExportProgress& progress)
{
    TExportResult result;
    std::unique_ptr<std::FILE, TFileClose> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        result.Error = "cannot create " + path;
        return result;
    }
    std::vector<std::string> masks; // the column's mask without thousands separators
    for (const TShownColumn& c : columns) {
        std::string mask = c.Number ? c.Number->FormatMask() : std::string();
        mask.erase(std::remove(mask.begin(), mask.end(), ','), mask.end());
        masks.push_back(mask);
    }
    std::string line = "\xEF\xBB\xBF";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            line += ',';
        AppendCsvField(line, columns[i].Column->Header().Caption());
    }
    line += "\r\n";
    const int rows = grid.RowCount();
    bool written = true;
    for (int row = 0; row < rows && written; ++row) {
        if (row % ProgressStep == 0) {
            if (!Report(progress, row, rows)) {
                file.reset();
                std::filesystem::remove(path);
                result.Outcome = TExportOutcome::Cancelled;
                return result;
            }
            written = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
            line.clear();
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i)
                line += ',';
            if (columns[i].Number) {
                if (const std::optional<double> value = grid.CellValue(columns[i].Index, row))
                    line += FormatFloat(masks[i], *value);
            } else {
                AppendCsvField(line, grid.DisplayCells(columns[i].Index, row));
            }
        }
        line += "\r\n";
    }
    written = written && std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    written = std::fclose(file.release()) == 0 && written;
    if (!written) {
        result.Error = "cannot write " + path;
        std::filesystem::remove(path);
        return result;
    }
    Report(progress, rows, rows);
    result.Outcome = TExportOutcome::Written;
    return result;
}

} // namespace

TExportFormat ExportFormatOf(const std::string& path)
{
    if (EndsWith(path, ".xlsx"))
        return TExportFormat::Xlsx;
    if (EndsWith(path, ".csv"))
        return TExportFormat::Csv;
    return TExportFormat::None;
}

TExportResult ExportGrid(const TNextGrid& grid, const std::string& path, const TExportSheet& sheet,
                         const TExportProgress& progress)
{
    const std::vector<TShownColumn> columns = ExportedColumns(grid);
    switch (ExportFormatOf(path)) {
    case TExportFormat::Xlsx: return WriteXlsx(grid, columns, path, sheet, progress);
    case TExportFormat::Csv: return WriteCsv(grid, columns, path, progress);
    case TExportFormat::None: break;
    }
    TExportResult result;
    result.Error = "not an .xlsx or .csv file name: " + path;
    return result;
}
