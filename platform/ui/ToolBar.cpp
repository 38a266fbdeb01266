/*
 * Implements a tool bar and its buttons. A TToolButton shows either a QToolButton or a separator
 * line, and UpdateButton fills the former from the button's own caption and image index and from
 * the bar's image list, caption and flat settings. The bar calls UpdateButton on its buttons
 * whenever those shared settings change, and AlignControls places its controls in a row.
 */
#include "platform/ui/ToolBar.h"
#include "platform/ui/EventGuard.h"

#include "platform/core/Exception.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/QtConvert.h"

#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QToolButton>

T_CLASS_IMPL(TToolButton)
T_CLASS_IMPL(TToolBar)

TToolButton::TToolButton(TComponent* owner) : TControl(owner)
{
    ClickOnMouseUp = false;
    MakeWidget();
    SetBounds(0, 0, 23, 22);
}

// Makes the widget that fits FStyle, for the constructor and for each change of style. The new
// widget starts with Qt's defaults, so the enabled state and tool tip are applied again here, and
// SetStyle calls UpdateButton for the rest.
void TToolButton::MakeWidget()
{
    if (FStyle == tbsSeparator) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        SetWidget(line);
    } else {
        auto* button = new QToolButton;
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, SignalContext(), [this] { RunGuarded(this, [this] { Click(); }); });
        SetWidget(button);
    }
    if (Widget())
        Widget()->setEnabled(Enabled());
    UpdateToolTip();
}

void TToolButton::SetStyle(TToolButtonStyle style)
{
    if (style == FStyle)
        return;
    FStyle = style;
    MakeWidget();
    // AlignControls uses a separator's own width, while a button gets the width set on the bar.
    if (style == tbsSeparator)
        SetWidth(8);
    UpdateButton();
    if (Parent())
        Parent()->Realign();
}

void TToolButton::SetImageIndex(int index)
{
    FImageIndex = index;
    UpdateButton();
}

void TToolButton::SetCaption(const std::string& caption)
{
    TControl::SetCaption(caption);
    UpdateButton();
}

void TToolButton::SetParent(TWinControl* parent)
{
    // The parent is set first, because UpdateButton finds the bar through it.
    TControl::SetParent(parent);
    UpdateButton();
}

TToolBar* TToolButton::ToolBar() const
{
    return As<TToolBar>(Parent());
}

void TToolButton::UpdateButton()
{
    // A separator's widget is a QFrame, so the cast is made only for the button style.
    auto* button = FStyle == tbsButton ? static_cast<QToolButton*>(Widget()) : nullptr;
    if (!button)
        return;
    TToolBar* bar = ToolBar();
    TImageList* images = bar ? bar->Images() : nullptr;
    const QIcon icon = images ? images->Icon(FImageIndex) : QIcon();
    button->setIcon(icon);
    button->setText(ToQString(Caption()));
    if (images)
        button->setIconSize(QSize(images->Width(), images->Height()));
    // A button outside a tool bar shows its caption. With captions on, a button without an icon
    // shows text only.
    const bool captions = !bar || bar->ShowCaptions();
    button->setToolButtonStyle(!captions ? Qt::ToolButtonIconOnly
                               : icon.isNull() ? Qt::ToolButtonTextOnly
                                               : Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(bar && bar->Flat());
}

// --- TToolBar ---

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

int TToolBar::ButtonCount() const
{
    int count = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (As<TToolButton>(Controls(i)))
            ++count;
    return count;
}

TToolButton* TToolBar::Buttons(int index) const
{
    // n counts tool buttons only, separators included: with a button, an edit and a button, index
    // 1 gives the third control. A negative index or one past the last button ends in the
    // exception.
    for (int i = 0, n = 0; i < ControlCount(); ++i)
        if (auto* button = As<TToolButton>(Controls(i)); button && n++ == index)
            return button;
    throw EListError(Format("List index out of bounds (%d)", {index}));
}

void TToolBar::UpdateButtons()
{
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = As<TToolButton>(Controls(i)))
            button->UpdateButton();
    Realign();
}

void TToolBar::SetImages(TImageList* images)
{
    if (ReplaceReference(FImages, images))
        UpdateButtons();
}

void TToolBar::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == FImages) {
        // Cleared before the update, so that the buttons drop their icons instead of asking the
        // departing list for them.
        FImages = nullptr;
        if (!HasState(csDestroying))
            UpdateButtons();
    }
}

bool TToolBar::WidgetEvent(QObject* watched, QEvent* event)
{
    // Icons added to the image list after the buttons were made show from now on.
    if (watched == Widget() && event->type() == QEvent::Show)
        UpdateButtons();
    return TWinControl::WidgetEvent(watched, event);
}

// Captions and flatness change each button's look and need UpdateButtons; the size setters below
// only need a new layout.
void TToolBar::SetShowCaptions(bool show) { FShowCaptions = show; UpdateButtons(); }
void TToolBar::SetFlat(bool flat) { FFlat = flat; UpdateButtons(); }
void TToolBar::SetButtonWidth(int width) { FButtonWidth = width; Realign(); }
void TToolBar::SetButtonHeight(int height) { FButtonHeight = height; Realign(); }
void TToolBar::SetAutoSize(bool autoSize) { FAutoSize = autoSize; Realign(); }

// Buttons left to right in the order they were added; hidden ones take no room.
void TToolBar::AlignControls(TRect& rect)
{
    int x = rect.Left;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible())
            continue;
        auto* button = As<TToolButton>(c);
        // Buttons take both sizes from the bar, separators only the height, and other controls
        // keep their own. With FButtonWidth 23, a button, a separator of width 8 and a button
        // start at 0, 23 and 31 from rect.Left.
        const int width = button && button->Style() == tbsButton ? FButtonWidth : c->Width();
        const int height = button ? FButtonHeight : c->Height();
        c->SetBounds(x, rect.Top, width, height);
        x += width;
    }
    // The height is set only when it differs, so a realign that follows from SetHeight doesn't set
    // it again.
    if (FAutoSize && Height() != FButtonHeight)
        SetHeight(FButtonHeight);
}
