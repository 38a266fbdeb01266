// The components of the budget confirmation window and their settings.
#include "forms/bwnBudgetConfirm.h"

#include "forms/BudgetHistory.h"
#include "forms/BudgetIcons.h"
#include "forms/BudgetWindowMemory.h"
#include "forms/gunBudget.h"

#include "controls/untDynamicTree.h"
#include "platform/core/StringList.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/NewComponent.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/ShortCutKey.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/Timer.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

namespace {

// The owner, given at creation, and the bar, set as parent, are separate: the owner holds the
// button as a component, the bar shows it. The parent is set last, so the button enters the bar
// with its text, picture and visibility in place.
TToolButton* NewButton(TComponent* owner, TToolBar* bar, const char* name, const char* caption, const char* hint,
                       int image, bool visible)
{
    auto* button = NewComponent<TToolButton>(owner, name);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetImageIndex(image);
    button->SetVisible(visible);
    button->SetParent(bar);
    return button;
}

// Items join their parent in the order of the calls, so the order of the calls is the order of the
// menu. A shortCut of 0 gives no key, an image of -1 no picture, and the caption "-" makes a
// separator line.
TMenuItem* NewItem(TComponent* owner, TMenuItem* parent, const char* name, const char* caption, TShortCut shortCut,
                   int image, bool visible)
{
    auto* item = NewComponent<TMenuItem>(owner, name);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    item->SetImageIndex(image);
    item->SetVisible(visible);
    parent->Add(item);
    return item;
}

// The form is both the owner of the key and the control it works on. What the key does is set
// later, in BindEvents.
TShortCutKey* NewShortCutKey(TControl* form, const char* name, TShortCut shortCut)
{
    auto* key = NewComponent<TShortCutKey>(form, name);
    key->SetShortCut(shortCut);
    key->SetControl(form);
    return key;
}

} // namespace

// The order of the steps matters. The image lists come first because CreateCommands and
// CreateLeftPane hand them to the tool bar, the menu and the tree. BindEvents comes last because
// it dereferences the controls made before it and walks FLayoutChoices, which CreateLeftPane
// fills. Until then no handler of this class is attached, so the initial checks and selections set
// on the way cannot run one on a half-built window.
TbfrmBudgetConfirm::TbfrmBudgetConfirm(TComponent* owner)
    : TfrmBsTrvTC(owner), FMemory(std::make_unique<TBudgetWindowMemory>())
{
    SetName("bfrmBudgetConfirm");
    SetLeft(433);
    SetTop(228);
    SetWidth(650);
    SetHeight(510);
    SetCaption("预算指标确认");

    ImageList1 = NewComponent<TImageList>(this, "ImageList1");
    FillUnitImages(ImageList1);
    ImageList2 = NewComponent<TImageList>(this, "ImageList2");
    FillCommandImages(ImageList2);

    CreateCommands();
    CreateLeftPane();
    CreateRightPane();

    DytDept = NewComponent<TDynamicTree>(this, "DytDept");
    DytDept->SetTreeView(trvList);
    DytDept->SetLoadAll(true);
    DytDept->SetAutoExpandKind(aekFirstLeaf);
    DytDept->SyncDataLoad = true;
    // A unit without children shows the same picture whether selected or not; a node with children
    // changes from the closed to the open folder when selected. The indexes are positions in
    // ImageList1, so they hold only as long as FillUnitImages adds its pictures in that order.
    DytDept->OnAfterAddNode = [](TObject*, TFields*, TTreeNode* node, TItemInfo* item) {
        node->ImageIndex = item->IsLeaf ? uiUnit : uiFolder;
        node->SelectedIndex = item->IsLeaf ? uiUnit : uiFolderOpen;
    };
    // A failed load of the tree is handed to FReadFailures with its message instead of being dealt
    // with here.
    DytDept->OnLoadError = [this](TObject*, const std::string& message) { FReadFailures.Report(message); };

    BindEvents();
}

// The tool bar, the main menu and its two submenus are used here without being created, so they
// must exist before the constructor's body runs. Most commands appear twice, as a button and as a
// menu item, and BindEvents gives both the same handler; a change to a command's picture or
// visibility has to be made on both.
void TbfrmBudgetConfirm::CreateCommands()
{
    tblChildMain->SetButtonHeight(35);
    tblChildMain->SetButtonWidth(43);
    tblChildMain->SetImages(ImageList2);
    tblChildMain->SetShowHint(true);
    tbtnConfirm = NewButton(this, tblChildMain, "tbtnConfirm", " 确认 ", "", biConfirm, true);
    tbtnCancel = NewButton(this, tblChildMain, "tbtnCancel", " 撤销 ", "", biCancel, true);
    // Edit and delete start hidden here and again as mnuMod and mnuDel below. Hiding covers the
    // button only: a double click in the budget grid leads to the same edit handler.
    tbtnMod = NewButton(this, tblChildMain, "tbtnMod", " 修改 ", "修改", biEdit, false);
    tbtnDel = NewButton(this, tblChildMain, "tbtnDel", " 删除 ", "删除", biDelete, false);
    ToolButton4 = NewComponent<TToolButton>(this, "ToolButton4");
    ToolButton4->SetStyle(tbsSeparator);
    ToolButton4->SetWidth(8);
    ToolButton4->SetParent(tblChildMain);
    tbtnColse = NewButton(this, tblChildMain, "tbtnColse", " 退出 ", "退出", biExit, true);
    ToolButton5 = NewComponent<TToolButton>(this, "ToolButton5");
    ToolButton5->SetStyle(tbsSeparator);
    ToolButton5->SetWidth(8);
    ToolButton5->SetParent(tblChildMain);
    tbtnExport = NewButton(this, tblChildMain, "tbtnExport", " 导出 ", "导出", biExport, true);
    tbtnPrint = NewButton(this, tblChildMain, "tbtnPrint", " 打印 ", "打印", biPrint, true);
    tbtnRevert = NewButton(this, tblChildMain, "tbtnRevert", " 还原 ", "还原", biRevert, true);

    mnuChildMain->SetImages(ImageList2);
    mnuShowUT = NewItem(this, mitemOption, "mnuShowUT", "显示/关闭单位树", 0, -1, true);
    // Checked from the start, since the tree pane is laid out visible.
    mnuShowUT->SetChecked(true);
    mnuShowHistory = NewItem(this, mitemOption, "mnuShowHistory", "显示操作记录", 0, -1, true);
    N1 = NewItem(this, mitemOption, "N1", "-", 0, -1, true);
    mnuClearFilter = NewItem(this, mitemOption, "mnuClearFilter", "清除筛选", 0, -1, true);
    mnuDefaultView = NewItem(this, mitemOption, "mnuDefaultView", "恢复默认视图", 0, -1, true);
    mnuColse = NewItem(this, mitemOption, "mnuColse", "退出", 0, biExit, true);
    mnuCheck = NewItem(this, mitemDataVind, "mnuCheck", "确认", ShortCut('A', ssCtrl), biConfirm, true);
    mnuCancel = NewItem(this, mitemDataVind, "mnuCancel", "撤销", ShortCut('C', ssCtrl), biCancel, true);
    // The two items only display their keys; scutConfirm and scutCancel below act on them. The
    // keys thus run scutConfirmExecute and scutCancelExecute, not the click handlers of the items.
    // If the items answered the keys as well, one key press would have two takers.
    mnuCheck->SetShortCutShownOnly(true);
    mnuCancel->SetShortCutShownOnly(true);
    scutConfirm = NewShortCutKey(this, "scutConfirm", ShortCut('A', ssCtrl));
    scutCancel = NewShortCutKey(this, "scutCancel", ShortCut('C', ssCtrl));
    // Ctrl+C is taken by withdraw in this window, so copying is on Ctrl+Insert.
    scutCopy = NewShortCutKey(this, "scutCopy", ShortCut(VK_INSERT, ssCtrl));
    // Unlike confirm and withdraw, these two have no TShortCutKey beside them: Ctrl+E and Ctrl+D
    // belong to the menu items themselves.
    mnuMod = NewItem(this, mitemDataVind, "mnuMod", "修改", ShortCut('E', ssCtrl), biEdit, false);
    mnuDel = NewItem(this, mitemDataVind, "mnuDel", "删除", ShortCut('D', ssCtrl), biDelete, false);
    N6 = NewItem(this, mitemDataVind, "N6", "-", 0, -1, true);
    mnuExport = NewItem(this, mitemDataVind, "mnuExport", "导出", 0, biExport, true);
    mnuPrint = NewItem(this, mitemDataVind, "mnuPrint", "打印", 0, biPrint, true);
    mnuRevert = NewItem(this, mitemDataVind, "mnuRevert", "还原", 0, biRevert, true);
}

void TbfrmBudgetConfirm::CreateLeftPane()
{
    pnlLeft->SetWidth(LeftPaneLaidOutWidth);

    // The height is the sum of what is stacked inside: 30 for the strip with the hide button, 65
    // for Panel2 and 41 for rgpShowEid make 136. Both inner controls are aligned to the bottom, so
    // a change to one height needs the same change here, or the strip on top shrinks or grows.
    Panel1 = NewControl<TPanel>(this, pnlLeft, "Panel1", 1, 1, 231, 136);
    Panel1->SetAlign(alTop);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption("");

    sbtnHindUT = NewControl<TSpeedButton>(this, Panel1, "sbtnHindUT", 204, 6, 21, 20);
    sbtnHindUT->SetFlat(true);
    // This is a copy of the button's font; the changes take effect only when SetFont hands it
    // back. A negative Height gives the character height without the leading, here 16 pixels.
    TFont bold = sbtnHindUT->Font();
    bold.Height = -16;
    bold.Style = fsBold;
    sbtnHindUT->SetFont(bold);
    sbtnHindUT->SetGlyph(siArrowLeft);

    Panel2 = NewControl<TPanel>(this, Panel1, "Panel2", 0, 30, 231, 65);
    Panel2->SetAlign(alBottom);
    Panel2->SetBevelInner(bvLowered);
    Panel2->SetCaption("");
    Label2 = NewControl<TLabel>(this, Panel2, "Label2", 12, 13, 48, 12);
    Label2->SetCaption("指标类型");
    cobBType = NewControl<TComboBox>(this, Panel2, "cobBType", 66, 9, 135, 20);
    // The user can pick an entry but not type one. The entries are not added here.
    cobBType->SetStyle(csDropDownList);
    rbtnSum = NewControl<TRadioButton>(this, Panel2, "rbtnSum", 20, 40, 60, 17);
    rbtnSum->SetCaption("汇总");
    rbtnSum->SetChecked(true);
    rbtnDetail = NewControl<TRadioButton>(this, Panel2, "rbtnDetail", 108, 40, 60, 17);
    rbtnDetail->SetCaption("明细");
    // Pairs each layout button with a function from office mode to its layout; the summary has no
    // office variant, so its lambda ignores the argument. The return type must be spelled out:
    // without it the lambda would return a copy of the layout, and a reference taken from that
    // would dangle. BindEvents takes the buttons from this list, so a further layout needs its
    // button and an entry here.
    FLayoutChoices = {{rbtnSum, [](bool) -> const TBudgetLayout& { return SummaryLayout(); }},
                      {rbtnDetail, DetailLayout}};

    rgpShowEid = NewControl<TRadioGroup>(this, Panel1, "rgpShowEid", 0, 95, 231, 41);
    rgpShowEid->SetAlign(alBottom);
    rgpShowEid->SetCaption("");
    rgpShowEid->SetColumns(2);
    rgpShowEid->Items()->Add("显示代录单位");
    rgpShowEid->Items()->Add("显示全部单位");
    // Set after the two items are added, since index 0 exists only then.
    rgpShowEid->SetItemIndex(0);

    trvList->ReadOnly = true;
    // Keeps the chosen unit marked in the tree while the focus is in the grid or another control.
    trvList->HideSelection = false;
    trvList->Images = ImageList1;
}

void TbfrmBudgetConfirm::CreateRightPane()
{
    // The upper panel takes the whole pane, because the lower panel and its splitter are hidden at
    // the end of this method.
    pnlBTop->SetAlign(alClient);
    pnlTopMessage->SetAlign(alTop);
    pnlTopMessage->SetTop(0);
    pnlTopMessage->SetHeight(33);
    pnlTopMessage->SetBevelInner(bvLowered);
    rbtnNO = NewControl<TRadioButton>(this, pnlTopMessage, "rbtnNO", 16, 8, 70, 17);
    rbtnNO->SetCaption("未确认");
    rbtnNO->SetChecked(true);
    rbtnOK = NewControl<TRadioButton>(this, pnlTopMessage, "rbtnOK", 100, 8, 70, 17);
    rbtnOK->SetCaption("已确认");
    // The reason field and the search field below both start at 190, so they would overlap if
    // shown together. The reason starts hidden; whoever shows it has to move or hide the search
    // field.
    edtReason = NewControl<TEdit>(this, pnlTopMessage, "edtReason", 190, 6, 170, 21);
    edtReason->SetPlaceholderText("撤销原因（可选）");
    edtReason->SetMaxLength(200);
    edtReason->SetVisible(false);
    edtFind = NewControl<TEdit>(this, pnlTopMessage, "edtFind", 190, 6, 220, 21);
    edtFind->SetPlaceholderText("查找：编码、名称、文号");
    // The row is placed by hand: the search field ends at 410, the label runs from 426 to 462, and
    // the combo box begins right there. A longer caption needs the combo box moved too.
    lblSubtotal = NewControl<TLabel>(this, pnlTopMessage, "lblSubtotal", 426, 10, 36, 12);
    lblSubtotal->SetCaption("小计：");
    cobSubtotal = NewControl<TComboBox>(this, pnlTopMessage, "cobSubtotal", 462, 6, 100, 20);
    cobSubtotal->SetStyle(csDropDownList);

    pmenu = NewComponent<TPopupMenu>(this, "pmenu");
    pmuAll = NewItem(this, pmenu->Items(), "pmuAll", "全选", 0, -1, true);
    pmuClear = NewItem(this, pmenu->Items(), "pmuClear", "全清", 0, -1, true);
    pmuCopy = NewItem(this, pmenu->Items(), "pmuCopy", "复制", ShortCut(VK_INSERT, ssCtrl), -1, true);
    // As with confirm and withdraw, the item only displays its key; scutCopy runs the same
    // handler, pmuCopyClick.
    pmuCopy->SetShortCutShownOnly(true);
    pmuClearFilter = NewItem(this, pmenu->Items(), "pmuClearFilter", "清除筛选", 0, -1, true);

    MessageStrip = NewControl<TMessageStrip>(this, pnlRightTop, "MessageStrip", 1, 1, 400, 24);
    MessageStrip->SetAlign(alTop);
    ngdBudget = NewControl<TNextGrid>(this, pnlRightTop, "ngdBudget", 1, 25, 400, 300);
    // The grid fills what the message strip above and the history pane below leave, so its own
    // bounds are only a start.
    ngdBudget->SetAlign(alClient);
    ngdBudget->SetPopupMenu(pmenu);

    pnlHistory = NewControl<TPanel>(this, pnlRightTop, "pnlHistory", 1, 330, 400, 160);
    pnlHistory->SetAlign(alBottom);
    pnlHistory->SetBevelOuter(bvNone);
    pnlHistory->SetCaption("");
    pnlHistory->SetVisible(false);
    Splitter3 = NewControl<TSplitter>(this, pnlRightTop, "Splitter3");
    Splitter3->SetAlign(alBottom);
    Splitter3->SetCursor(crVSplit);
    // The splitter and the history panel are both aligned to the bottom, and their tops decide how
    // they stack: 326 lies above the panel's 330, which puts the splitter between grid and
    // history. Below the panel it could not size it.
    Splitter3->SetBounds(1, 326, 400, 3);
    // Hidden together with pnlHistory; the two have to be shown and hidden as a pair, or a loose
    // splitter is left under the grid.
    Splitter3->SetVisible(false);
    ngdHistory = NewControl<TNextGrid>(this, pnlHistory, "ngdHistory", 0, 0, 400, 160);
    ngdHistory->SetAlign(alClient);
    // The columns are built once, here; FillHistory later replaces only the rows.
    BuildHistoryColumns(*ngdHistory);
    tmrHistory = NewComponent<TTimer>(this, "tmrHistory");
    tmrHistory->SetInterval(150);

    pnlBBotton->SetVisible(false);
    Splitter2->SetVisible(false);
}

// Each lambda captures the form and passes the sender on, so a handler shared by several controls
// can tell which one fired. A control made in the Create methods does nothing for the user until
// it is bound here.
void TbfrmBudgetConfirm::BindEvents()
{
    tbtnConfirm->OnClick = [this](TObject* sender) { tbtnConfirmClick(sender); };
    tbtnCancel->OnClick = [this](TObject* sender) { tbtnCancelClick(sender); };
    tbtnMod->OnClick = [this](TObject* sender) { tbtnModClick(sender); };
    tbtnDel->OnClick = [this](TObject* sender) { tbtnDelClick(sender); };
    tbtnColse->OnClick = [this](TObject* sender) { tbtnColseClick(sender); };
    mnuShowUT->OnClick = [this](TObject* sender) { mnuShowUTClick(sender); };
    mnuShowHistory->OnClick = [this](TObject* sender) { mnuShowHistoryClick(sender); };
    ngdBudget->OnSelectRow = [this](TObject* sender) { ngdBudgetSelectRow(sender); };
    tmrHistory->OnTimer = [this](TObject* sender) { tmrHistoryTimer(sender); };
    mnuColse->OnClick = [this](TObject* sender) { tbtnColseClick(sender); };
    tbtnExport->OnClick = [this](TObject* sender) { tbtnExportClick(sender); };
    mnuExport->OnClick = [this](TObject* sender) { tbtnExportClick(sender); };
    tbtnPrint->OnClick = [this](TObject* sender) { tbtnPrintClick(sender); };
    mnuPrint->OnClick = [this](TObject* sender) { tbtnPrintClick(sender); };
    tbtnRevert->OnClick = [this](TObject* sender) { tbtnRevertClick(sender); };
    mnuRevert->OnClick = [this](TObject* sender) { tbtnRevertClick(sender); };
    // The menu's confirm and withdraw do what the tool buttons do.
    mnuCheck->OnClick = [this](TObject* sender) { tbtnConfirmClick(sender); };
    mnuCancel->OnClick = [this](TObject* sender) { tbtnCancelClick(sender); };
    mnuMod->OnClick = [this](TObject* sender) { tbtnModClick(sender); };
    mnuDel->OnClick = [this](TObject* sender) { tbtnDelClick(sender); };
    sbtnHindUT->OnClick = [this](TObject* sender) { sbtnHindUTClick(sender); };
    cobBType->OnChange = [this](TObject* sender) { cobBTypeChange(sender); };
    // The layout buttons and the two status buttons share rbtnNOClick, so that handler cannot take
    // a click to mean a change of status alone.
    for (const TLayoutChoice& choice : FLayoutChoices)
        choice.Button->OnClick = [this](TObject* sender) { rbtnNOClick(sender); };
    for (TRadioButton* button : {rbtnNO, rbtnOK})
        button->OnClick = [this](TObject* sender) { rbtnNOClick(sender); };
    rgpShowEid->OnClick = [this](TObject* sender) { rgpShowEidClick(sender); };
    trvList->OnChange = [this](TObject* sender, TTreeNode* node) { trvListChange(sender, node); };
    Splitter1->OnMoved = [this](TObject* sender) { Splitter1Moved(sender); };
    Splitter1->OnDblClick = [this](TObject* sender) { Splitter1DblClick(sender); };
    ngdBudget->OnDblClick = [this](TObject* sender) { tbtnModClick(sender); };
    pmuAll->OnClick = [this](TObject* sender) { pmuAllClick(sender); };
    pmuClear->OnClick = [this](TObject* sender) { pmuClearClick(sender); };
    edtFind->OnChange = [this](TObject* sender) { edtFindChange(sender); };
    cobSubtotal->OnChange = [this](TObject* sender) { cobSubtotalChange(sender); };
    for (TMenuItem* item : {mnuClearFilter, pmuClearFilter})
        item->OnClick = [this](TObject* sender) { mnuClearFilterClick(sender); };
    mnuDefaultView->OnClick = [this](TObject* sender) { mnuDefaultViewClick(sender); };
    ngdBudget->OnShownRowsChange = [this](TObject*) { ShownRowsChanged(); };
    pmuCopy->OnClick = [this](TObject* sender) { pmuCopyClick(sender); };
    // Confirm and withdraw by key have handlers of their own, apart from the click handlers,
    // whereas the copy key goes straight to the menu's handler.
    scutConfirm->OnExecute = [this](TObject* sender) { scutConfirmExecute(sender); };
    scutCancel->OnExecute = [this](TObject* sender) { scutCancelExecute(sender); };
    scutCopy->OnExecute = [this](TObject* sender) { pmuCopyClick(sender); };
    // Closing is refused while a write is running, so the form is not closed under it. FWriting
    // must therefore be reset on every way out of a write, failures included, or the window can no
    // longer be closed.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !FWriting; };
    // The edited column is ignored: an edit in whichever column is reported as a change of that
    // row's tick.
    ngdBudget->OnAfterEdit = [this](TObject*, int, int row) { TickChanged(row); };
}
