#pragma once
// Base of the module's MDI child windows: a tool bar in a cool bar and a
// child main menu that merges into the frame's. Shown non-modally; closing
// the window destroys it.

#include "plugin/wnBase.h"

class TCoolBar;
class TMainMenu;
class TMenuItem;
class TToolBar;

class TfrmBsCld : public TfrmBase {
    T_CLASS(TfrmBsCld, TfrmBase)
public:
    // The owner's application must have an MDI frame as its main form.
    explicit TfrmBsCld(TComponent* owner);

    TMainMenu* mnuChildMain;
    TMenuItem* mitemOption;
    TMenuItem* mitemDataVind;
    TCoolBar* ctblChild;
    TToolBar* tblChildMain;

    void FormCreate(TObject* sender) override;
    // Bound to OnClose: the action becomes caFree.
    virtual void FormClose(TObject* sender, TCloseAction& action);
};
