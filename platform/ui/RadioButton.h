#pragma once
// Radio buttons: checking one unchecks the radio buttons of the same parent.
// OnClick runs when the button becomes checked, by the user or by code.

#include "platform/ui/Control.h"

class PLATFORM_API TRadioButton : public TWinControl {
    T_CLASS(TRadioButton, TWinControl)
public:
    explicit TRadioButton(TComponent* owner);
    ~TRadioButton() override;

    bool Checked() const { return FChecked; }
    void SetChecked(bool checked);
    void SetCaption(const std::string& caption) override;

private:
    void ShowChecked();
    bool FChecked = false;
};
