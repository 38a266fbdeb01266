/*
 * Builds the common shell of an MDI child in code: a main menu with two top items, and a cool bar
 * whose single band hosts the tool bar. The constructor also makes the form a maximised, visible
 * child. Its OnClose handler calls the virtual FormClose, so an override in a derived window is
 * the one that runs.
 */
#include "forms/wnBsCld.h"

#include "platform/ui/CoolBar.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NewComponent.h"
#include "platform/ui/ToolBar.h"

T_CLASS_IMPL(TfrmBsCld)

namespace {
// The form owns the item; the menu's root item only becomes its parent. Under VCL menu merging,
// items of an equal group index replace the frame's, so index 1 places these beside items of group
// 0.
TMenuItem* NewTopItem(TfrmBsCld* form, TMainMenu* menu, const char* name, const char* caption)
{
    auto* item = NewComponent<TMenuItem>(form, name);
    item->SetCaption(caption);
    item->SetGroupIndex(1);
    menu->Items()->Add(item);
    return item;
}
} // namespace

TfrmBsCld::TfrmBsCld(TComponent* owner) : TfrmBase(owner)
{
    SetName("frmBsCld");
    SetLeft(395);
    SetTop(451);
    SetCaption("frmBsCld");
    SetFormStyle(fsMDIChild);
    OldCreateOrder = true;
    SetPosition(poDefault);
    SetWindowState(wsMaximized);

    mnuChildMain = NewComponent<TMainMenu>(this, "mnuChildMain");
    mitemOption = NewTopItem(this, mnuChildMain, "mitemOption", "辅助功能(&S)");
    mitemDataVind = NewTopItem(this, mnuChildMain, "mitemDataVind", "数据操作(&P)");

    ctblChild = NewControl<TCoolBar>(this, this, "ctblChild", 0, 0, 535, 39);
    ctblChild->SetAutoSize(true);

    tblChildMain = NewComponent<TToolBar>(this, "tblChildMain");
    tblChildMain->SetBounds(9, 0, 518, 35);
    tblChildMain->SetAutoSize(true);
    tblChildMain->DockSite = true;
    tblChildMain->EdgeInner = esNone;
    tblChildMain->EdgeOuter = esNone;
    tblChildMain->SetFlat(true);
    tblChildMain->SetShowCaptions(true);
    tblChildMain->SetTabOrder(0);

    TCoolBand* band = ctblChild->AddBand();
    band->SetControl(tblChildMain);
    band->ImageIndex = -1;
    band->SetMinHeight(35);
    band->SetWidth(531);

    SetMenu(mnuChildMain);
    SetVisible(true);
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

void TfrmBsCld::FormCreate(TObject* sender)
{
    // Only a form that carries fsCreatedMDIChild loses fsVisible here, before the base handler
    // runs.
    if (FormState() & fsCreatedMDIChild)
        ExcludeState(fsVisible);
    TfrmBase::FormCreate(sender);
    // Set after the base handler, so false stands whatever that handler stored.
    ShowModally = false;
}

void TfrmBsCld::FormClose(TObject*, TCloseAction& action)
{
    action = caFree;
}
