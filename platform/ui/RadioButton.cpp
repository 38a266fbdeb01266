/*
 * Keeps the checked state in FChecked and uses the QRadioButton only to show it. User clicks and
 * code both go through SetChecked, which updates the display, unchecks the sibling radio buttons
 * and runs Click at the end.
 */
#include "platform/ui/RadioButton.h"
#include "platform/ui/EventGuard.h"

#include "platform/ui/QtConvert.h"

#include <QRadioButton>

T_CLASS_IMPL(TRadioButton)

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner)
{
    ClickOnMouseUp = false;
    auto* button = new QRadioButton;
    button->setAutoExclusive(false); // siblings are handled here, by parent control
    QObject::connect(button, &QRadioButton::clicked, SignalContext(), [this] {
        ShowChecked(); // a click never unchecks
        RunGuarded(this, [this] { SetChecked(true); });
    });
    SetWidget(button);
    SetBounds(0, 0, 113, 17);
}

TRadioButton::~TRadioButton()
{
    DetachWidget();
}

void TRadioButton::ShowChecked()
{
    if (auto* button = static_cast<QRadioButton*>(Widget()))
        button->setChecked(FChecked);
}

void TRadioButton::SetChecked(bool checked)
{
    // An unchanged state runs no Click, so clicking the checked button again has no effect.
    if (checked == FChecked)
        return;
    FChecked = checked;
    ShowChecked();
    if (!checked)
        return;
    // If A is checked and B gets checked, A's own call returns above at !checked: it neither walks
    // the siblings nor runs Click.
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* sibling = As<TRadioButton>(parent->Controls(i)); sibling && sibling != this)
                sibling->SetChecked(false);
    // Comes last so that a handler finds the siblings already unchecked.
    Click();
}

void TRadioButton::SetCaption(const std::string& caption)
{
    TWinControl::SetCaption(caption);
    if (auto* button = static_cast<QRadioButton*>(Widget()))
        button->setText(ToQString(caption));
}
