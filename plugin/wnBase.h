#pragma once
// The root of the module's windows: decides whether a new window is shown
// modally and centres the window on the screen each time it is shown.

#include "platform/ui/Form.h"

class TfrmBase : public TForm {
    T_CLASS(TfrmBase, TForm)
public:
    explicit TfrmBase(TComponent* owner);

    // True: the window manager shows a new window of this class modally.
    bool ShowModally = true;

    // Event handlers, bound to OnCreate, OnDestroy and OnShow; descendants
    // that override one call the inherited handler themselves.
    virtual void FormCreate(TObject* sender);
    virtual void FormDestroy(TObject* sender);
    virtual void FormShow(TObject* sender);

    // Top, then Left, from the whole size of the module's screen object, each
    // half-difference truncated toward zero.
    void CenterOnScreen();
};
