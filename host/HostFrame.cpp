/*
 * Builds the frame and its menu and passes the commands on: opening goes to the OnOpenWindow
 * callback, quitting goes through Close and so to FrameClose. The placement makes a round trip
 * through the user settings file, restored in the constructor and saved on closing under the same
 * section.
 */
#include "host/HostFrame.h"

#include "platform/core/UserSettings.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NewComponent.h"

T_CLASS_IMPL(THostFrame)

namespace {
TMenuItem* NewItem(TComponent* owner, TMenuItem* parent, const char* name, const char* caption)
{
    auto* item = NewComponent<TMenuItem>(owner, name);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
}
} // namespace

THostFrame::THostFrame(TComponent* owner, const TRect& desktop) : TForm(owner)
{
    SetName("frmHostMain");
    SetCaption("预算管理系统");
    // Gives the frame the desktop's bounds first, so it has a size of its own when no placement
    // can be restored and it is maximised.
    SetBounds(desktop.Left, desktop.Top, desktop.Width(), desktop.Height());
    if (!RestoreFormPlacement(*this, TUserSettings(SettingsFile), PlacementSection, desktop))
        SetWindowState(wsMaximized);
    SetFormStyle(fsMDIForm);
    OnClose = [this](TObject* sender, TCloseAction& action) { FrameClose(sender, action); };

    mnuMain = NewComponent<TMainMenu>(this, "mnuMain");
    mitemSystem = NewItem(this, mnuMain->Items(), "mitemSystem", "系统(&S)");
    mitemBudgetConfirm = NewItem(this, mitemSystem, "mitemBudgetConfirm", "预算指标确认");
    // As in VCL menus, the caption "-" makes a separator line.
    NewItem(this, mitemSystem, "mitemLine", "-");
    mitemQuit = NewItem(this, mitemSystem, "mitemQuit", "退出(&X)");
    mitemBudgetConfirm->OnClick = [this](TObject* sender) { BudgetConfirmClick(sender); };
    mitemQuit->OnClick = [this](TObject* sender) { QuitClick(sender); };
    SetMenu(mnuMain);
}

void THostFrame::BudgetConfirmClick(TObject*)
{
    // Calling an empty std::function would throw, so without a callback the command does nothing.
    if (OnOpenWindow)
        OnOpenWindow(BudgetWindowClass);
}

void THostFrame::QuitClick(TObject*)
{
    Close();
}

void THostFrame::FrameClose(TObject*, TCloseAction&)
{
    // Runs from the last child down, because a child that leaves the list while closing would
    // shift the later ones past a rising index.
    for (int i = MDIChildCount() - 1; i >= 0; --i)
        MDIChildren(i)->Close();
    TUserSettings settings(SettingsFile);
    SaveFormPlacement(*this, settings, PlacementSection);
    settings.Save();
}
