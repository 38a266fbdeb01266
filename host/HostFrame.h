#pragma once
// The host's main window: an MDI frame whose menu opens the budget window and
// quits. It opens maximised, or where the user last left it (kept per user);
// closing it closes its windows first.

#include "platform/ui/Form.h"

#include <functional>
#include <string>

class TMainMenu;
class TMenuItem;

class THostFrame : public TForm {
    T_CLASS(THostFrame, TForm)
public:
    // The class the menu command opens.
    static constexpr const char* BudgetWindowClass = "TbfrmBudgetConfirm";

    // desktop: where the frame may lie.
    THostFrame(TComponent* owner, const TRect& desktop);

    // Called by the open command with the class to open.
    std::function<void(const std::string& className)> OnOpenWindow;

    TMainMenu* mnuMain;
    TMenuItem* mitemSystem;
    TMenuItem* mitemBudgetConfirm;
    TMenuItem* mitemQuit;

    // The user settings file and its section of the frame's placement.
    static constexpr const char* SettingsFile = "budget-host/budget-host.ini";
    static constexpr const char* PlacementSection = "Frame";

private:
    void BudgetConfirmClick(TObject* sender);
    void QuitClick(TObject* sender);
    void FrameClose(TObject* sender, TCloseAction& action);
};
