/*
 * Exports the shown columns of a grid to an xlsx workbook or a csv file, chosen by the file name's
 * ending. ExportGrid collects the columns once and passes them to one of two writers, which go
 * through the rows in order and call the progress function every ProgressStep rows. When that
 * function returns false, the writer closes the file, deletes it and returns Cancelled; a failed
 * write also deletes the file, and the reason goes to error. Number columns are written from their
 * values, the others from their displayed text.
 */
#include "platform/grid/GridExport.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"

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

// Check box columns are left out. Index stays the grid's own column number, needed to read cells,
// while the position in this list is the column in the file.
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

// Only text is lowered, so suffix must be given in lower case: "Report.CSV" matches ".csv". A bare
// ".csv" does not, as something must stand before the ending.
bool EndsWith(std::string text, const char* suffix)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string end(suffix);
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Returns false to stop the export; without a progress function it goes on.
bool Report(const TExportProgress& progress, int done, int total)
{
    return !progress || progress(done, total);
}

// --- xlsx ---

struct TWorkbookClose {
    // Closing writes the workbook and frees it, but the error code is lost here, so the normal end
    // closes by hand.
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

TExportOutcome WriteXlsx(const TNextGrid& grid, const std::vector<TShownColumn>& columns, const std::string& path,
                         const std::string& title, const TExportProgress& progress, std::string& error)
{
    lxw_workbook_options options{};
    // In this mode a row can no longer be changed once a later one is started, so cells must be
    // written row by row from the top.
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    std::unique_ptr<lxw_workbook, TWorkbookClose> workbook(workbook_new_opt(path.c_str(), &options));
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook.get(), nullptr) : nullptr;
    if (!sheet) {
        workbook.release();
        error = "cannot create " + path;
        return TExportOutcome::Failed;
    }
    lxw_format* bold = workbook_add_format(workbook.get());
    format_set_bold(bold);
    // One entry per column in both lists, so they share the column's index. Text columns get no
    // number format and the common bold one.
    std::vector<lxw_format*> numbers, boldNumbers;
    for (const TShownColumn& c : columns) {
        lxw_format* number = nullptr;
        lxw_format* boldNumber = bold;
        if (c.Number) {
            const std::string mask = c.Number->FormatMask().empty() ? "General" : c.Number->FormatMask();
            number = workbook_add_format(workbook.get());
            format_set_num_format(number, mask.c_str());
            boldNumber = workbook_add_format(workbook.get());
            format_set_num_format(boldNumber, mask.c_str());
            format_set_bold(boldNumber);
        }
        numbers.push_back(number);
        boldNumbers.push_back(boldNumber);
    }

    const int rows = grid.RowCount();
    // Limited to the rows there are, so that the row counts below cannot go negative.
    const int footer = std::min(grid.FooterRows(), rows);
    // Without columns, 0 - 1 would wrap around in size_t; the max makes the last column 0 instead.
    const lxw_col_t lastColumn = static_cast<lxw_col_t>(std::max<size_t>(columns.size(), 1) - 1);
    // Turns the grid's width into character units: 140 gives 20, and 14 would give 2 but is raised
    // to 4.
    for (size_t i = 0; i < columns.size(); ++i)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                             std::max(4.0, columns[i].Column->Width() / 7.0), nullptr);
    worksheet_freeze_panes(sheet, 2, 0);
    // Covers the header in row 1 and the data without the footer: 10 grid rows with 1 footer row
    // end at sheet row 10, which is grid row 8, so filtering does not take in the totals.
    worksheet_autofilter(sheet, 1, 0, static_cast<lxw_row_t>(1 + rows - footer), lastColumn);

    worksheet_write_string(sheet, 0, 0, title.c_str(), bold);
    for (size_t i = 0; i < columns.size(); ++i)
        worksheet_write_string(sheet, 1, static_cast<lxw_col_t>(i), columns[i].Column->Header().Caption().c_str(),
                               bold);
    for (int row = 0; row < rows; ++row) {
        if (row % ProgressStep == 0 && !Report(progress, row, rows)) {
            // Closing still writes the file, so it has to come before the removal.
            workbook.reset();
            std::filesystem::remove(path);
            return TExportOutcome::Cancelled;
        }
        const bool inFooter = row >= rows - footer || grid.IsSubtotalRow(row); // bold
        // Sheet row 0 holds the title and row 1 the headers, so grid row 0 lands in row 2.
        const lxw_row_t out = static_cast<lxw_row_t>(row + 2);
        for (size_t i = 0; i < columns.size(); ++i) {
            const lxw_col_t col = static_cast<lxw_col_t>(i);
            if (columns[i].Number) {
                // A cell without a value stays blank and is not written as 0.
                if (const std::optional<double> value = grid.CellValue(columns[i].Index, row))
                    worksheet_write_number(sheet, out, col, *value, inFooter ? boldNumbers[i] : numbers[i]);
            } else {
                const std::string text = grid.DisplayCells(columns[i].Index, row);
                if (!text.empty())
                    worksheet_write_string(sheet, out, col, text.c_str(), inFooter ? bold : nullptr);
            }
        }
    }
    // Released from the pointer first so that the workbook is closed only once, here, where the
    // result can be checked. Much of the file is written at this point, so disk errors can first
    // appear now.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR) {
        error = "cannot write " + path + ": " + lxw_strerror(closed);
        std::filesystem::remove(path);
        return TExportOutcome::Failed;
    }
    // The answer is ignored, since the file is already complete.
    Report(progress, rows, rows);
    return TExportOutcome::Written;
}

// --- csv ---

void AppendCsvField(std::string& line, const std::string& text)
{
    // Only a field with a comma, a quote or a line break is quoted, with inner quotes doubled: 5"
    // pipe becomes "5"" pipe".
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

TExportOutcome WriteCsv(const TNextGrid& grid, const std::vector<TShownColumn>& columns, const std::string& path,
                        const TExportProgress& progress, std::string& error)
{
    // Binary mode keeps the \r\n line ends as they are written, without translation.
    std::unique_ptr<std::FILE, TFileClose> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot create " + path;
        return TExportOutcome::Failed;
    }
    std::vector<std::string> masks; // the column's mask without thousands separators
    for (const TShownColumn& c : columns) {
        std::string mask = c.Number ? c.Number->FormatMask() : std::string();
        // A grouped number would split into two fields: #,##0.00 becomes ###0.00, so 1234.5 is
        // written without a comma.
        mask.erase(std::remove(mask.begin(), mask.end(), ','), mask.end());
        masks.push_back(mask);
    }
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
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
        // Lines gather in memory and go out in blocks: at row 0 only the header is written, at row
        // 2000 the rows 0 to 1999.
        if (row % ProgressStep == 0) {
            if (!Report(progress, row, rows)) {
                file.reset();
                std::filesystem::remove(path);
                return TExportOutcome::Cancelled;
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
    // Writes what has gathered since the last block; for a grid without rows this is the header
    // alone.
    written = written && std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    // The file is closed even after a failed write, and a failure to flush buffered data on
    // closing counts as a write error. Closing also has to come before the removal below.
    written = std::fclose(file.release()) == 0 && written;
    if (!written) {
        error = "cannot write " + path;
        std::filesystem::remove(path);
        return TExportOutcome::Failed;
    }
    Report(progress, rows, rows);
    return TExportOutcome::Written;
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

TExportOutcome ExportGrid(const TNextGrid& grid, const std::string& path, const std::string& title,
                          const TExportProgress& progress, std::string& error)
{
    const std::vector<TShownColumn> columns = ExportedColumns(grid);
    switch (ExportFormatOf(path)) {
    case TExportFormat::Xlsx: return WriteXlsx(grid, columns, path, title, progress, error);
    case TExportFormat::Csv: return WriteCsv(grid, columns, path, progress, error);
    case TExportFormat::None: break;
    }
    error = "not an .xlsx or .csv file name: " + path;
    return TExportOutcome::Failed;
}
