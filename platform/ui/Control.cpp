/*
 * Ties each control to a Qt widget and keeps their bounds, visibility, colours, fonts and tool
 * tips in step. Setters store the value first and then apply it to the widget; changes that start
 * in Qt come back through the hook's event filter to WidgetEvent, which updates the stored bounds
 * or raises clicks. A change to an aligned control goes up to its parent, which lays out its
 * aligned children again, and a resized container lays out its own. Two flags stop these paths
 * from feeding themselves: FApplying for the widget's echo, FAligning for nested layouts.
 * Destructors must cut the hook before anything else goes.
 */
#include "platform/ui/Control.h"
#include "platform/ui/EventGuard.h"

#include "platform/core/Exception.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtConvert.h"

#include <QPointer>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

// The QPointer turns null when Qt deletes the widget first, for example along with its parent
// widget.
struct TWidgetRef {
    QPointer<QWidget> Widget;
};

T_CLASS_IMPL(TControl)
T_CLASS_IMPL(TWinControl)

// Forwards the events of a control's widgets to the control; Qt signals of the
// widgets are connected with this object as context, so deleting it cuts them all.
class TControlHook : public QObject {
public:
    explicit TControlHook(TControl* control) : FControl(control) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Stays false unless WidgetEvent returns true, and the widget then gets the event as
        // usual.
        bool handled = false;
        RunGuarded(FControl, [&] { handled = FControl->WidgetEvent(watched, event); });
        return handled;
    }

private:
    TControl* FControl;
};

TControl::TControl(TComponent* owner)
    : TComponent(owner), FWidgetRef(std::make_unique<TWidgetRef>()), FHook(std::make_unique<TControlHook>(this))
{
}

TControl::~TControl()
{
    // The hook goes first, so that events raised while the widget is torn down cannot reach a
    // half-destroyed control. The widget goes last; if Qt has already deleted it, the pointer is
    // null and delete does nothing.
    DetachWidget();
    DestroyComponents();
    if (FParent)
        FParent->RemoveControl(this);
    delete FWidgetRef->Widget.data();
}

void TControl::DetachWidget()
{
    // Deleting the hook removes its event filters and disconnects the signals that use it as
    // context. Repeated calls from the destructors up the class chain do nothing more.
    FHook.reset();
}

QWidget* TControl::Widget() const
{
    return FWidgetRef->Widget.data();
}

QObject* TControl::SignalContext() const
{
    // Null once DetachWidget has run, so connect signals before that.
    return FHook.get();
}

void TControl::SetWidget(QWidget* widget)
{
    if (FWidgetRef->Widget == widget)
        return;
    // A descendant's constructor comes here with its own widget after TWinControl has set a plain
    // one, which is deleted now.
    delete FWidgetRef->Widget.data();
    FWidgetRef->Widget = widget;
    if (!widget)
        return;
    WatchWidget(widget);
    if (FParent)
        widget->setParent(FParent->ClientWidget());
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // FPopupMenu is looked up at each request, so a menu set or cleared later needs no new
    // connection.
    QObject::connect(widget, &QWidget::customContextMenuRequested, FHook.get(), [this, widget](const QPoint& pos) {
        if (!FPopupMenu)
            return;
        // Scroll areas report positions in their viewport.
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        QPoint global = area ? area->viewport()->mapToGlobal(pos) : widget->mapToGlobal(pos);
        RunGuarded(this, [&] { FPopupMenu->Popup(global.x(), global.y()); });
    });
    // Qt hides a widget when setParent is called on it, so visibility has to be applied after the
    // parent is set.
    UpdateWidget();
}

void TControl::WatchWidget(QWidget* widget)
{
    if (widget && FHook)
        widget->installEventFilter(FHook.get());
}

bool TControl::WidgetEvent(QObject* watched, QEvent* event)
{
    // Catches moves and sizes that did not come from ApplyBounds, such as a user resizing a
    // window.
    if (watched == OuterWidget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        SyncBoundsFromWidget();
    // The filter runs before the widget's own handling, so the enabled state is checked here. A
    // double click arrives as press, release, double click, release and thus raises Click,
    // DblClick and Click again.
    if (watched == Widget() && ClickOnMouseUp && FEnabled) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Releasing outside the widget cancels the click.
            if (mouse->button() == Qt::LeftButton && Widget()->rect().contains(mouse->position().toPoint()))
                Click();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                DblClick();
        }
    }
    return false;
}

void TControl::SyncBoundsFromWidget()
{
    QWidget* outer = OuterWidget();
    // While ApplyBounds runs, the stored bounds are already the new ones and the widget is only
    // catching up.
    if (FApplying || !outer || HasState(csDestroying))
        return;
    const QPoint pos = outer->pos();
    const QSize size = outer->size();
    // A hidden widget gets its move and resize events when it is shown, outside ApplyBounds; equal
    // bounds end the matter here.
    if (pos.x() == FLeft && pos.y() == FTop && size.width() == FWidth && size.height() == FHeight)
        return;
    const bool resized = size.width() != FWidth || size.height() != FHeight;
    SetBoundsFlags(pos.x(), pos.y(), size.width(), size.height());
    if (resized)
        Resize();
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Without this a right click would use a menu that has been freed.
    if (operation == opRemove && component == FPopupMenu)
        FPopupMenu = nullptr;
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent)
        return;
    if (parent == this)
        throw Exception("A control cannot be its own parent");
    TWinControl* old = FParent;
    // RemoveControl sets FParent to null, so the new parent can be stored only after it.
    if (old)
        old->RemoveControl(this);
    FParent = parent;
    if (parent)
        parent->InsertControl(this);
    if (QWidget* outer = OuterWidget())
        outer->setParent(parent ? parent->ClientWidget() : nullptr);
    // setParent has hidden the widget, so it is shown again here if it should be; the inherited
    // ShowHint may differ under the new parent too.
    UpdateWidget();
    UpdateToolTip();
    // The old parent closes the gap the control left; ParentChanged then makes room in the new
    // one.
    if (old && FAlign != alNone)
        old->Realign();
    ParentChanged();
}

void TControl::ParentChanged()
{
    if (FParent && FAlign != alNone)
        FParent->RealignFor(this);
}

void TControl::SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
void TControl::SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
void TControl::SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
void TControl::SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }

void TControl::SetBoundsFlags(int left, int top, int width, int height)
{
    FLeft = left;
    FTop = top;
    // Negative sizes are stored as 0.
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    const bool resized = width != FWidth || height != FHeight;
    const bool changed = resized || left != FLeft || top != FTop;
    SetBoundsFlags(left, top, width, height);
    // The order matters: the widget gets its bounds, then Resize lays out the children inside the
    // new size, then the parent lays out the siblings. If an alTop control grows from 30 to 50,
    // the alTop controls below it move down by 20.
    ApplyBounds();
    if (resized)
        Resize();
    if (changed)
        ParentChanged();
}

void TControl::SetAlignedBounds(int left, int top, int width, int height)
{
    // Compares with the clamped size: a width of -5 on a control already 0 wide is no resize.
    const bool resized = std::max(0, width) != FWidth || std::max(0, height) != FHeight;
    SetBoundsFlags(left, top, width, height);
    ApplyBounds();
    if (resized)
        Resize();
}

void TControl::ApplyBounds()
{
    QWidget* outer = OuterWidget();
    if (!outer)
        return;
    FApplying = true;
    outer->setGeometry(FLeft, FTop, FWidth, FHeight);
    FApplying = false;
}

void TControl::UpdateWidget()
{
    ApplyBounds();
    // Qt would open a visible widget without a parent as a window of its own.
    if (QWidget* outer = OuterWidget())
        outer->setVisible(FVisible && FParent); // a control without parent is not shown
}

void TControl::SetAlign(TAlign align)
{
    if (align == FAlign)
        return;
    const TAlign old = FAlign;
    FAlign = align;
    AlignChanged();
    // Going to alNone needs a layout as well, since the others take over the space given up.
    if (FParent && (old != alNone || align != alNone))
        FParent->RealignFor(this);
}

void TControl::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    UpdateWidget();
    // Layout skips invisible controls, so hiding an aligned one gives its space to the others.
    ParentChanged();
}

bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible)
            return false;
    return true;
}

void TControl::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    if (FWidgetRef->Widget)
        FWidgetRef->Widget->setEnabled(enabled);
}

void TControl::SetCaption(const std::string& caption)
{
    // Only stores the text; a descendant that displays it overrides this.
    FCaption = caption;
}

void TControl::SetHint(const std::string& hint)
{
    FHint = hint;
    UpdateToolTip();
}

void TControl::SetShowHint(bool show)
{
    FShowHint = show;
    UpdateToolTip();
}

bool TControl::HintsShown() const
{
    for (const TControl* c = this; c; c = c->FParent)
        if (c->FShowHint)
            return true;
    return false;
}

void TControl::UpdateToolTip()
{
    if (FWidgetRef->Widget)
        FWidgetRef->Widget->setToolTip(HintsShown() ? ToQString(FHint) : QString());
}

void TWinControl::UpdateToolTip()
{
    TControl::UpdateToolTip();
    // Children may inherit ShowHint, so a change here runs down the whole tree below.
    for (TControl* c : FControls)
        c->UpdateToolTip();
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    if (!FWidgetRef->Widget)
        return;
    QPalette palette = FWidgetRef->Widget->palette();
    const QColor qcolor = ToQColor(color);
    // Window colours plain widgets, Base the background of text fields and lists.
    palette.setColor(QPalette::Window, qcolor);
    palette.setColor(QPalette::Base, qcolor);
    FWidgetRef->Widget->setPalette(palette);
    // In the default colour the widget paints no background of its own and the parent's shows
    // through.
    FWidgetRef->Widget->setAutoFillBackground(color != clBtnFace);
}

void TControl::SetFont(const TFont& font)
{
    FFont = font;
    FFontSet = true;
    if (!FWidgetRef->Widget)
        return;
    FWidgetRef->Widget->setFont(ToQFont(font));
    // A QFont carries no colour, so the text colour goes into the palette roles for labels, input
    // text and buttons.
    QPalette palette = FWidgetRef->Widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(font.Color));
    palette.setColor(QPalette::Text, ToQColor(font.Color));
    palette.setColor(QPalette::ButtonText, ToQColor(font.Color));
    FWidgetRef->Widget->setPalette(palette);
}

void TControl::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    ApplyCursor(FWidgetRef->Widget, cursor);
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    ReplaceReference(FPopupMenu, menu);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* owner) : TControl(owner)
{
    SetWidget(new QWidget);
}

TWinControl::~TWinControl()
{
    DetachWidget();
    // Must happen here: the children's destructors call RemoveControl, and FControls no longer
    // exists when ~TControl runs.
    while (!FControls.empty())
        TObject::Free(FControls.back()); // its destructor takes it out of the list
}

int TWinControl::ClientWidth() const
{
    QWidget* client = ClientWidget();
    // Without a separate inner area, or once the widget is gone, the stored bounds count.
    return client && client != Widget() ? client->width() : Width();
}

int TWinControl::ClientHeight() const
{
    QWidget* client = ClientWidget();
    return client && client != Widget() ? client->height() : Height();
}

QWidget* TWinControl::ClientWidget() const
{
    return Widget();
}

void TWinControl::InsertControl(TControl* control)
{
    FControls.push_back(control);
}

void TWinControl::RemoveControl(TControl* control)
{
    // Changes only the list and the back pointer; moving the widget and laying out again are left
    // to the caller.
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    control->FParent = nullptr;
}

void TWinControl::Realign()
{
    RealignFor(nullptr);
}

void TWinControl::RealignFor(TControl* trigger)
{
    // Placing children can change bounds and lead back here; such nested calls are dropped because
    // the running layout already covers them.
    if (FAligning || HasState(csDestroying))
        return;
    FAligning = true;
    FAlignTrigger = trigger;
    try {
        TRect rect{0, 0, ClientWidth(), ClientHeight()};
        AdjustClientRect(rect);
        AlignControls(rect);
        AlignRemainder(rect);
    } catch (...) {
        // Left set, the flag would block each later layout of this control.
        FAligning = false;
        FAlignTrigger = nullptr;
        throw;
    }
    FAligning = false;
    FAlignTrigger = nullptr;
}

namespace {

// Where a control stands in the order of its alignment: smaller goes first.
int AlignOrderKey(const TControl* c)
{
    // Negated far edges put the outermost control first: bottoms at 100 and 80 give -100 and -80,
    // so the one at 100 keeps the lower edge.
    switch (c->Align()) {
    case alTop: return c->Top();
    case alBottom: return -(c->Top() + c->Height());
    case alLeft: return c->Left();
    case alRight: return -(c->Left() + c->Width());
    default: return 0;
    }
}

} // namespace

void TWinControl::AlignControls(TRect& rect)
{
    // In an area of 200 by 100, an alTop control 20 high, an alBottom one 10 high and an alLeft
    // one 50 wide leave alClient the rectangle from (50, 20) to (200, 90).
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->Align() == align && c->Visible())
                list.push_back(c);
        const TControl* trigger = FAlignTrigger;
        // Sorted by the positions before any control of this group moves. If a control is added as
        // alTop at Top 0 where another already stands, it is the trigger, wins the tie and pushes
        // the older one down.
        std::stable_sort(list.begin(), list.end(), [trigger](const TControl* a, const TControl* b) {
            const int ka = AlignOrderKey(a), kb = AlignOrderKey(b);
            return ka < kb || (ka == kb && a == trigger && b != trigger);
        });
        for (TControl* c : list) {
            const int w = c->Width(), h = c->Height();
            switch (align) {
            case alTop:
                c->SetAlignedBounds(rect.Left, rect.Top, rect.Width(), h);
                rect.Top += h;
                break;
            case alBottom:
                c->SetAlignedBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
                rect.Bottom -= h;
                break;
            case alLeft:
                c->SetAlignedBounds(rect.Left, rect.Top, w, rect.Height());
                rect.Left += w;
                break;
            case alRight:
                c->SetAlignedBounds(rect.Right - w, rect.Top, w, rect.Height());
                rect.Right -= w;
                break;
            default:
                // Several alClient controls all get the same rectangle and lie on top of each
                // other.
                c->SetAlignedBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
                break;
            }
        }
        if (align == alClient && !list.empty())
            rect.Right = rect.Left, rect.Bottom = rect.Top; // nothing remains
    }
}
