/*
 * Presents a QToolButton as a control: its clicked signal runs Click under RunGuarded, and the
 * setters pass their values on to the widget. The flat state is also kept in FFlat, while the
 * glyph is held by the widget alone.
 */
#include "platform/ui/SpeedButton.h"
#include "platform/ui/EventGuard.h"

#include "platform/ui/QtConvert.h"

#include <QIcon>
#include <QToolButton>

T_CLASS_IMPL(TSpeedButton)

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner)
{
    ClickOnMouseUp = false;
    auto* button = new QToolButton;
    // A click leaves the keyboard focus where it was, for instance in an edit.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QObject::connect(button, &QToolButton::clicked, SignalContext(), [this] { RunGuarded(this, [this] { Click(); }); });
    SetWidget(button);
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetFlat(bool flat)
{
    FFlat = flat;
    if (auto* button = static_cast<QToolButton*>(Widget()))
        button->setAutoRaise(flat);
}

void TSpeedButton::SetGlyph(TStockIcon icon)
{
    if (auto* button = static_cast<QToolButton*>(Widget()))
        button->setIcon(StockIcon(icon));
}

void TSpeedButton::SetCaption(const std::string& caption)
{
    TControl::SetCaption(caption);
    if (auto* button = static_cast<QToolButton*>(Widget()))
        button->setText(ToQString(caption));
}
