/*
 * Runs the window in which budget rows are listed, ticked, confirmed, withdrawn and deleted.
 * Filter and tree handlers lead to RefreshBudgetList, which rebuilds the columns and starts a fill
 * that reports through RowsAppended and ends in ListComplete. Writes take the ticked rows as a
 * selection, pass through RunWrite, and list again before TellWrite gives the result. FListing
 * marks a list still arriving, FListRead one read to its end, FWriting a write under way and
 * FListHeld a change of several filters at once; the handlers test these because events can arrive
 * in between.
 */
#include "forms/bwnBudgetConfirm.h"

#include "forms/BudgetColumns.h"
#include "forms/BudgetContext.h"
#include "forms/BudgetListFill.h"
#include "forms/BudgetMessages.h"
#include "forms/BudgetTypes.h"
#include "forms/BudgetHistory.h"
#include "forms/BudgetWriteProgress.h"
#include "forms/BudgetWriteReport.h"
#include "forms/BudgetWindowMemory.h"
#include "forms/DeptTreeSource.h"
#include "forms/GridCopy.h"
#include "forms/KnownUnit.h"
#include "forms/ListFilterText.h"
#include "forms/UnitScope.h"
#include "forms/gunBudget.h"

#include "controls/gunNextGridManager.h"
#include "controls/untDynamicTree.h"
#include "data/untAdoConn.h"
#include "data/untSqlFunctions.h"
#include "plugin/untClassRegist.h"

#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/grid/NextGrid.h"
#include "platform/db/StatementLog.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FocusChain.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Globals.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/Timer.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

#include "platform/core/SystemInfo.h"

#include <set>

T_CLASS_IMPL(TbfrmBudgetConfirm)

namespace {

const char* const SNothingTicked = "请选择需要确认的预算指标信息!";
const char* const SAskDelete = "是否删除选中数据？";
const char* const SNoSubtotals = "无";
const char* const SSubtotalCaption = "小计：";

// A subtotal choice: the column whose texts make the groups, and the column of their names.
struct TSubtotalChoice {
    const char* Text;
    const char* Group;
    const char* Name;
    bool InSummary; // the summary layout's eid is one value
};
const TSubtotalChoice SubtotalChoices[] = {
    {"按单位", "eid", "ename", false}, {"按科目", "bid", "bname", true}, {"按资金性质", "mid", "mname", true}};
const char* const SAskConfirm = "确认选中的%d条预算指标？";
const char* const SAskWithdraw = "撤销选中的%d条预算指标的确认？";
const char* const SRestoredFilters = "已恢复上次的筛选：";

// While it lives, the filter handlers take their choices without listing.
class TListHold {
public:
    // Remembers the earlier value instead of clearing the flag at the end, so a hold inside
    // another one does not release the outer hold.
    explicit TListHold(bool& held) : FHeld(held), FWas(held) { held = true; }
    ~TListHold() { FHeld = FWas; }
    TListHold(const TListHold&) = delete;
    TListHold& operator=(const TListHold&) = delete;

private:
    bool& FHeld;
    bool FWas;
};

} // namespace

void RegisterBudgetConfirm()
{
    RegistClass(TbfrmBudgetConfirm::StaticClass());
}

TbfrmBudgetConfirm::~TbfrmBudgetConfirm()
{
    // Does nothing when FormClose has already released the manager; it matters for a form
    // destroyed without being closed.
    ReleaseGridManager();
}

void TbfrmBudgetConfirm::FormCreate(TObject* sender)
{
    inherited::FormCreate(sender);
    FContext = TBudgetContext::Read();
    // Asks for word when a connection is freed, which arrives in Notification, so that the context
    // and the store can drop their pointers to it.
    FContext.Watch([this](TAdoConn* connection) { connection->FreeNotification(this); });
    FUnit = FindUnit(FContext);
    // An unknown unit is not tested for its scope. One whose lookup failed is, as UnitConfirmed
    // may still find it later.
    const bool single = FUnit.Found != TUnitFound::No && IsSingleUnitScope(FContext);
    if (single) {
        trvList->Hide();
        rgpShowEid->Hide();
        Panel1->SetHeight(150);
    }
    // The prefix the list starts with. A user of a single unit has no tree to choose from and
    // stays on the own unit; for others a tree selection replaces it.
    FDeptPrefix = FContext.UnitPrefix(single ? TUnitPrefix::OwnUnit : TUnitPrefix::ParentUnit);
    FBudgetManage.reset(Create<TBudgetManage>(nullptr));
    FStore = std::make_unique<TBudgetStore>(TBudgetWriter{FContext.Office, OsUserName(), MachineName()});
    // The keyboard's way from the filters to the list; the search edit, where
    // there is one, goes between the status and the list.
    SetTabChain({trvList, cobBType, rbtnSum, rbtnDetail, rgpShowEid, rbtnNO, rbtnOK, edtReason, edtFind, cobSubtotal,
                 ngdBudget});
    FRefreshKey = std::make_unique<TKeyCommand>(*this, "F5", [this] { RefreshBudgetList(); });
    FRelist.reset(Create<TTimer>(nullptr));
    FRelist->SetInterval(0);
    FRelist->OnTimer = [this](TObject*) { Relist(); };
}

void TbfrmBudgetConfirm::Notification(TComponent* component, TOperation operation)
{
    inherited::Notification(component, operation);
    if (operation != opRemove)
        return;
    FContext.ForgetConnection(component);
    // Notifications can come before FormCreate has made the store.
    if (FStore)
        FStore->ForgetConnection(component);
}

void TbfrmBudgetConfirm::FormShow(TObject* sender)
{
    inherited::FormShow(sender);
    UpdateButtons(); // nothing is listed yet, also when a step below fails
    TReadFailures::TRound reads(FReadFailures);
    FMemory->RestorePlacement(*this);
    if (const auto width = FMemory->LeftPaneWidth()) {
        pnlLeft->SetWidth(*width);
        // The hide button is placed relative to the splitter, so it has to follow a width set from
        // code.
        Splitter1Moved(this);
    }
    FillBudgetTypeCombo(cobBType, false, true, FContext.DefaultBudgetType);
    // The budget type is the position in the combo box as text, so the third entry gives "2".
    FBType = std::to_string(cobBType->ItemIndex());
    // Before the list: a statement on the connection would stop its rows.
    ShowHistory(mnuShowHistory->Checked());
    if (const std::optional<TBudgetView> view = FMemory->View(FContext.UnitCode)) {
        // The kept view is taken as a whole before the one read below.
        TListHold hold(FListHeld);
        TakeView(*view);
        // The filters need columns to sit on, so they are only marked here; InitGridColumns sets
        // them once the grid has been built.
        FFiltersToRestore = true;
        InitDeptTree();
        if (view->Unit)
            SelectUnit(*view->Unit);
    } else {
        FillSubtotalCombo();
        InitDeptTree();
    }
    // The tree's first selection lists already; read again only when it did not.
    if (!ListedWith(CurrentFilter()))
        RefreshBudgetList();
    UpdateButtons();
}

void TbfrmBudgetConfirm::FormClose(TObject* sender, TCloseAction& action)
{
    inherited::FormClose(sender, action);
    // A relisting still waiting in the timer would otherwise start on a closing window.
    FRelist->SetEnabled(false);
    FMemory->SaveWindow(*this, pnlLeft->Width());
    // The grid's state is handed to FMemory first; the settings file is written once, by Save
    // below.
    FMemory->SaveGrid(*ngdBudget);
    if (FFirstPrefix) // a tree that never gave its first selection leaves the kept view as it is
        FMemory->SaveView(FContext.UnitCode, CurrentView(), *ngdBudget);
    FMemory->Save();
    if (FStore)
        FStore->ForgetChanges();
    ReleaseGridManager();
    FBudgetManage.reset();
}

void TbfrmBudgetConfirm::ReleaseGridManager()
{
    if (!FGridManager)
        return;
    CancelListing(); // the cursor closes with the manager
    ngdBudget->OnBeforeEdit = nullptr;
    FGridManager.reset();
    // The manager's OnRowRead holds a plain pointer to this object, so the manager must be gone
    // before it.
    FListed.reset();
}

void TbfrmBudgetConfirm::UpdateButtons()
{
    // Both start disabled, and at most one comes back: unconfirmed rows can be confirmed,
    // confirmed ones withdrawn. With neither status chosen both stay off.
    tbtnConfirm->SetEnabled(false);
    tbtnCancel->SetEnabled(false);
    // A list still arriving, or stopped half way by a read error, takes no write.
    if (ngdBudget->RowCount() > 0 && FListRead && !FListing) {
        tbtnConfirm->SetEnabled(rbtnNO->Checked());
        tbtnCancel->SetEnabled(rbtnOK->Checked());
    }
    mnuCheck->SetEnabled(tbtnConfirm->Enabled());
    mnuCancel->SetEnabled(tbtnCancel->Enabled());
    // Until the next write, whatever is listed meanwhile; like every write, not while rows arrive.
    tbtnRevert->SetEnabled(!FListing && FStore && FStore->LastChanges().Count() > 0);
    mnuRevert->SetEnabled(tbtnRevert->Enabled());
    // Export, print and the ticks of all rows wait for the whole list.
    for (TToolButton* button : {tbtnExport, tbtnPrint})
        button->SetEnabled(ListWhole());
    for (TMenuItem* item : {mnuExport, mnuPrint, pmuAll, pmuClear})
        item->SetEnabled(ListWhole());
}

bool TbfrmBudgetConfirm::ListWhole() const
{
    // An empty grid counts as whole even after a failed read, since there is no partial list to
    // export or tick.
    return !FListing && (FListRead || ngdBudget->RowCount() == 0);
}

// Filters.

void TbfrmBudgetConfirm::cobBTypeChange(TObject*)
{
    FBType = std::to_string(cobBType->ItemIndex());
    RefreshBudgetList();
}

void TbfrmBudgetConfirm::rbtnNOClick(TObject*)
{
    // TakeView sets several choices in a row under a hold; one refresh at its end replaces one for
    // each click.
    if (!FListHeld)
        RefreshBudgetList();
}

// The budget list.

void TbfrmBudgetConfirm::InitGridColumns()
{
    // Starts from the present layout, so it stays when no layout button is checked.
    const TBudgetLayout* layout = FLayout;
    for (const TLayoutChoice& choice : FLayoutChoices)
        if (choice.Button->Checked())
            layout = &choice.Layout(FContext.OfficeModeOn());
    if (layout != FLayout) {
        // Another layout: its columns start unfiltered and its own subtotal choices apply.
        for (int col : ngdBudget->FilteredColumns())
            ngdBudget->SetColumnFilter(col, TColumnFilter{});
        FLayout = layout;
        FillSubtotalCombo();
    }
    // Must come before the columns are rebuilt, or the user's widths, order and sort would be
    // lost. FMemory knows which layout the columns were built for, so they are kept under the old
    // one although FLayout may already be the new one.
    FMemory->SaveGrid(*ngdBudget);
    ReleaseGridManager();
    FGridManager.reset(Create<TNextGridManager>(FLayout->Definitions(), "ngdBudget"));
    FGridManager->SetLayoutFileRule(FLayout->LayoutFileRule());
    FGridManager->BuildColumns(ngdBudget);
    for (const std::string& name : WholeTextColumns())
        if (TNxColumn* column = ngdBudget->Columns().FindColumn(name))
            column->SetFitToText(true);
    FMemory->RestoreGrid(*ngdBudget, *FLayout);
    if (FFiltersToRestore) {
        // Cleared first, so the kept filters come back once and a later refresh does not bring
        // back what the user has since removed.
        FFiltersToRestore = false;
        FMemory->RestoreFilters(FContext.UnitCode, *ngdBudget);
        // Kept as text, so that ListLine can tell whether the restored filters are still the ones
        // in force.
        FRestoredFilters = ListFilterText(*ngdBudget);
    }
    ngdBudget->SetFilterButtons(true);
    // Subtotals refer to columns by index, so they are set anew for each rebuilt grid.
    ApplySubtotals();
}

TBudgetFilter TbfrmBudgetConfirm::CurrentFilter() const
{
    const TStatusFilter status = rbtnNO->Checked()   ? TStatusFilter::Unconfirmed
                                 : rbtnOK->Checked() ? TStatusFilter::Confirmed
                                                     : TStatusFilter::Any;
    return TBudgetFilter::Of(FContext, FDeptPrefix, FBType, status);
}

bool TbfrmBudgetConfirm::ListedWith(const TBudgetFilter& filter) const
{
    // A list still arriving counts, as it will hold the same rows; one that broke off does not.
    // Layouts are compared by address.
    return (FListRead || FListing) && FListed && &FListed->Layout() == FLayout && FListed->Filter() == filter;
}

void TbfrmBudgetConfirm::FillSubtotalCombo()
{
    // The choice is kept by its text, since its position depends on the layout: "按科目" is entry 2
    // in the detail layout and entry 1 in the summary. A choice the new layout lacks, such as
    // "按单位", falls back to "无".
    const std::string chosen = cobSubtotal->Text();
    cobSubtotal->Items()->Clear();
    cobSubtotal->Items()->Add(SNoSubtotals);
    int index = 0;
    for (const TSubtotalChoice& choice : SubtotalChoices)
        if (rbtnDetail->Checked() || choice.InSummary) {
            cobSubtotal->Items()->Add(choice.Text);
            if (chosen == choice.Text)
                index = cobSubtotal->Items()->Count() - 1;
        }
    cobSubtotal->SetItemIndex(index);
}

void TbfrmBudgetConfirm::ApplySubtotals()
{
    // Left at its defaults when "无" is chosen or the grid has no such group column, which removes
    // the subtotals.
    TSubtotals subtotals;
    const std::string chosen = cobSubtotal->Text();
    for (const TSubtotalChoice& choice : SubtotalChoices) {
        const TNxColumn* group = ngdBudget->Columns().FindColumn(choice.Group);
        if (chosen != choice.Text || !group)
            continue;
        const TNxColumn* name = ngdBudget->Columns().FindColumn(choice.Name);
        subtotals.GroupColumn = group->Index();
        // -1 stands for a missing name column; the groups are still formed without it.
        subtotals.NameColumn = name ? name->Index() : -1;
        subtotals.Caption = SSubtotalCaption;
        // The caption stands where "合计" does: in the first text column shown.
        for (int col : ngdBudget->ShownColumns())
            if (As<TNxTextColumn>(ngdBudget->Columns()[col])) {
                subtotals.CaptionColumn = col;
                break;
            }
    }
    ngdBudget->SetSubtotals(subtotals);
}

void TbfrmBudgetConfirm::ShownRowsChanged()
{
    if (FListing)
        return RowsAppended(ngdBudget->DataRowCount()); // the totals and the counts come at the end
    if (FGridManager)
        FGridManager->UpdateTotals(ngdBudget);
    ShowTickedSum();
}

void TbfrmBudgetConfirm::edtFindChange(TObject*)
{
    ngdBudget->SetSearchText(edtFind->Text());
}

void TbfrmBudgetConfirm::cobSubtotalChange(TObject*)
{
    ApplySubtotals();
}

void TbfrmBudgetConfirm::mnuClearFilterClick(TObject*)
{
    TGridUpdate update(*ngdBudget);
    edtFind->SetText("");
    ngdBudget->ClearFilters();
}

// Shows the reason field just while confirmed rows are listed and the log can take a reason, then
// closes the gap in the filter line.
void TbfrmBudgetConfirm::ShowReasonField()
{
    bool offered = false;
    try {
        offered = rbtnOK->Checked() && FStore && FStore->HasReason(FContext.Connection());
    } catch (const Exception&) {
        // no connection: no audit rows to give a reason to
    }
    edtReason->SetVisible(offered);
    // The reason field is the anchor even when hidden. With Left 400 and width 120 the search edit
    // goes to 536 when the field shows, and to 400 when it does not. The label gets no gap, so its
    // combo box follows directly.
    int left = edtReason->Left(); // where the line begins after the status choice
    for (TControl* control : std::initializer_list<TControl*>{edtReason, edtFind, lblSubtotal, cobSubtotal}) {
        if (!control->Visible())
            continue;
        control->SetLeft(left);
        left += control->Width() + (control == lblSubtotal ? 0 : 16);
    }
}

// Starts a new list. It returns while rows may still be arriving, so work that needs the complete
// list belongs in ListComplete. The columns are built before the unit is checked, so an unknown
// unit still gets an empty grid with headings.
void TbfrmBudgetConfirm::RefreshBudgetList()
{
    CancelListing();
    FListRead = false;
    FStripHoldsResult = false;
    // A history read still waiting was meant for a row that is about to disappear.
    tmrHistory->SetEnabled(false);
    ngdHistory->ClearRows();
    ShowReasonField();
    InitGridColumns();
    if (!UnitConfirmed()) {
        UpdateButtons();
        return;
    }
    try {
        const TBudgetFilter filter = CurrentFilter();
        const TBudgetSql query = FLayout->ListQuery(FContext.Dialect(), filter);
        // Created for this list alone, with the layout and filter it was asked for, so a later
        // change of the filters cannot alter which rows a tick stands for.
        FListed = std::make_unique<TBudgetListedRows>(*FLayout, filter);
        FGridManager->SetConnection(FContext.Connection());
        FGridManager->OnRowRead = [listed = FListed.get()](TRowCursor& row) { listed->Read(row); };
        FGridManager->OnRowsAppended = [this](int rows) { RowsAppended(rows); };
        FGridManager->OnFillEnd = [this](const std::string& error) { ListComplete(error); };
        // Set before the fill starts, because ListComplete may run inside the call and clear it.
        // Set afterwards, it would stay on and block the writes.
        FListing = true;
        UpdateButtons();
        StartBudgetList(*FGridManager, ngdBudget, query, FLayout->Grouped()); // may be complete already
    } catch (const Exception& noConnection) {
        // Ends like a read error, so the flags and buttons are settled in one place.
        ListComplete(noConnection.Message());
    }
}

void TbfrmBudgetConfirm::RowsAppended(int rows)
{
    if (FListing && !FStripHoldsResult)
        MessageStrip->SetText(RowsReadText(rows));
}

// Settles the window when the fill ends. In the stopped case below FListing stays on, so writing
// and exporting remain closed until the second reading is done.
void TbfrmBudgetConfirm::ListComplete(const std::string& error)
{
    if (!error.empty() && FGridManager && FGridManager->FillStopped()) {
        // Another statement took the connection: the list is read again once
        // the event loop runs, and arrives until then.
        ngdBudget->SetRowsArriving(true);
        FRelist->SetEnabled(true);
        return;
    }
    // Cleared before the steps below, because UpdateButtons reads both flags.
    FListing = false;
    FListRead = error.empty();
    if (FListRead) {
        Log(TLogLevel::Debug, "RefreshBudgetList: " + FLayout->Name() + " of unit prefix " + FDeptPrefix + ", " +
                                  std::to_string(ngdBudget->DataRowCount()) + " rows");
        TickAgain();
    } else {
        // Part of a list: neither sorted nor ticked, as nothing writes it.
        for (int col = 0; col < ngdBudget->Columns().Count(); ++col) {
            TNxColumn* column = ngdBudget->Columns()[col];
            column->SetOptions(column->Options() & ~(coCanSort | coEditing));
        }
    }
    UpdateButtons();
    if (FGridManager)
        FGridManager->UpdateTotals(ngdBudget); // the rows a filter shows
    if (!FStripHoldsResult)
        ShowTickedSum();
    // Told last, when the buttons and totals already match what is in the grid.
    if (!error.empty())
        FReadFailures.Report(error);
}

void TbfrmBudgetConfirm::Relist()
{
    // One run per request: the timer would otherwise list again and again.
    FRelist->SetEnabled(false);
    ngdBudget->SetRowsArriving(false);
    RefreshBudgetList();
}

void TbfrmBudgetConfirm::CancelListing()
{
    if (!FListing)
        return;
    // Cleared before the fill is cancelled, so that RowsAppended ignores a call made during the
    // cancelling. FListRead goes too, as the rows read so far are only part of a list.
    FListing = false;
    FListRead = false;
    if (FGridManager)
        FGridManager->CancelFill();
    UpdateButtons();
}

bool TbfrmBudgetConfirm::UnitConfirmed()
{
    // A failed lookup may have been a passing database error, so each refresh tries again. A
    // definite "no" is final and is reported once, not at every refresh.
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

std::string TbfrmBudgetConfirm::CellText(int row, const std::string& name) const
{
    // Without a manager there is no cell to read; the empty text makes RowTicked answer false.
    return FGridManager ? FGridManager->GetCellText(ngdBudget, row, name) : std::string();
}

bool TbfrmBudgetConfirm::RowTicked(int row) const
{
    // The comparison is exact: "false", an empty cell and a missing column all count as not
    // ticked.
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
    // The totals row stands last and must not be counted: of 11 rows with totals, 10 are data.
    FTickedSum.Recount(*ngdBudget, IsTotalsRow(rows - 1) ? rows - 1 : rows);
    MessageStrip->SetText(ListLine());
}

void TbfrmBudgetConfirm::TickChanged(int row)
{
    // A negative row means that more than one row may have changed, so the ticks are counted
    // afresh instead of adjusted.
    if (row < 0)
        return ShowTickedSum();
    FTickedSum.RowToggled(*ngdBudget, row);
    MessageStrip->SetText(ListLine());
}

std::string TbfrmBudgetConfirm::ListLine()
{
    std::string line = FTickedSum.Text(*ngdBudget);
    // The note about restored filters lasts while the filters still read the same; it goes as soon
    // as the user changes one.
    if (!FRestoredFilters.empty() && ListFilterText(*ngdBudget) == FRestoredFilters)
        line += (line.empty() ? "" : "；") + std::string(SRestoredFilters) + FRestoredFilters;
    return line;
}

bool TbfrmBudgetConfirm::IsTotalsRow(int row) const
{
    if (!FGridManager || !FGridManager->TotalsRequested() || row != ngdBudget->RowCount() - 1)
        return false;
    // Requested totals are not enough: without a column of numbers the last row is an ordinary
    // data row.
    for (const auto& definition : FGridManager->Definitions())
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
    // FWriting is needed because the progress bar lets events through during a write, so a second
    // click can arrive in the middle of the first.
    if (FWriting || FListing)
        return;
    if (!AnyRowTicked()) {
        Application->MessageBox(SNothingTicked, SConfirmCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetRowsStatus(status);
}

void TbfrmBudgetConfirm::scutConfirmExecute(TObject*)
{
    // A shortcut works without the menu being open, so it follows the state UpdateButtons gave the
    // menu item.
    if (mnuCheck->Enabled())
        AskConfirmTicked("1");
}

void TbfrmBudgetConfirm::scutCancelExecute(TObject*)
{
    if (mnuCancel->Enabled())
        AskConfirmTicked("0");
}

void TbfrmBudgetConfirm::AskConfirmTicked(const std::string& status)
{
    if (FWriting || FListing)
        return;
    // A separate count, so the one behind the strip's line is left alone if the user says no.
    TTickedSum sum;
    const int rows = ngdBudget->RowCount();
    sum.Recount(*ngdBudget, IsTotalsRow(rows - 1) ? rows - 1 : rows);
    if (sum.Ticked() == 0) {
        ConfirmTicked(status); // says that nothing is ticked
        return;
    }
    const std::string detail = sum.AmountLines(*ngdBudget);
    const std::string question = Format(status == "1" ? SAskConfirm : SAskWithdraw, {sum.Ticked()});
    // The second button is the default, so a stray Enter writes nothing.
    if (Application->MessageBox(question, SConfirmCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, detail) == IDYES)
        SetRowsStatus(status);
}

// Collects the ticked rows with the layout and filter they were listed under, not those the
// controls show now.
TBudgetSelection TbfrmBudgetConfirm::TickedSelection() const
{
    if (!FListed)
        return {FLayout, CurrentFilter(), {}};
    TBudgetSelection selection = FListed->Selection({});
    for (int row = 0; row < ngdBudget->RowCount(); ++row) {
        if (!RowTicked(row) || IsTotalsRow(row))
            continue;
        // Sorting, filters and subtotals move rows about, so the shown row is first translated to
        // the place at which it was added, which is how FListed knows it. Shown row 0 may be the
        // eighth row read.
        if (std::optional<TListedRow> listed = FListed->At(ngdBudget->AddedRow(row))) {
            selection.Rows.push_back(std::move(*listed));
            // The name is taken from the cells now, since a message about a row left out is told
            // after the grid has been refilled.
            selection.Rows.back().Name =
                FListed->Layout().RowName([&](const std::string& column) { return CellText(row, column); });
        }
    }
    // True when the list is unfiltered and every row read is ticked, say 40 of 40. Under a filter
    // it is false even if each row shown is ticked.
    selection.Whole = !ngdBudget->Filtered() && static_cast<int>(selection.Rows.size()) == FListed->Count();
    return selection;
}

// Decides what is ticked again after the refresh: everything when the write did not complete, so
// the user can simply retry, else just the rows left out.
void TbfrmBudgetConfirm::KeepTicks(const TBudgetSelection& selection, const TBudgetWriteResult& result)
{
    FTickAgain = {selection.Layout, selection.Filter, {}};
    if (result.Outcome != TWriteOutcome::Done)
        FTickAgain.Rows = selection.Rows;
    else
        for (const TLeftOutRow& left : result.LeftOut)
            FTickAgain.Rows.push_back(left.Row);
}

void TbfrmBudgetConfirm::TickAgain()
{
    // Taken out and cleared first, so the ticks serve one list and do not reappear on a later one.
    const TBudgetSelection kept = std::move(FTickAgain);
    FTickAgain = {};
    // Under another layout or filter the same keys could stand for other rows, so the ticks are
    // dropped.
    if (kept.Rows.empty() || !FListed || kept.Layout != &FListed->Layout() || kept.Filter != FListed->Filter())
        return;
    std::vector<TKeyValues> keys;
    for (const TListedRow& row : kept.Rows)
        keys.push_back(row.Key);
    const std::set<int> places = FListed->PlacesOf(keys);
    TGridUpdate update(*ngdBudget);
    for (int row = 0; row < ngdBudget->RowCount(); ++row)
        if (!ngdBudget->IsSubtotalRow(row) && !IsTotalsRow(row) && places.count(ngdBudget->AddedRow(row)))
            ngdBudget->SetCells(0, row, "True");
}

void TbfrmBudgetConfirm::TellWrite(const TBudgetWriteMessage& message)
{
    ShowBudgetWriteMessage(message, MessageStrip);
    // RunWrite held back a failure of the list read; it is added to the result, so that neither
    // message hides the other.
    if (!FRefreshFailure.empty())
        MessageStrip->SetText(MessageStrip->Text() + " " + SReadFailed + FRefreshFailure);
    FRefreshFailure.clear();
    FStripHoldsResult = FListing; // the list read after the write does not replace it
}

// Carries out one write with its progress and its refresh. The result is returned and not shown,
// so the caller can word it for its own action.
TBudgetWriteResult TbfrmBudgetConfirm::RunWrite(
    const TBudgetSelection& selection,
    const std::function<TBudgetWriteResult(TAdoConn*, const TBudgetProgress&)>& write)
{
    TBudgetWriteResult result;
    FWriting = true;
    {
        // Its block also covers the refresh, so the hourglass stays until the list has been
        // started again. The bar ends earlier, with the write.
        TBudgetWriteProgress progress(MessageStrip, {tblChildMain, pnlLeft, pnlTopMessage, ngdBudget});
        try {
            result = write(FContext.Connection(), progress.Callback());
        } catch (const Exception& error) {
            result.Outcome = TWriteOutcome::Failed; // no "Def" connection
            result.Error = error.Message();
        }
        progress.End();
        // The write's result is the one box of the click: a failure of the
        // list read after it is told after it, in the strip (TellWrite).
        KeepTicks(selection, result);
        TReadFailures::THold held(FReadFailures);
        // KeepTicks has to come first, because a list that completes at once calls TickAgain
        // inside this call.
        RefreshBudgetList();
        FRefreshFailure = held.First();
    }
    FWriting = false;
    return result;
}

void TbfrmBudgetConfirm::SetRowsStatus(const std::string& status)
{
    if (FWriting || !FStore || !FListRead)
        return; // never on a list that is not complete
    // Taken before the write, as the refresh inside RunWrite replaces FListed.
    const TBudgetSelection selection = TickedSelection();
    // A reason goes with a withdrawal only. The visibility test keeps out text left in the field
    // while the log has no place for it.
    const std::string reason = status == "0" && edtReason->Visible() ? edtReason->Text() : std::string();
    const TBudgetWriteResult result = RunWrite(selection, [&](TAdoConn* connection, const TBudgetProgress& progress) {
        return FStore->SetStatus(connection, selection, status, progress, reason);
    });
    // After a failure or a cancelled write the text stays for the next try.
    if (!reason.empty() && result.Outcome == TWriteOutcome::Done && result.Saved > 0)
        edtReason->SetText(""); // given to the rows just withdrawn
    TellWrite(BudgetWriteMessage(result, status == "1" ? TBudgetAction::Confirm : TBudgetAction::Withdraw, false));
}

// Deletion.

void TbfrmBudgetConfirm::tbtnModClick(TObject*) {}

void TbfrmBudgetConfirm::tbtnDelClick(TObject*)
{
    if (FWriting || FListing || !AnyRowTicked())
        return;
    // The question depends on the host's setting; with any other value than "1" the deletion
    // starts at once.
    if (FContext.AskBeforeDelete == "1" &&
        Application->MessageBox(SAskDelete, SInfoCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    DeleteTickedRows();
    TellWrite(BudgetWriteMessage(FLastWrite, TBudgetAction::Delete, FContext.ReportDeleted == "1"));
}

int TbfrmBudgetConfirm::DeleteTickedRows()
{
    if (FWriting || !FStore || !FListRead)
        return 0;
    const TBudgetSelection selection = TickedSelection();
    FLastWrite = RunWrite(selection, [&](TAdoConn* connection, const TBudgetProgress& progress) {
        return FStore->Delete(connection, selection, progress);
    });
    // 1 stands for complete success: at least one row deleted and none left out. A partial
    // deletion returns 0, and FLastWrite holds the details.
    const bool all = FLastWrite.Outcome == TWriteOutcome::Done && FLastWrite.LeftOut.empty() && FLastWrite.Saved > 0;
    return all ? 1 : 0;
}

// The unit tree.

void TbfrmBudgetConfirm::InitDeptTree()
{
    // Leaves the tree as it is when the code is no unit.
    if (FUnit.Found == TUnitFound::No)
        return;
    const std::string prefix = FContext.UnitPrefix(TUnitPrefix::ParentUnit);
    // Switched off while the source and field names change and on again at the end, so the tree is
    // not read with half of its settings.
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
    // Activating the tree selects its first node, which sets FDeptPrefix through trvListChange, so
    // this must come after it. CurrentView uses it to tell a unit the user chose from the one the
    // tree chose.
    FFirstPrefix = FDeptPrefix;
}

void TbfrmBudgetConfirm::SelectUnit(const std::string& code)
{
    // An empty code means the top node, at index 0; the search below therefore starts at 1. A code
    // no longer in the tree leaves the selection unchanged.
    if (code.empty()) {
        if (trvList->NodeCount() > 0)
            trvList->SetSelected(trvList->NodeAt(0));
        return;
    }
    for (int i = 1; i < trvList->NodeCount(); ++i) {
        TTreeNode* node = trvList->NodeAt(i);
        auto* item = As<TNodeItem>(node);
        if (item && item->Item() && item->Item()->Kind != ikPlaceholder && item->Item()->Id == code) {
            trvList->SetSelected(node);
            return;
        }
    }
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
    if (!FListHeld)
        RefreshBudgetList();
}

void TbfrmBudgetConfirm::rgpShowEidClick(TObject*)
{
    CancelListing(); // the tree reads again, and lists its first selection
    InitDeptTree();
    UpdateButtons();
}

// Kept views.

void TbfrmBudgetConfirm::TakeView(const TBudgetView& view)
{
    // Layouts are matched by name; a name that none of them has leaves the present button checked.
    for (const TLayoutChoice& choice : FLayoutChoices)
        if (choice.Layout(FContext.OfficeModeOn()).Name() == view.Layout)
            choice.Button->SetChecked(true);
    (view.Confirmed ? rbtnOK : rbtnNO)->SetChecked(true);
    pnlLeft->SetVisible(view.LeftPaneShown);
    mnuShowUT->SetChecked(view.LeftPaneShown);
    // The choices depend on the layout button set above, so the list is refilled before the kept
    // subtotal is looked up.
    FillSubtotalCombo();
    const int subtotal = cobSubtotal->Items()->IndexOf(view.Subtotal);
    // A missing entry gives -1 and "无" gives 0; both end at 0.
    cobSubtotal->SetItemIndex(subtotal > 0 ? subtotal : 0);
}

TBudgetView TbfrmBudgetConfirm::CurrentView() const
{
    TBudgetView view;
    view.Layout = FLayout->Name();
    view.Confirmed = rbtnOK->Checked();
    // Unit stays unset while the tree is still at its first selection, so the next opening follows
    // the tree's own choice. A chosen top node is kept as an empty string, which SelectUnit
    // understands.
    if (FFirstPrefix && FDeptPrefix != *FFirstPrefix) {
        const TTreeNode* selected = trvList->Selected();
        view.Unit = selected && selected->AbsoluteIndex() == 0 ? std::string() : FDeptPrefix;
    }
    view.LeftPaneShown = pnlLeft->Visible();
    if (cobSubtotal->ItemIndex() > 0)
        view.Subtotal = cobSubtotal->Text();
    return view;
}

void TbfrmBudgetConfirm::mnuDefaultViewClick(TObject*)
{
    if (FWriting)
        return;
    // Forgets just this unit's view; the column widths, order and sort kept for the layouts stay.
    // It is saved at once, so the reset does not depend on how the window closes.
    FMemory->ForgetView(FContext.UnitCode);
    FMemory->Save();
    FRestoredFilters.clear();
    {
        TListHold hold(FListHeld);
        TakeView(TBudgetView{});
        {
            TGridUpdate update(*ngdBudget);
            edtFind->SetText("");
            ngdBudget->ClearFilters();
        }
        FillBudgetTypeCombo(cobBType, false, true, FContext.DefaultBudgetType);
        FBType = std::to_string(cobBType->ItemIndex());
        // Changing the index raises the click handler, which rebuilds the tree. An index already
        // at 0 raises nothing, so the tree is rebuilt directly.
        if (rgpShowEid->ItemIndex() != 0)
            rgpShowEid->SetItemIndex(0); // rebuilds the tree
        else
            InitDeptTree();
    }
    // One listing after the hold has ended, for all the choices reset above.
    RefreshBudgetList();
}

// The tree pane.

void TbfrmBudgetConfirm::mnuShowUTClick(TObject*)
{
    pnlLeft->SetVisible(!pnlLeft->Visible());
    mnuShowUT->SetChecked(pnlLeft->Visible());
}

void TbfrmBudgetConfirm::mnuShowHistoryClick(TObject*)
{
    ShowHistory(!pnlHistory->Visible());
}

void TbfrmBudgetConfirm::ShowHistory(bool shown)
{
    // The pane needs the log table. Without it, or without a connection, the menu item is disabled
    // and the pane stays hidden whatever was asked.
    bool offered = false;
    try {
        offered = FStore && FStore->HasLog(FContext.Connection());
    } catch (const Exception&) {
        // no connection: nothing to show
    }
    mnuShowHistory->SetEnabled(offered);
    shown = shown && offered;
    Splitter3->SetVisible(shown);
    pnlHistory->SetVisible(shown);
    mnuShowHistory->SetChecked(shown);
    ngdHistory->ClearRows();
    if (shown)
        ReadHistory();
}

void TbfrmBudgetConfirm::ngdBudgetSelectRow(TObject*)
{
    // Emptied at once, so the old row's history does not stand beside the new selection while the
    // timer waits. Moving quickly through the list thus reads the history just for the row where
    // the user stops.
    ngdHistory->ClearRows();
    if (pnlHistory->Visible())
        tmrHistory->SetEnabled(true); // starts the rest afresh
}

void TbfrmBudgetConfirm::tmrHistoryTimer(TObject*)
{
    if (FListing)
        return; // the list holds the connection: read at a later tick
    // One read per selection; the next selected row starts the timer again.
    tmrHistory->SetEnabled(false);
    ReadHistory();
}

void TbfrmBudgetConfirm::ReadHistory()
{
    ngdHistory->ClearRows();
    const int row = ngdBudget->SelectedRow();
    // Totals and subtotal rows stand for no single listed row, so they have no history.
    if (!pnlHistory->Visible() || !FListed || !FStore || row < 0 || IsTotalsRow(row) || ngdBudget->IsSubtotalRow(row))
        return;
    const TBudgetSelection selected = FListed->Selection({ngdBudget->AddedRow(row)});
    if (selected.Rows.empty())
        return;
    // Declared outside the try block so that the handler can log the statement that failed. It is
    // still empty when the connection itself could not be had.
    TBudgetSql query;
    try {
        TAdoConn* connection = FContext.Connection();
        query = HistoryQuery(FContext.Dialect(), selected, FStore->HasReason(connection));
        IPtr<IARQuery> rows;
        OpenSql(connection, query.Text, query.Params, rows);
        FillHistory(*ngdHistory, *rows->GetDataSet());
    } catch (const std::exception& failure) {
        LogStatementError("ReadHistory", query.Text, query.Params, std::current_exception());
        // Goes to the strip and not to a box, as merely moving through the list can cause it.
        MessageStrip->SetText(SHistoryReadFailed + std::string(failure.what()));
    }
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

void TbfrmBudgetConfirm::Splitter1DblClick(TObject*)
{
    const int borders = pnlLeft->Width() - trvList->Width();
    // Wide enough for the longest node, but not below the designed width; the limit of half the
    // window is applied last and wins. A widest node of 300 with borders of 20 asks for 320, and a
    // window 600 wide allows 300.
    const int fitted = std::max(trvList->WidestNodeWidth() + borders, LeftPaneLaidOutWidth);
    pnlLeft->SetWidth(std::min(fitted, ClientWidth() / 2));
    Splitter1Moved(this);
}

// Tick all and none.

void TbfrmBudgetConfirm::pmuAllClick(TObject*)
{
    if (FListing)
        return;
    {
        // The inner block closes the grid update before ShowTickedSum counts, so one recount
        // serves all the rows.
        TGridUpdate update(*ngdBudget);
        for (int row = 0; row < ngdBudget->RowCount(); ++row)
            if (!ngdBudget->IsSubtotalRow(row))
                ngdBudget->SetCells(0, row, "True");
    }
    ShowTickedSum();
}

void TbfrmBudgetConfirm::pmuClearClick(TObject*)
{
    if (FListing)
        return;
    {
        TGridUpdate update(*ngdBudget);
        for (int row = 0; row < ngdBudget->RowCount(); ++row)
            if (!ngdBudget->IsSubtotalRow(row))
                ngdBudget->SetCells(0, row, "false");
    }
    ShowTickedSum();
}

void TbfrmBudgetConfirm::pmuCopyClick(TObject*)
{
    const std::string text = SelectedRowsText(*ngdBudget);
    // With no row selected the text is empty, and the clipboard keeps what it had.
    if (!text.empty())
        SetClipboardText(text);
}

void TbfrmBudgetConfirm::tbtnColseClick(TObject*)
{
    // Leads to FormClose, where the view is kept and the grid manager released.
    Close();
}
