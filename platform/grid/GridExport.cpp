/*
 * Writes a grid to a file whose format follows from the extension of its name. The columns are
 * chosen once and handed to the writer for that format; the CSV writer is here, the xlsx one
 * elsewhere. CSV rows are gathered in memory and written in blocks, with progress reported and
 * cancelling possible at each block. A cancelled or failed CSV export removes the file it had
 * begun.
 */
#include "platform/grid/GridExport.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/grid/SpreadsheetText.h"
#include "platform/grid/XlsxExport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Ignores case, so "Report.XLSX" matches. Something must stand before the suffix: ".csv" alone
// does not count as a CSV file name.
bool EndsWith(std::string text, const char* suffix)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string end(suffix);
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// --- csv ---

void AppendCsvField(std::string& line, const std::string& field)
{
    // Quoting is decided on the text that CsvSafeText returns, since that is what gets written. A
    // field holding a comma, quote or line break is enclosed in quotes and its own quotes are
    // doubled: say "hi" becomes "say ""hi""".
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

TExportResult WriteCsv(const TNextGrid& grid, const std::vector<TExportColumn>& columns, const std::string& path,
                       const TExportSheet& sheet, const TExportProgress& progress)
{
    TExportResult result;
    TExportNumbers numbers(grid, columns, sheet.FooterSums);
    std::unique_ptr<std::FILE, TFileClose> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        result.Error = "cannot create " + path;
        return result;
    }
    // Numbers are written without quotes, so a thousands separator would split one number into two
    // fields. The mask "#,##0.00" becomes "###0.00".
    std::vector<std::string> masks; // the column's mask without thousands separators
    for (const TExportColumn& c : columns) {
        std::string mask = c.Number ? c.Number->FormatMask() : std::string();
        mask.erase(std::remove(mask.begin(), mask.end(), ','), mask.end());
        masks.push_back(mask);
    }
    // The UTF-8 byte order mark, by which spreadsheet programs recognize the encoding. It shares
    // the buffer with the header and leaves with the first block.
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
            if (!ReportProgress(progress, row, rows)) {
                // Closed before it is removed, because Windows does not delete a file that is
                // still open this way.
                file.reset();
                std::filesystem::remove(path);
                result.Outcome = TExportOutcome::Cancelled;
                return result;
            }
            // Writes the rows gathered since the last block; at row 0 that is the header alone. A
            // short write ends the loop through written.
            written = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
            line.clear();
        }
        // Asked for on every row, in order, because the subtotals and totals build up from these
        // calls.
        const std::vector<std::optional<double>>& values = numbers.Row(row);
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i)
                line += ',';
            if (columns[i].Number) {
                if (values[i])
                    line += FormatFloat(masks[i], *values[i]);
            } else {
                AppendCsvField(line, grid.DisplayCells(columns[i].Index, row));
            }
        }
        line += "\r\n";
    }
    // Writes what the loop left over: of 4500 rows, the blocks at 0, 2000 and 4000 cover the first
    // 4000 and the last 500 go out here. A grid without rows gets its header here.
    written = written && std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    // fclose stands first so that it runs even after a failed write, and its result counts because
    // buffered data may fail only now. release keeps the unique_ptr from closing the file a second
    // time.
    written = std::fclose(file.release()) == 0 && written;
    if (!written) {
        result.Error = "cannot write " + path;
        std::filesystem::remove(path);
        return result;
    }
    // The answer is ignored: the file is complete, so there is nothing left to cancel.
    ReportProgress(progress, rows, rows);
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
    const std::vector<TExportColumn> columns = ExportedColumns(grid);
    switch (ExportFormatOf(path)) {
    case TExportFormat::Xlsx: return WriteXlsx(grid, columns, path, sheet, progress);
    case TExportFormat::Csv: return WriteCsv(grid, columns, path, sheet, progress);
    case TExportFormat::None: break;
    }
    TExportResult result;
    result.Error = "not an .xlsx or .csv file name: " + path;
    return result;
}
