#include "controls/gunNextGridManager.h"

#include "data/untDataBase.h"
#include "platform/core/IniFile.h"
#include "platform/core/Variant.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

#include <filesystem>

T_CLASS_IMPL(TNextGridManager)

namespace {

constexpr int MaxLayoutHigh = 200;
constexpr TColor TotalsColor = RGB(200, 200, 255);
const char* const TotalsCaption = "合计";

// Closes the update bracket and resets the cursor however a fill ends.
class TFillGuard {
public:
    explicit TFillGuard(TNextGrid* grid) : FGrid(grid)
    {
        if (Screen)
            Screen->SetCursor(crHourGlass);
        FGrid->BeginUpdate();
    }
    ~TFillGuard()
    {
        FGrid->EndUpdate();
        if (Screen)
            Screen->SetCursor(crDefault);
    }
    TFillGuard(const TFillGuard&) = delete;
    TFillGuard& operator=(const TFillGuard&) = delete;

private:
    TNextGrid* FGrid;
};

// Closes the grid's update bracket however a build ends.
class TUpdateGuard {
public:
    explicit TUpdateGuard(TNextGrid* grid) : FGrid(grid) { FGrid->BeginUpdate(); }
    ~TUpdateGuard() { FGrid->EndUpdate(); }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TNextGrid* FGrid;
};

TNxColumn* AddColumn(TNextGrid* grid, const TDTFieldType& definition)
{
    TNxColumns& columns = grid->Columns();
    switch (definition.DataType) {
    case 0: {
        auto* column = columns.Add<TNxNumberColumn>();
        column->SetFormatMask("#,##0.00");
        return column;
    }
    case 2: {
        auto* column = columns.Add<TNxCheckBoxColumn>();
        column->SetAlignment(taCenter);
        column->SetOptions(coCanClick | coCanInput | coCanSort | coEditing | coPublicUsing);
        return column;
    }
    default:
        return columns.Add<TNxTextColumn>();
    }
}

std::string DirectoryOf(const std::string& path)
{
    return std::filesystem::path(path).remove_filename().string();
}

} // namespace

std::unique_ptr<TDTFieldType> NewFieldType(const std::string& caption, const std::string& name, uint8_t fieldType,
                                           uint8_t dataType, int32_t width, int32_t order, int32_t outputFlag)
{
    return std::make_unique<TDTFieldType>(TDTFieldType{caption, name, fieldType, dataType, width, order, outputFlag});
}

TNextGridManager::TNextGridManager(TDTFieldTypes definitions, const std::string& name)
    : FDefinitions(std::move(definitions)),
      FLayoutFileName(DirectoryOf(Application ? Application->ExeName() : std::string()) + name + ".for")
{
}

bool TNextGridManager::LoadColumnLayout()
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(FLayoutFileName, error))
        return false;
    TIniFile ini(FLayoutFileName);
    int high = ini.ReadInteger("DTFormatInfo", "high", 0);
    if (high < 1 || high > MaxLayoutHigh)
        return false;
    // Every position 0..high must get exactly one entry; any other file is ignored as a whole.
    TDTFieldTypes layout(static_cast<size_t>(high) + 1);
    for (int i = 0; i <= high; ++i) {
        std::string key = std::to_string(i);
        int fieldType = ini.ReadInteger("xcFieldType", key, 0);
        int dataType = ini.ReadInteger("xcFieldDataType", key, 0);
        int order = ini.ReadInteger("intOrder", key, i);
        if (order < 0 || order > high || layout[static_cast<size_t>(order)])
            return false;
        layout[static_cast<size_t>(order)] = NewFieldType(
            ini.ReadString("strFieldTital", key, ""), ini.ReadString("strFieldName", key, ""),
            static_cast<uint8_t>(fieldType >= 0 && fieldType <= 3 ? fieldType : 0),
            static_cast<uint8_t>(dataType >= 0 && dataType <= 3 ? dataType : 1), ini.ReadInteger("intFieldLen", key, 0),
            order, ini.ReadInteger("intOutputFlag", key, 1));
    }
    FDefinitions = std::move(layout);
    return true;
}

void TNextGridManager::BuildColumns(TNextGrid* grid)
{
    LoadColumnLayout();
    TUpdateGuard update(grid);
    grid->ClearRows();
    grid->Columns().Clear();
    grid->SetHeaderSize(20);
    grid->SetRowSize(20);
    grid->SetOptions(goHeader | goSelectFullRow);
    grid->SetGridLinesColor(clMenuBar);
    for (const auto& definition : FDefinitions) {
        TNxColumn* column = AddColumn(grid, *definition);
        column->SetName(definition->Name);
        column->Header().SetCaption(definition->Caption);
        column->Header().SetAlignment(taCenter);
        column->SetVisible(definition->FieldType == 1);
        column->SetWidth(definition->Width);
    }
}

void TNextGridManager::FillGrid(TNextGrid* grid, const std::string& sql, const TParamValues& params,
                                bool showTotals, bool halveTotals, bool numberRows)
{
    FTotalsRequested = showTotals;
    grid->SetAppearanceOptions(aoBoldTextSelection | aoHighlightSlideCells);
    grid->OnBeforeEdit = [this](TObject* sender, int col, int row, bool& accept) {
        GridBeforeEdit(sender, col, row, accept);
    };
    IPtr<IARQuery> query; // released after the guard has closed the bracket
    {
        TFillGuard guard(grid);
        if (grid->Columns().Count() < 3)
            BuildColumns(grid);
        grid->ClearRows();
        std::string fieldList;
        bool hasNumbers = false;
        for (size_t i = 0; i < FDefinitions.size(); ++i) {
            fieldList += (i ? ";" : "") + FDefinitions[i]->Name;
            hasNumbers = hasNumbers || FDefinitions[i]->DataType == 0;
        }
        if (!OpenDefSql(sql, params, query))
            return;
        TDataSet* data = query->GetDataSet();
        if (data->IsEmpty())
            return;
        data->First();
        grid->AddRow(data->RecordCount());
        // Fields beyond the definitions are not fetched.
        const int fields = static_cast<int>(FDefinitions.size());
        const int copied = numberRows ? fields - 1 : fields;
        for (int r = 1; !data->Eof(); ++r) {
            std::vector<Variant> values = data->GetFieldValues(fieldList);
            for (int i = 0; i < copied; ++i)
                grid->SetCells(i, r - 1, values[static_cast<size_t>(i)].ToString());
            if (numberRows && fields > 0)
                grid->SetCells(fields - 1, r - 1, std::to_string(r));
            data->Next();
        }
        if (showTotals && hasNumbers)
            AppendTotals(grid, halveTotals);
    }
    query->GetDataSet()->Close();
    query = nullptr;
    if (grid->RowCount() > 0)
        grid->SelectRow(0);
}

void TNextGridManager::AppendTotals(TNextGrid* grid, bool halveTotals)
{
    grid->AddRow(1);
    const int totals = grid->RowCount() - 1;
    bool captionPlaced = false;
    for (int i = 0; i < static_cast<int>(FDefinitions.size()); ++i) {
        const TDTFieldType& definition = *FDefinitions[static_cast<size_t>(i)];
        if (definition.DataType == 0) {
            double sum = 0;
            for (int row = 0; row < totals; ++row)
                sum += grid->Cell(i, row).AsFloat();
            if (halveTotals)
                sum /= 2;
            grid->SetCells(i, totals, FloatToStrG(sum, 15));
        } else if (!captionPlaced && definition.DataType == 1 && definition.FieldType == 1) {
            grid->SetCells(i, totals, TotalsCaption);
            captionPlaced = true;
        }
        grid->Cell(i, totals).SetColor(TotalsColor);
    }
}

std::string TNextGridManager::GetCellText(TNextGrid* grid, int row, const std::string& name) const
{
    TNxColumn* column = grid->Columns().FindColumn(name);
    return column ? grid->Cell(column->Index(), row).AsString() : std::string();
}

void TNextGridManager::GridBeforeEdit(TObject* sender, int ACol, int ARow, bool& Accept)
{
    auto* grid = As<TNextGrid>(sender);
    if (FTotalsRequested && grid && ARow == grid->RowCount() - 1)
        Accept = false;
}
