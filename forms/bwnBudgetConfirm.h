#pragma once
// The budget indicator confirmation window: the unit tree and the filters on
// the left, the budget list on the right; ticked rows are confirmed, withdrawn
// or deleted in BusiBudget.

#include "forms/BudgetContext.h"
#include "forms/BudgetLayout.h"
#include "forms/BudgetListedRows.h"
#include "forms/BudgetMessages.h"
#include "forms/BudgetSheetFacts.h"
#include "forms/BudgetStore.h"
#include "forms/BudgetWindowMemory.h"
#include "forms/BudgetWriteReport.h"
#include "forms/KnownUnit.h"
#include "forms/TickedSum.h"
#include "forms/wnBsTrvTC.h"

#include "platform/ui/FocusChain.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TBudgetManage;
class TComboBox;
class TDynamicTree;
class TEdit;
class TImageList;
class TLabel;
class TMessageStrip;
class TNextGrid;
class TNextGridManager;
class TPopupMenu;
class TRadioButton;
class TRadioGroup;
class TShortCutKey;
class TSpeedButton;
class TSplitter;
class TTimer;
class TToolButton;
class TTreeNode;

class TbfrmBudgetConfirm : public TfrmBsTrvTC {
    T_CLASS(TbfrmBudgetConfirm, TfrmBsTrvTC)
public:
    explicit TbfrmBudgetConfirm(TComponent* owner);
    // Frees what closing would have freed when the window goes without closing.
    ~TbfrmBudgetConfirm() override;

    TImageList* ImageList1;
    TImageList* ImageList2;
    TToolButton* tbtnConfirm;
    TToolButton* tbtnCancel;
    TToolButton* tbtnMod;
    TToolButton* tbtnDel;
    TToolButton* ToolButton4;
    TToolButton* tbtnColse;
    TToolButton* ToolButton5;
    TToolButton* tbtnExport;
    TToolButton* tbtnPrint;
    TToolButton* tbtnRevert; // sets back what this window's latest confirm or withdraw changed
    TMenuItem* mnuShowUT;
    TMenuItem* mnuShowHistory; // shows and hides pnlHistory
    TMenuItem* N1;
    TMenuItem* mnuColse;
    TMenuItem* mnuCheck;
    TMenuItem* mnuCancel;
    TMenuItem* mnuMod;
    TMenuItem* mnuDel;
    TMenuItem* N6;
    TMenuItem* mnuExport;
    TMenuItem* mnuPrint;
    TMenuItem* mnuRevert;
    TPanel* Panel1;
    TSpeedButton* sbtnHindUT;
    TPanel* Panel2;
    TLabel* Label2;
    TComboBox* cobBType;
    TRadioButton* rbtnSum;
    TRadioButton* rbtnDetail;
    TRadioGroup* rgpShowEid;
    TRadioButton* rbtnNO;
    TRadioButton* rbtnOK;
    // The withdraw's reason for its audit rows; shown while 已确认 is on and the audit table has the column.
    TEdit* edtReason;
    TEdit* edtFind;      // the search box: the list shows the rows that contain its text
    TLabel* lblSubtotal; // "小计："
    TComboBox* cobSubtotal;
    TMenuItem* mnuClearFilter;
    TMenuItem* mnuDefaultView; // forgets the kept view and shows the first open's
    TMenuItem* pmuClearFilter;
    TMessageStrip* MessageStrip; // above the list: what the last write did, progress of a long one
    TNextGrid* ngdBudget;
    // Below the list: the audit rows of the selected row, read when the selection rests.
    TSplitter* Splitter3;
    TPanel* pnlHistory;
    TNextGrid* ngdHistory;
    TTimer* tmrHistory;
    TPopupMenu* pmenu;
    TMenuItem* pmuAll;
    TMenuItem* pmuClear;
    TMenuItem* pmuCopy;
    // The keys of mnuCheck and mnuCancel (Ctrl+A, Ctrl+C) ask before they write;
    // Ctrl+Insert copies like pmuCopy.
    TShortCutKey* scutConfirm;
    TShortCutKey* scutCancel;
    TShortCutKey* scutCopy;
    TDynamicTree* DytDept;

    // Event handlers.
    void FormCreate(TObject* sender) override;
    void FormShow(TObject* sender) override;
    void FormClose(TObject* sender, TCloseAction& action) override;
    void cobBTypeChange(TObject* sender);
    void rbtnNOClick(TObject* sender);
    void tbtnConfirmClick(TObject* sender);
    void tbtnCancelClick(TObject* sender);
    void tbtnDelClick(TObject* sender);
    void tbtnModClick(TObject* sender);
    void trvListChange(TObject* sender, TTreeNode* node);
    void rgpShowEidClick(TObject* sender);
    void mnuShowUTClick(TObject* sender);
    void mnuShowHistoryClick(TObject* sender);
    void ngdBudgetSelectRow(TObject* sender);
    void tmrHistoryTimer(TObject* sender);
    void sbtnHindUTClick(TObject* sender);
    void Splitter1Moved(TObject* sender);
    // Fits the tree pane to the widest node in sight: never narrower than its
    // filters are laid out, at most half the window.
    void Splitter1DblClick(TObject* sender);
    void pmuAllClick(TObject* sender);
    void pmuClearClick(TObject* sender);
    // The selected row's shown cells to the clipboard, tab-separated.
    void pmuCopyClick(TObject* sender);
    void scutConfirmExecute(TObject* sender);
    void scutCancelExecute(TObject* sender);
    void tbtnColseClick(TObject* sender);
    // Save the list as shown to .xlsx or .csv; print it as a sheet to sign, or to PDF.
    void tbtnExportClick(TObject* sender);
    void tbtnPrintClick(TObject* sender);
    // After a question naming the count, sets the rows of the latest confirm or withdraw back.
    void tbtnRevertClick(TObject* sender);
    // The list shows what the search box, the column filters and the subtotal choice leave.
    void edtFindChange(TObject* sender);
    void cobSubtotalChange(TObject* sender);
    void mnuClearFilterClick(TObject* sender);
    void mnuDefaultViewClick(TObject* sender);

    // The unit code prefix of the list.
    const std::string& DeptPrefix() const { return FDeptPrefix; }
    // The budget type code of the list.
    const std::string& BType() const { return FBType; }
    TBudgetManage* BudgetManage() const { return FBudgetManage.get(); }
    // The grid manager of the budget list; replaced by every refresh, freed when the window closes.
    TNextGridManager* GridManager() const { return FGridManager.get(); }
    // The layout the list is shown in: the one the radio buttons chose at the latest refresh.
    const TBudgetLayout& Layout() const { return *FLayout; }
    // The host values read when the window was created.
    const TBudgetContext& Context() const { return FContext; }
    // The current unit is not known to be a unit of pubdept: no list, nothing to confirm.
    bool ScopeClosed() const { return FUnit.Found != TUnitFound::Yes; }
    // What the window keeps for its user between runs.
    TBudgetWindowMemory& Memory() { return *FMemory; }

    // Lists again; the rows arrive in slices, the list is complete at ListComplete.
    void RefreshBudgetList();
    void InitGridColumns();
    void InitDeptTree();
    void SetRowsStatus(const std::string& status);
    // 1 when every ticked row was deleted, 0 otherwise.
    int DeleteTickedRows();
    void UpdateButtons();

protected:
    // The host frees the window's connection: the next read or write asks for "Def" again.
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The tree pane's width as laid out, which its filters need.
    static constexpr int LeftPaneLaidOutWidth = 233;
    void CreateCommands();
    void CreateLeftPane();
    void CreateRightPane();
    void BindEvents();
    void ReleaseGridManager();
    // Whether the current unit is a unit of pubdept, looked up again when it
    // could not be read; says so once when it is not, each time it cannot be read.
    bool UnitConfirmed();
    // The grid row's "chk" cell reads exactly "True".
    bool RowTicked(int row) const;
    bool AnyRowTicked() const;
    // The totals row: its key cells hold no budget keys.
    bool IsTotalsRow(int row) const;
    std::string CellText(int row, const std::string& name) const;
    // The nothing-ticked prompt of confirm and withdraw.
    void ConfirmTicked(const std::string& status);
    // The same after a question naming the ticked rows and their sums.
    void AskConfirmTicked(const std::string& status);
    // The filter of the window's choices now.
    TBudgetFilter CurrentFilter() const;
    // The ticked rows among those shown, as the list read them.
    TBudgetSelection TickedSelection() const;
    // Runs one write of the store over the selection with the hourglass and
    // the progress; the list is refreshed afterwards whatever the outcome,
    // with the rows of the selection not saved ticked again (KeepTicks).
    TBudgetWriteResult RunWrite(const TBudgetSelection& selection,
                                const std::function<TBudgetWriteResult(TAdoConn*, const TBudgetProgress&)>& write);
    // The rows to tick again after the write: every one when it saved nothing, the left-out ones after a partial save.
    void KeepTicks(const TBudgetSelection& selection, const TBudgetWriteResult& result);
    // At the end of a list read to its end: ticks the kept rows it lists, when
    // it has their layout and filter; any such list drops them.
    void TickAgain();
    // The write's message, then a failure of the list read after it in the strip.
    void TellWrite(const TBudgetWriteMessage& message);
    // The message strip tells the count and sums of the ticked rows, counted
    // afresh, or after one row's tick changed (row -1: any number of rows).
    void ShowTickedSum();
    void TickChanged(int row);
    // The latest list was read, or is being read, in the current layout, with that filter.
    bool ListedWith(const TBudgetFilter& filter) const;
    // A block of the list's rows was appended: the strip counts the rows read.
    void RowsAppended(int rows);
    // The list is complete (error empty) or stopped by a read error: the
    // totals, the first selection, the counts and the buttons.
    void ListComplete(const std::string& error);
    // The list is complete, or empty: export, print and 全选/全清 may run.
    bool ListWhole() const;
    // Reads the list again after another statement stopped its rows.
    void Relist();
    // Stops the list still arriving; what arrived stays, nothing is complete.
    void CancelListing();
    // What the export title and the printed sheet say of the list.
    TBudgetSheetFacts SheetFacts() const;
    // The subtotal choices of the current layout, and the grid's subtotal rows after the choice.
    void FillSubtotalCombo();
    void ApplySubtotals();
    // The pinned totals and the strip follow the rows shown.
    void ShownRowsChanged();
    // Shows edtReason where it applies, and the line's controls after the status choice side by side.
    void ShowReasonField();
    // The choices of a kept view (or the first open's), taken without listing.
    void TakeView(const TBudgetView& view);
    // The view the window shows now.
    TBudgetView CurrentView() const;
    // Selects the tree's node of that unit code (the top node for an empty
    // code); the tree's first selection stays when it shows none.
    void SelectUnit(const std::string& code);
    // The strip's line about the list: the ticked sums, and the kept filters
    // while they are the ones restored.
    std::string ListLine();
    // Shows or hides the history pane; it is offered only with an audit table.
    void ShowHistory(bool shown);
    // The history of the selected row into ngdHistory; empty for no row or the totals row.
    void ReadHistory();

    TUnitLookup FUnit; // the current unit, looked up at creation
    bool FUnitReported = false;
    TReadFailures FReadFailures;
    TBudgetContext FContext; // read at creation
    std::string FDeptPrefix;
    std::string FBType;
    // The layouts the radio buttons choose, each with its button; the checked one is shown.
    struct TLayoutChoice {
        TRadioButton* Button;
        const TBudgetLayout& (*Layout)(bool officeMode);
    };
    std::vector<TLayoutChoice> FLayoutChoices;
    const TBudgetLayout* FLayout = &SummaryLayout();
    std::unique_ptr<TBudgetManage, TFree> FBudgetManage;
    std::unique_ptr<TBudgetStore> FStore; // every write of the window
    std::unique_ptr<TNextGridManager, TFree> FGridManager;
    std::unique_ptr<TBudgetListedRows> FListed; // the rows of the latest list as read
    TTickedSum FTickedSum;
    bool FListRead = false; // the latest list was read to its end
    bool FWriting = false;         // a write is running: no second one, no closing
    bool FListing = false;         // the list is still arriving: the history, ticks and writes wait
    bool FStripHoldsResult = false; // the strip tells a write's or an export's result until the next change
    TBudgetWriteResult FLastWrite; // of the latest DeleteTickedRows
    TBudgetSelection FTickAgain;   // the rows a write did not save, ticked again by the next whole list
    std::string FRefreshFailure;   // of the list read after the latest write, until told
    std::unique_ptr<TBudgetWindowMemory> FMemory;
    std::unique_ptr<TKeyCommand> FRefreshKey; // F5 lists again
    std::unique_ptr<TTimer, TFree> FRelist;   // lists again from the event loop
    bool FListHeld = false;        // the filter handlers take their choice without listing
    std::optional<std::string> FFirstPrefix; // the unit prefix the tree's latest first selection gave
    bool FFiltersToRestore = false; // the next columns built get the kept column filters
    std::string FRestoredFilters;  // how the restored filters read (ListFilterText)
};

// Registers the window class with the module's class registry.
void RegisterBudgetConfirm();
