#include "forms/bwnBudgetConfirm.h"

#include "forms/BudgetColumns.h"
#include "forms/BudgetConditions.h"
#include "forms/BudgetContext.h"
#include "forms/BudgetLayoutRule.h"
#include "forms/BudgetListFill.h"
#include "forms/BudgetListQuery.h"
#include "forms/BudgetMessages.h"
#include "forms/BudgetTypes.h"
#include "forms/BudgetFillProgress.h"
#include "forms/BudgetWriteProgress.h"
#include "forms/BudgetWriteReport.h"
#include "forms/BudgetWindowMemory.h"
#include "forms/DeptTreeSource.h"
#include "forms/KnownUnit.h"
#include "forms/TickedSum.h"
#include "forms/UnitScope.h"
#include "forms/gunBudget.h"

#include "controls/gunNextGridManager.h"
#include "controls/untDynamicTree.h"
#include "data/untDataBase.h"
#include "plugin/untClassRegist.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Globals.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

#include <cmath>
#include <cstdlib>

T_CLASS_IMPL(TbfrmBudgetConfirm)

std::unique_ptr<TNextGridManager, TFree> BudgetGridManager;

namespace {

const char* const SNothingTicked = "请选择需要确认的预算指标信息!";
const char* const SAskDelete = "是否删除选中数据？";

} // namespace

void RegisterBudgetConfirm()
{
    RegistClass(TbfrmBudgetConfirm::StaticClass());
}

TbfrmBudgetConfirm::~TbfrmBudgetConfirm()
{
    ReleaseGridManager();
}

void TbfrmBudgetConfirm::FormCreate(TObject* sender)
{
    inherited::FormCreate(sender);
    FContext = TBudgetContext::Read();
    FUnit = FindUnit(FContext);
    const bool single = FUnit.Found != TUnitFound::No && IsSingleUnitScope(FContext);
    if (single) {
        trvList->Hide();
        rgpShowEid->Hide();
        Panel1->SetHeight(150);
    }
    FDeptPrefix = FContext.UnitPrefix(single ? TUnitPrefix::OwnUnit : TUnitPrefix::ParentUnit);
    FBudgetManage.reset(Create<TBudgetManage>(nullptr, FContext.Office));
}

void TbfrmBudgetConfirm::FormShow(TObject* sender)
{
    inherited::FormShow(sender);
    UpdateButtons(); // nothing is listed yet, also when a step below fails
    TReadFailures::TRound reads(FReadFailures);
    FMemory->RestoreWindow(*this);
    FillBudgetTypeCombo(cobBType, false, true, FContext.DefaultBudgetType);
    FBType = std::to_string(cobBType->ItemIndex());
    InitDeptTree();
    RefreshBudgetList();
    UpdateButtons();
}

void TbfrmBudgetConfirm::FormClose(TObject* sender, TCloseAction& action)
{
    inherited::FormClose(sender, action);
    FMemory->SaveWindow(*this);
    FMemory->SaveGrid(*ngdBudget);
    FMemory->Save();
    ReleaseGridManager();
    FBudgetManage.reset();
}

void TbfrmBudgetConfirm::ReleaseGridManager()
{
    if (!BudgetGridManager)
        return;
    ngdBudget->OnBeforeEdit = nullptr;
    BudgetGridManager.reset();
}

void TbfrmBudgetConfirm::UpdateButtons()
{
    tbtnConfirm->SetEnabled(false);
    tbtnCancel->SetEnabled(false);
    if (ngdBudget->RowCount() > 0) {
        tbtnConfirm->SetEnabled(rbtnNO->Checked());
        tbtnCancel->SetEnabled(rbtnOK->Checked());
    }
    mnuCheck->SetEnabled(tbtnConfirm->Enabled());
    mnuCancel->SetEnabled(tbtnCancel->Enabled());
}

// Filters.

void TbfrmBudgetConfirm::cobBTypeChange(TObject*)
{
    FBType = std::to_string(cobBType->ItemIndex());
    RefreshBudgetList();
}

void TbfrmBudgetConfirm::rbtnNOClick(TObject*)
{
    RefreshBudgetList();
}

// The budget list.

void TbfrmBudgetConfirm::InitGridColumns()
{
    const bool detail = rbtnDetail->Checked();
    TDTFieldTypes definitions = detail ? DetailColumns(FContext.OfficeModeOn()) : SummaryColumns();
    FMemory->SaveGrid(*ngdBudget);
    ReleaseGridManager();
    BudgetGridManager.reset(Create<TNextGridManager>(std::move(definitions), "ngdBudget"));
    BudgetGridManager->SetLayoutFileRule(BudgetLayoutFileRule(detail));
    BudgetGridManager->BuildColumns(ngdBudget);
    FMemory->RestoreGrid(*ngdBudget, detail);
}

void TbfrmBudgetConfirm::RefreshBudgetList()
{
    InitGridColumns();
    if (!UnitConfirmed()) {
        UpdateButtons();
        return;
    }
    const TStatusFilter status = rbtnNO->Checked()   ? TStatusFilter::Unconfirmed
                                 : rbtnOK->Checked() ? TStatusFilter::Confirmed
                                                     : TStatusFilter::Any;
    const TBudgetListFilter filter = ListFilter(FContext, FDeptPrefix, FBType, status);
    const TSqlDialect& dialect = FContext.Dialect();
    const TBudgetSql query = rbtnDetail->Checked() ? DetailListQuery(dialect, filter) : SummaryListQuery(dialect, filter);
    BudgetGridManager->OnFillProgress = BudgetFillProgress(MessageStrip);
    const std::string error = FillBudgetList(*BudgetGridManager, ngdBudget, query);
    if (error.empty() && !rbtnDetail->Checked())
        ReadGroupRows(filter);
    UpdateButtons();
    ShowTickedSum();
    if (!error.empty())
        FReadFailures.Report(error);
}

bool TbfrmBudgetConfirm::UnitConfirmed()
{
    if (FUnit.Found == TUnitFound::Unreadable) {
        FUnit = FindUnit(FContext);
        if (FUnit.Found == TUnitFound::Unreadable) {
            FReadFailures.Report(FUnit.Error);
            return false;
        }
    }
    if (FUnit.Found == TUnitFound::No && !FUnitReported) {
        FUnitReported = true;
        ShowUnitUnknown();
    }
    return FUnit.Found == TUnitFound::Yes;
}

namespace {

std::string GroupRowsKey(const TBudgetGroupKey& key)
{
    return key.Eid + '\x1F' + key.Mid + '\x1F' + key.Bkid + '\x1F' + key.Ipid + '\x1F' + key.Bid + '\x1F' + key.Iid;
}

} // namespace

void TbfrmBudgetConfirm::ReadGroupRows(const TBudgetListFilter& filter)
{
    FGroupRows.clear();
    const TBudgetSql query = SummaryRowCountQuery(FContext.Dialect(), filter);
    IPtr<IARQuery> counts;
    if (!OpenDefSql(query.Text, query.Params, counts))
        return; // no counts: every group reads as changed
    TDataSet* data = counts->GetDataSet();
    for (data->First(); !data->Eof(); data->Next()) {
        const std::vector<Variant> v = data->GetFieldValues("eid;mid;bkid;ipid;bid;iid;budgrows");
        const TBudgetGroupKey key{v[0].ToString(), v[1].ToString(), v[2].ToString(),
                                  v[3].ToString(), v[4].ToString(), v[5].ToString()};
        FGroupRows[GroupRowsKey(key)] = static_cast<int>(v[6].AsInteger());
    }
}

std::string TbfrmBudgetConfirm::CellText(int row, const std::string& name) const
{
    return BudgetGridManager ? BudgetGridManager->GetCellText(ngdBudget, row, name) : std::string();
}

bool TbfrmBudgetConfirm::RowTicked(int row) const
{
    return CellText(row, "chk") == "True";
}

bool TbfrmBudgetConfirm::AnyRowTicked() const
{
    for (int row = 0; row < ngdBudget->RowCount(); ++row)
        if (RowTicked(row))
            return true;
    return false;
}

void TbfrmBudgetConfirm::ShowTickedSum()
{
    const int rows = ngdBudget->RowCount();
    MessageStrip->SetText(TickedSumText(*ngdBudget, IsTotalsRow(rows - 1) ? rows - 1 : rows));
}

bool TbfrmBudgetConfirm::IsTotalsRow(int row) const
{
    if (!BudgetGridManager || !BudgetGridManager->TotalsRequested() || row != ngdBudget->RowCount() - 1)
        return false;
    for (const auto& definition : BudgetGridManager->Definitions())
        if (definition->DataType == dtNumber)
            return true;
    return false;
}

// Confirm and withdraw.

void TbfrmBudgetConfirm::tbtnConfirmClick(TObject*)
{
    ConfirmTicked("1");
}

void TbfrmBudgetConfirm::tbtnCancelClick(TObject*)
{
    ConfirmTicked("0");
}

void TbfrmBudgetConfirm::ConfirmTicked(const std::string& status)
{
    if (FWriting)
        return;
    if (!AnyRowTicked()) {
        Application->MessageBox(SNothingTicked, SConfirmCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetRowsStatus(status);
}

TBudgetGroupKey TbfrmBudgetConfirm::GroupKeyOf(int row) const
{
    return {CellText(row, "eid"), CellText(row, "mid"), CellText(row, "bkid"),
            CellText(row, "ipid"), CellText(row, "bid"), CellText(row, "iid")};
}

TBudgetGroupScope TbfrmBudgetConfirm::GroupScope() const
{
    return {FBType, FContext.DeptClass, FContext.OwnOfficeRuleApplies(), FContext.Office, FContext.Year};
}

TBudgetSelection TbfrmBudgetConfirm::TickedSelection() const
{
    TBudgetSelection selection;
    selection.Year = FContext.Year;
    selection.ShownStatus = rbtnNO->Checked() ? "0" : rbtnOK->Checked() ? "1" : "";
    selection.Scope = GroupScope();
    auto amounts = [this](int row) {
        // An empty cell is a null amount, read as 0; one that reads as no
        // number makes the row differ from the database.
        auto number = [&](const char* name) {
            const std::string text = CellText(row, name);
            if (text.empty())
                return 0.0;
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            return *end == '\0' ? value : std::nan("");
        };
        return TBudgetAmounts{number("budgmoney"), number("duemoney"), number("balamoney")};
    };
    const bool summary = rbtnSum->Checked();
    for (int row = 0; row < ngdBudget->RowCount(); ++row) {
        if (!RowTicked(row) || IsTotalsRow(row))
            continue;
        if (summary) {
            const TBudgetGroupKey key = GroupKeyOf(row);
            const auto rows = FGroupRows.find(GroupRowsKey(key));
            selection.Groups.push_back({key, rows == FGroupRows.end() ? -1 : rows->second, amounts(row)});
        } else {
            selection.Budgets.push_back({CellText(row, "budgid"), amounts(row)});
        }
    }
    return selection;
}

TBudgetWriteResult TbfrmBudgetConfirm::RunWrite(
    const std::function<TBudgetWriteResult(TAdoConn*, const TBudgetProgress&)>& write)
{
    TBudgetWriteResult result;
    FWriting = true;
    {
        TBudgetWriteProgress progress(MessageStrip, {tblChildMain, pnlLeft, pnlTopMessage, ngdBudget});
        try {
            result = write(FContext.Connection(), progress.Callback());
        } catch (const Exception& error) {
            result.Outcome = TWriteOutcome::Failed; // no "Def" connection
            result.Error = error.Message();
        }
        progress.End();
        RefreshBudgetList();
    }
    FWriting = false;
    return result;
}

void TbfrmBudgetConfirm::SetRowsStatus(const std::string& status)
{
    if (FWriting || !FBudgetManage)
        return;
    const TBudgetSelection selection = TickedSelection();
    const TBudgetWriteResult result = RunWrite([&](TAdoConn* connection, const TBudgetProgress& progress) {
        return FBudgetManage->Store().SetStatus(connection, selection, status, progress);
    });
    ShowBudgetWriteMessage(
        BudgetWriteMessage(result, status == "1" ? TBudgetAction::Confirm : TBudgetAction::Withdraw, false),
        MessageStrip);
}

// Deletion.

void TbfrmBudgetConfirm::tbtnModClick(TObject*) {}

void TbfrmBudgetConfirm::tbtnDelClick(TObject*)
{
    if (FWriting || !AnyRowTicked())
        return;
    if (FContext.AskBeforeDelete == "1" &&
        Application->MessageBox(SAskDelete, SInfoCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    DeleteTickedRows();
    ShowBudgetWriteMessage(
        BudgetWriteMessage(FLastWrite, TBudgetAction::Delete, FContext.ReportDeleted == "1"),
        MessageStrip);
}

int TbfrmBudgetConfirm::DeleteTickedRows()
{
    if (FWriting || !FBudgetManage)
        return 0;
    const TBudgetSelection selection = TickedSelection();
    FLastWrite = RunWrite([&](TAdoConn* connection, const TBudgetProgress& progress) {
        return FBudgetManage->Store().Delete(connection, selection, progress);
    });
    const bool all = FLastWrite.Outcome == TWriteOutcome::Done && FLastWrite.LeftOut.empty() && FLastWrite.Saved > 0;
    return all ? 1 : 0;
}

// The unit tree.

void TbfrmBudgetConfirm::InitDeptTree()
{
    if (FUnit.Found == TUnitFound::No)
        return;
    const std::string prefix = FContext.UnitPrefix(TUnitPrefix::ParentUnit);
    DytDept->SetActive(false);
    TAdoConn* connection = FContext.Connection();
    const TBudgetSql source = DeptTreeSource(FContext.Dialect(), prefix, rgpShowEid->ItemIndex() == 0);
    DytDept->SetAdoConn(connection);
    DytDept->SqlTable().Clear();
    DytDept->SqlTable().Add(source.Text);
    DytDept->SqlParameters = source.Params;
    DytDept->SetFieldId("eid");
    DytDept->FieldPid = "peid";
    DytDept->FieldIsLeaf = "leafflag";
    DytDept->FieldCaption = "ename";
    DytDept->FieldText = "tname";
    DytDept->TopVirNodeIdValue = ParentPrefix(prefix);
    DytDept->ValueIsLeaf = "0";
    DytDept->SetTopVirNodeTitle("预算单位");
    DytDept->SetTreeView(trvList);
    DytDept->SetActive(true);
}

void TbfrmBudgetConfirm::trvListChange(TObject*, TTreeNode*)
{
    TTreeNode* selected = trvList->Selected();
    if (!selected)
        return; // the tree view is being emptied: keep the prefix and the list
    if (selected->AbsoluteIndex() != 0) {
        auto* node = As<TNodeItem>(selected);
        if (!node || !node->Item() || node->Item()->Kind == ikPlaceholder)
            return; // a placeholder of a level that could not be read stands for no unit
        FDeptPrefix = node->Item()->Id;
    } else {
        FDeptPrefix = FContext.UnitPrefix(TUnitPrefix::TopNode);
    }
    RefreshBudgetList();
}

void TbfrmBudgetConfirm::rgpShowEidClick(TObject*)
{
    InitDeptTree();
    UpdateButtons();
}

// The tree pane.

void TbfrmBudgetConfirm::mnuShowUTClick(TObject*)
{
    pnlLeft->SetVisible(!pnlLeft->Visible());
    mnuShowUT->SetChecked(pnlLeft->Visible());
}

void TbfrmBudgetConfirm::sbtnHindUTClick(TObject*)
{
    pnlLeft->Hide();
    mnuShowUT->SetChecked(false);
}

void TbfrmBudgetConfirm::Splitter1Moved(TObject*)
{
    sbtnHindUT->SetLeft(Splitter1->Left() - 27);
}

// Tick all and none.

void TbfrmBudgetConfirm::pmuAllClick(TObject*)
{
    {
        TGridUpdate update(*ngdBudget);
        for (int row = 0; row < ngdBudget->RowCount(); ++row)
            ngdBudget->SetCells(0, row, "True");
    }
    ShowTickedSum();
}

void TbfrmBudgetConfirm::pmuClearClick(TObject*)
{
    {
        TGridUpdate update(*ngdBudget);
        for (int row = 0; row < ngdBudget->RowCount(); ++row)
            ngdBudget->SetCells(0, row, "false");
    }
    ShowTickedSum();
}

void TbfrmBudgetConfirm::tbtnColseClick(TObject*)
{
    Close();
}
