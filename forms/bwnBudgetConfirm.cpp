#include "forms/bwnBudgetConfirm.h"

#include "forms/BudgetColumns.h"
#include "forms/BudgetConditions.h"
#include "forms/BudgetContext.h"
#include "forms/BudgetListQuery.h"
#include "forms/BudgetStatusUpdate.h"
#include "forms/BudgetTypes.h"
#include "forms/DeptTreeSource.h"
#include "forms/UnitScope.h"
#include "forms/gunBudget.h"

#include "controls/gunNextGridManager.h"
#include "controls/untDynamicTree.h"
#include "data/untDataBase.h"
#include "plugin/PlugInState.h"
#include "plugin/untClassRegist.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Globals.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

T_CLASS_IMPL(TbfrmBudgetConfirm)

std::unique_ptr<TNextGridManager, TFree> BudgetGridManager;

namespace {

const char* const SConfirmCaption = "Kelvador 7.1-操作确认";
const char* const SInfoCaption = "Kelvador 7.1-提示信息";
const char* const SNothingTicked = "请选择需要确认的预算指标信息!";
const char* const SAskDelete = "是否删除选中数据？";
const char* const SDeleteFailed = "删除数据失败！。";
const char* const SDeleted = "数据删除成功。";

std::string SysParamText(const char* TSysParam::*field)
{
    return PubVariables && PubVariables->SysParam ? SysText(PubVariables->SysParam->*field) : std::string();
}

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
    TFieldRecord* unit = PubVariables ? PubVariables->CurUnit : nullptr;
    if (IsSingleUnitScope(unit)) {
        trvList->Hide();
        rgpShowEid->Hide();
        Panel1->SetHeight(150);
        FDeptPrefix = CurrentUnitCode();
    } else {
        FDeptPrefix = ParentPrefix(CurrentUnitCode());
    }
    FBudgetManage.reset(Create<TBudgetManage>(nullptr));
}

void TbfrmBudgetConfirm::FormShow(TObject* sender)
{
    inherited::FormShow(sender);
    FillBudgetTypeCombo(cobBType, false, true);
    FBType = std::to_string(cobBType->ItemIndex());
    InitDeptTree();
    RefreshBudgetList();
    UpdateButtons();
}

void TbfrmBudgetConfirm::FormClose(TObject* sender, TCloseAction& action)
{
    inherited::FormClose(sender, action);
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
    TDTFieldTypes definitions = rbtnDetail->Checked() ? DetailColumns(OfficeModeOn()) : SummaryColumns();
    ReleaseGridManager();
    BudgetGridManager.reset(Create<TNextGridManager>(std::move(definitions), "ngdBudget"));
    BudgetGridManager->BuildColumns(ngdBudget);
}

void TbfrmBudgetConfirm::RefreshBudgetList()
{
    InitGridColumns();
    TBudgetListFilter filter;
    filter.Year = FiscalYear();
    filter.DeptClass = CurrentDeptClass();
    filter.BType = FBType;
    filter.DeptPrefix = FDeptPrefix;
    filter.Status = rbtnNO->Checked()   ? TStatusFilter::Unconfirmed
                    : rbtnOK->Checked() ? TStatusFilter::Confirmed
                                        : TStatusFilter::Any;
    filter.OfficeMode = OfficeModeOn();
    filter.OwnOffice = OwnOfficeRuleApplies();
    filter.Office = CurrentUserOffice();
    TAdoConn* connection = DefConnection();
    const TBudgetSql query =
        rbtnDetail->Checked() ? DetailListQuery(connection, filter) : SummaryListQuery(connection, filter);
    BudgetGridManager->FillGrid(ngdBudget, query.Text, query.Params, true, false, true);
    UpdateButtons();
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

bool TbfrmBudgetConfirm::IsTotalsRow(int row) const
{
    if (!BudgetGridManager || !BudgetGridManager->TotalsRequested() || row != ngdBudget->RowCount() - 1)
        return false;
    for (const auto& definition : BudgetGridManager->Definitions())
        if (definition->DataType == 0)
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
    return {FBType, CurrentDeptClass(), OwnOfficeRuleApplies(), CurrentUserOffice(), FiscalYear()};
}

void TbfrmBudgetConfirm::SetRowsStatus(const std::string& status)
{
    const int year = FiscalYear();
    const bool summary = rbtnSum->Checked();
    TAdoConn* connection = DefConnection();
    const TBudgetGroupScope scope = GroupScope();
    for (int row = 0; row < ngdBudget->RowCount(); ++row) {
        if (!RowTicked(row) || IsTotalsRow(row))
            continue;
        TBudgetSql update;
        if (summary) {
            update = GroupStatusUpdate(status, year, GroupCondition(connection, GroupKeyOf(row), scope));
        } else {
            update = RowStatusUpdate(status, year, CellText(row, "budgid"));
        }
        ExecDefSql(update.Text, update.Params); // a failing row is skipped; the list shows the outcome
    }
    RefreshBudgetList();
}

// Deletion.

void TbfrmBudgetConfirm::tbtnModClick(TObject*) {}

void TbfrmBudgetConfirm::tbtnDelClick(TObject*)
{
    if (!AnyRowTicked())
        return;
    if (SysParamText(&TSysParam::AskBeforeDelete) == "1" &&
        Application->MessageBox(SAskDelete, SInfoCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (DeleteTickedRows() != 1)
        return;
    RefreshBudgetList();
    if (SysParamText(&TSysParam::ReportDeleted) == "1")
        Application->MessageBox(SDeleted, SInfoCaption, MB_OK | MB_ICONINFORMATION);
}

int TbfrmBudgetConfirm::DeleteTickedRows()
{
    if (!FBudgetManage)
        return 0;
    std::unique_ptr<TBudget, TFree> budget(Create<TBudget>(nullptr));
    int result = 0;
    const bool summary = rbtnSum->Checked();
    TAdoConn* connection = DefConnection();
    const TBudgetGroupScope scope = GroupScope();
    for (int row = 0; row < ngdBudget->RowCount(); ++row) {
        if (!RowTicked(row) || IsTotalsRow(row))
            continue;
        budget->DataYear = FiscalYear();
        bool deleted;
        if (summary) {
            const TBudgetSql condition = GroupCondition(connection, GroupKeyOf(row), scope);
            deleted = FBudgetManage->Delete(*budget, &condition);
        } else {
            budget->BudgId = CellText(row, "budgid");
            deleted = FBudgetManage->Delete(*budget);
        }
        if (deleted) {
            result = 1;
        } else {
            result = 0;
            Application->MessageBox(SDeleteFailed, SInfoCaption, MB_OK | MB_ICONINFORMATION);
        }
    }
    return result;
}

// The unit tree.

void TbfrmBudgetConfirm::InitDeptTree()
{
    const std::string prefix = ParentPrefix(CurrentUnitCode());
    DytDept->SetActive(false);
    TAdoConn* connection = DefConnection();
    const TBudgetSql source = DeptTreeSource(connection, prefix, rgpShowEid->ItemIndex() == 0);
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
        if (!node || !node->Item())
            return;
        FDeptPrefix = node->Item()->Id;
    } else {
        FDeptPrefix = LeadingChars(CurrentUnitCode(), 3);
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
    for (int row = 0; row < ngdBudget->RowCount(); ++row)
        ngdBudget->SetCells(0, row, "True");
}

void TbfrmBudgetConfirm::pmuClearClick(TObject*)
{
    for (int row = 0; row < ngdBudget->RowCount(); ++row)
        ngdBudget->SetCells(0, row, "false");
}

void TbfrmBudgetConfirm::tbtnColseClick(TObject*)
{
    Close();
}
