/*
 * Stores the cells of grid columns and answers the grid's reads, writes, sorting and filtering on
 * them. The base class works row by row through the virtual CellText and DisplayText, while the
 * text column overrides the filter steps to decide once per stored text and look the answer up by
 * each cell's code. Filter steps update vectors the caller passes in, so calls on several columns
 * can be combined. Property setters store first and then notify the grid through Changed; writing
 * a cell or its colour notifies nobody here.
 */
#include "platform/grid/NxColumn.h"

#include "platform/core/Exception.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/grid/CellVector.h"
#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/grid/TextFold.h"

#include <algorithm>
#include <cmath>
#include <limits>

T_CLASS_IMPL(TNxColumn)
T_CLASS_IMPL(TNxTextColumn)
T_CLASS_IMPL(TNxNumberColumn)
T_CLASS_IMPL(TNxCheckBoxColumn)

namespace {
// NaN compares unequal even to itself, so empty cells have to be found with std::isnan, not with
// ==.
constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

EConvertError NotANumber(std::string_view text)
{
    return EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}
} // namespace

void TNxColumnHeader::SetCaption(const std::string& caption)
{
    FCaption = caption;
    FColumn.Changed(false);
}

void TNxColumnHeader::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    FColumn.Changed(false);
}

TNxColumn::TNxColumn(TComponent* owner) : TComponent(owner) {}

int TNxColumn::Position() const
{
    return FGrid ? FGrid->ColumnPosition(FIndex) : -1;
}

void TNxColumn::SetPosition(int position)
{
    if (FGrid)
        FGrid->MoveColumn(FIndex, position);
}

void TNxColumn::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    Changed(false);
}

void TNxColumn::SetVisible(bool visible)
{
    FVisible = visible;
    Changed(true);
}

void TNxColumn::SetWidth(int width)
{
    FWidth = width;
    Changed(true);
}

// The flag is set before SetWidth, whose notice to the grid then already finds the width marked as
// the user's.
void TNxColumn::SetUserWidth(int width)
{
    FUserWidth = true;
    SetWidth(width);
}

// Measures again the rows the grid has measured so far. The old weight is cleared first so that
// nothing from an earlier fit carries over; with fit off or no grid the text width falls to 0.
void TNxColumn::SetFitToText(bool fit)
{
    FFitToText = fit;
    FTextWeight = 0;
    FTextWidth = fit && FGrid ? FGrid->MeasureTexts(*this, 0, FGrid->FMeasuredRows) : 0;
    Changed(true);
}

void TNxColumn::SetOptions(TColumnOptions options)
{
    FOptions = options;
    Changed(false);
}

// Looks up with find, since operator[] would add an entry for each cell merely read.
TColor TNxColumn::CellColor(int row) const
{
    auto it = FCellColors.find(row);
    return it == FCellColors.end() ? clWindow : it->second;
}

void TNxColumn::SetCellColor(int row, TColor color)
{
    FCellColors[row] = color;
}

void TNxColumn::SetCellNumber(int row, double value)
{
    SetCellText(row, FloatToStrG(value));
}

// Does nothing outside a grid, so columns can be set up before they are added to one.
void TNxColumn::Changed(bool geometry)
{
    if (FGrid)
        FGrid->ColumnChanged(*this, geometry);
}

// Only sets marks, so calls for several columns add up to "found in any of them"; rows already
// marked skip the costly folding.
void TNxColumn::MarkContaining(std::string_view needle, std::vector<char>& marks) const
{
    for (size_t row = 0; row < marks.size(); ++row)
        if (!marks[row] && FoldedText(CellText(static_cast<int>(row))).find(needle) != std::string::npos)
            marks[row] = 1;
}

// Only clears flags, so successive calls narrow the rows to those that pass each one. The binary
// search relies on values being sorted.
void TNxColumn::KeepAmong(const std::vector<std::string>& values, std::vector<char>& keep) const
{
    for (size_t row = 0; row < keep.size(); ++row)
        if (keep[row] && !std::binary_search(values.begin(), values.end(), CellText(static_cast<int>(row))))
            keep[row] = 0;
}

void TNxColumn::CountTexts(const std::vector<char>& keep, std::map<std::string, int>& counts) const
{
    for (size_t row = 0; row < keep.size(); ++row)
        if (keep[row])
            ++counts[CellText(static_cast<int>(row))];
}

void TNxColumn::PickTexts(int first, int last, TTextPicks& picks) const
{
    for (int row = first; row < last; ++row)
        picks.Offer(DisplayText(row));
}

void TNxTextColumn::PickTexts(int first, int last, TTextPicks& picks) const
{
    for (int row = first; row < last; ++row)
        picks.Offer(FCells.Get(row));
}

void TNxTextColumn::MarkContaining(std::string_view needle, std::vector<char>& marks) const
{
    // Each distinct text is searched once; the cells take their text's answer.
    const std::vector<char> found = FCells.TextsContaining(needle);
    if (std::find(found.begin(), found.end(), 1) == found.end())
        return;
    const size_t rows = marks.size();
    for (size_t row = 0; row < rows; ++row)
        marks[row] |= found[FCells.Code(static_cast<int>(row))];
}

void TNxTextColumn::KeepAmong(const std::vector<std::string>& values, std::vector<char>& keep) const
{
    // The binary searches run per stored text and not per row: 5 texts over 100,000 rows take 5
    // searches.
    std::vector<char> among(FCells.TextCount());
    for (uint32_t text = 0; text < among.size(); ++text)
        among[text] = std::binary_search(values.begin(), values.end(), FCells.Text(text));
    for (size_t row = 0; row < keep.size(); ++row)
        keep[row] &= among[FCells.Code(static_cast<int>(row))];
}

void TNxTextColumn::CountTexts(const std::vector<char>& keep, std::map<std::string, int>& counts) const
{
    std::vector<int> byText(FCells.TextCount(), 0);
    for (size_t row = 0; row < keep.size(); ++row)
        if (keep[row])
            ++byText[FCells.Code(static_cast<int>(row))];
    // Texts without a kept row are skipped, as they would otherwise enter counts with 0.
    for (uint32_t text = 0; text < byText.size(); ++text)
        if (byText[text])
            counts[std::string(FCells.Text(text))] += byText[text];
}

double TNxTextColumn::CellFloat(int row) const
{
    std::string_view text = FCells.Get(row);
    double value = 0;
    if (!text.empty() && !ParseNumber(text, value))
        throw NotANumber(text);
    return value;
}

TNxNumberColumn::TNxNumberColumn(TComponent* owner) : TNxColumn(owner)
{
    SetAlignment(taRightJustify);
}

void TNxNumberColumn::SetFormatMask(const std::string& mask)
{
    FFormatMask = mask;
    Changed(false);
}

void TNxNumberColumn::ResizeCells(int rows)
{
    ResizeCellVector(FValues, static_cast<size_t>(rows), NoValue);
}

void TNxNumberColumn::ReserveCells(int rows)
{
    ReserveCellVector(FValues, static_cast<size_t>(rows));
}

// Uses the general format and not the mask, so filters tell 1.001 from 1.002 even where "0.00"
// shows both as 1.00.
std::string TNxNumberColumn::CellText(int row) const
{
    double value = FValues[static_cast<size_t>(row)];
    return std::isnan(value) ? std::string() : FloatToStrG(value);
}

double TNxNumberColumn::CellFloat(int row) const
{
    double value = FValues[static_cast<size_t>(row)];
    return std::isnan(value) ? 0.0 : value;
}

// The text is parsed before the cell is touched, so a throw leaves the old value in place.
void TNxNumberColumn::SetCellText(int row, std::string_view text)
{
    double value = NoValue;
    if (!text.empty() && !ParseNumber(text, value))
        throw NotANumber(text);
    FValues[static_cast<size_t>(row)] = value;
}

// Infinities become empty too. With SetCellText taking finite numbers only, a cell holds either a
// finite value or NaN, which leaves -infinity free as the sort key of empty cells.
void TNxNumberColumn::SetCellNumber(int row, double value)
{
    FValues[static_cast<size_t>(row)] = std::isfinite(value) ? value : NoValue;
}

void TNxNumberColumn::SortKeys(std::vector<double>& keys) const
{
    keys.resize(FValues.size());
    std::transform(FValues.begin(), FValues.end(), keys.begin(),
                   [](double value) { return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value; });
}

std::string TNxNumberColumn::DisplayText(int row) const
{
    double value = FValues[static_cast<size_t>(row)];
    return std::isnan(value) ? std::string() : FormatFloat(FFormatMask, value);
}

void TNxCheckBoxColumn::ResizeCells(int rows)
{
    // Ticks in the rows about to go leave the count while they can still be read; when the column
    // grows the loop does not run.
    for (size_t row = static_cast<size_t>(rows); row < FTicks.size(); ++row)
        FTicked -= FTicks[row] ? 1 : 0;
    ResizeCellVector(FTicks, static_cast<size_t>(rows), false);
}

void TNxCheckBoxColumn::ReserveCells(int rows)
{
    ReserveCellVector(FTicks, static_cast<size_t>(rows));
}

void TNxCheckBoxColumn::SetCellText(int row, std::string_view text)
{
    const bool ticked = text.size() == 4 && LowerCaseAscii(std::string(text)) == "true";
    // tick is a proxy for the bit inside the vector and not a copy, so the assignment at the end
    // writes the cell. The count is adjusted before that, while tick still reads the old state:
    // ticking a ticked cell adds 1 - 1 = 0.
    auto tick = FTicks[static_cast<size_t>(row)];
    FTicked += (ticked ? 1 : 0) - (tick ? 1 : 0);
    tick = ticked;
}
