#pragma once
// A key sequence that runs its own event while the keyboard focus is inside a
// control (a form and its children), apart from any menu item that shows the
// same keys. The toolkit's shortcut handling delivers it, so an edit with the
// focus that uses those keys itself (Ctrl+A, Ctrl+C) keeps them.

#include "platform/core/Component.h"
#include "platform/ui/Types.h"

#include <memory>

class TControl;

class PLATFORM_API TShortCutKey : public TComponent {
    T_CLASS(TShortCutKey, TComponent)
public:
    explicit TShortCutKey(TComponent* owner);
    ~TShortCutKey() override;

    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    // Where the keys are heard: the control and everything inside it.
    void SetControl(TControl* control);

    TNotifyEvent OnExecute;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void Bind();

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    TControl* FControl = nullptr;
    TShortCut FShortCut = 0;
};
