#pragma once
// The host's main window: an MDI frame whose menu opens the budget window and quits.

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

    explicit THostFrame(TComponent* owner);

    // Called by the open command with the class to open.
    std::function<void(const std::string& className)> OnOpenWindow;

    TMainMenu* mnuMain;
    TMenuItem* mitemSystem;
    TMenuItem* mitemBudgetConfirm;
    TMenuItem* mitemQuit;

private:
    void BudgetConfirmClick(TObject* sender);
    void QuitClick(TObject* sender);
};
