#pragma once
// Grid columns. A column is a component (its Name is how callers find it) that
// holds the cells of its kind for every row of its grid: texts, numbers or
// check boxes, each cell with an optional background colour.

#include "platform/core/Component.h"
#include "platform/grid/GridTypes.h"
#include "platform/grid/TextCells.h"
#include "platform/grid/TextPicks.h"
#include "platform/ui/Types.h"

#include <string>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

class TNextGrid;
class TNxColumn;

class PLATFORM_API TNxColumnHeader {
public:
    explicit TNxColumnHeader(TNxColumn& column) : FColumn(column) {}
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);

private:
    TNxColumn& FColumn;
    std::string FCaption;
    TAlignment FAlignment = taLeftJustify;
};

class PLATFORM_API TNxColumn : public TComponent {
    T_CLASS(TNxColumn, TComponent)
public:
    explicit TNxColumn(TComponent* owner);

    TNextGrid* Grid() const { return FGrid; }
    // Place in the grid's order of appending; -1 outside a grid.
    int Index() const { return FIndex; }
    // Place on screen, which the user may change by dragging; -1 outside a grid.
    int Position() const;
    void SetPosition(int position);

    TNxColumnHeader& Header() { return FHeader; }
    const TNxColumnHeader& Header() const { return FHeader; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // The width given; a column that fits its texts shows at least that.
    int Width() const { return FWidth; }
    void SetWidth(int width);
    // The width is the user's: set by dragging the header's edge, by its
    // double click (TNextGrid::FitColumn) or by SetUserWidth. It is shown as
    // it is, also where the texts would need more.
    bool UserWidth() const { return FUserWidth; }
    void SetUserWidth(int width);
    // A column that fits its texts is never narrower on screen than the
    // widest of them (measured by the grid as rows come, see TNextGrid),
    // unless the user set its width. Off by default.
    bool FitToText() const { return FFitToText; }
    void SetFitToText(bool fit);
    TColumnOptions Options() const { return FOptions; }
    void SetOptions(TColumnOptions options);

    // Whether the column shows check boxes the user ticks.
    virtual bool IsCheckBox() const { return false; }

protected:
    friend class TNextGrid;
    friend class TNxColumns;
    friend class TNxColumnHeader;
    friend class TCell;
    friend class TGridModel;

    // The cell store, sized by the grid to its row count; rows are in range.
    virtual void ResizeCells(int rows) = 0;
    // Room for rows cells; at the row count or below it gives back unused room.
    virtual void ReserveCells(int rows) = 0;
    virtual void ClearCells() = 0;
    // The text read back; for numbers the value in general format.
    virtual std::string CellText(int row) const = 0;
    virtual double CellFloat(int row) const = 0;
    // EConvertError when the column cannot take the text.
    virtual void SetCellText(int row, std::string_view text) = 0;
    // A number column keeps the value (a value that is not finite leaves none);
    // the others take its text in general format.
    virtual void SetCellNumber(int row, double value);
    // The text shown on screen.
    virtual std::string DisplayText(int row) const { return CellText(row); }
    virtual bool CellChecked(int row) const { return false; }
    // A key per cell in the order the column sorts its cells: numbers by
    // value, texts by their characters, ticks after blanks; empty cells first.
    virtual void SortKeys(std::vector<double>& keys) const = 0;
    // Filtering over the cell store. Sets marks[row] where the cell's text,
    // folded for search (TextFold.h), contains needle, folded already.
    virtual void MarkContaining(std::string_view needle, std::vector<char>& marks) const;
    // Clears keep[row] where the cell's text is not one of values (sorted).
    virtual void KeepAmong(const std::vector<std::string>& values, std::vector<char>& keep) const;
    // Adds to counts, by cell text, the rows where keep[row] is set.
    virtual void CountTexts(const std::vector<char>& keep, std::map<std::string, int>& counts) const;
    // Offers the texts shown in the cells from row first up to row last to picks.
    virtual void PickTexts(int first, int last, TTextPicks& picks) const;

    // clWindow unless the cell was given a colour.
    TColor CellColor(int row) const;
    void SetCellColor(int row, TColor color);
    // Tells the grid that the header or the geometry changed.
    void Changed(bool geometry);

private:
    TNextGrid* FGrid = nullptr;
    int FIndex = -1;
    TNxColumnHeader FHeader{*this};
    TAlignment FAlignment = taLeftJustify;
    bool FVisible = true;
    int FWidth = 75;
    bool FUserWidth = false;
    bool FFitToText = false;
    int FTextWidth = 0;  // what the texts measured so far need; kept by the grid
    int FTextWeight = 0; // the weight (TTextPicks) of the heaviest of them
    TColumnOptions FOptions = coCanClick | coCanSort;
    std::unordered_map<int, TColor> FCellColors; // few cells have a colour of their own
};

class PLATFORM_API TNxTextColumn : public TNxColumn {
    T_CLASS(TNxTextColumn, TNxColumn)
public:
    using TNxColumn::TNxColumn;

protected:
    void ResizeCells(int rows) override { FCells.Resize(rows); }
    void ReserveCells(int rows) override { FCells.Reserve(rows); }
    void ClearCells() override { FCells.Clear(); }
    std::string CellText(int row) const override { return std::string(FCells.Get(row)); }
    // The text as a number: 0 when empty, EConvertError when it is no number.
    double CellFloat(int row) const override;
    void SetCellText(int row, std::string_view text) override { FCells.Set(row, text); }
    void SortKeys(std::vector<double>& keys) const override { FCells.SortKeys(keys); }
    void MarkContaining(std::string_view needle, std::vector<char>& marks) const override;
    void KeepAmong(const std::vector<std::string>& values, std::vector<char>& keep) const override;
    void CountTexts(const std::vector<char>& keep, std::map<std::string, int>& counts) const override;
    void PickTexts(int first, int last, TTextPicks& picks) const override;

private:
    TTextCells FCells;
};

// A numeric value per cell, or none (shown empty, read as 0). Right aligned.
class PLATFORM_API TNxNumberColumn : public TNxColumn {
    T_CLASS(TNxNumberColumn, TNxColumn)
public:
    explicit TNxNumberColumn(TComponent* owner);

    // Display mask, e.g. "#,##0.00"; empty shows the general format.
    const std::string& FormatMask() const { return FFormatMask; }
    void SetFormatMask(const std::string& mask);

protected:
    void ResizeCells(int rows) override;
    void ReserveCells(int rows) override;
    void ClearCells() override { std::vector<double>().swap(FValues); }
    std::string CellText(int row) const override;
    double CellFloat(int row) const override;
    // Empty text removes the value; other text must be a number.
    void SetCellText(int row, std::string_view text) override;
    void SetCellNumber(int row, double value) override;
    std::string DisplayText(int row) const override;
    void SortKeys(std::vector<double>& keys) const override;

private:
    std::string FFormatMask;
    std::vector<double> FValues; // NaN: no value
};

// Cells read "True" or "False"; text that reads "true" in any letter case ticks.
class PLATFORM_API TNxCheckBoxColumn : public TNxColumn {
    T_CLASS(TNxCheckBoxColumn, TNxColumn)
public:
    using TNxColumn::TNxColumn;
    bool IsCheckBox() const override { return true; }
    // The ticked cells of every row, kept as cells change.
    int TickedCount() const { return FTicked; }

protected:
    void ResizeCells(int rows) override;
    void ReserveCells(int rows) override;
    void ClearCells() override
    {
        std::vector<bool>().swap(FTicks);
        FTicked = 0;
    }
    std::string CellText(int row) const override { return CellChecked(row) ? "True" : "False"; }
    double CellFloat(int row) const override { return CellChecked(row) ? 1 : 0; }
    void SetCellText(int row, std::string_view text) override;
    std::string DisplayText(int row) const override { return {}; }
    bool CellChecked(int row) const override { return FTicks[static_cast<size_t>(row)]; }
    void SortKeys(std::vector<double>& keys) const override { keys.assign(FTicks.begin(), FTicks.end()); }

private:
    friend class TNextGrid;
    void Toggle(int row)
    {
        auto tick = FTicks[static_cast<size_t>(row)];
        FTicked += tick ? -1 : 1;
        tick.flip();
    }
    std::vector<bool> FTicks; // one bit per cell
    int FTicked = 0;
};
