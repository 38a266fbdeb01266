#pragma once
// Controls: components that show themselves through a Qt widget they own, with
// a parent control, bounds, alignment, visibility, captions and click events.

#include "platform/core/Component.h"
#include "platform/ui/Types.h"


#include <memory>
#include <vector>

class QEvent;
class QObject;
class QWidget;
class TWinControl;
class TPopupMenu;
class TControlHook;
struct TWidgetRef; // tracks the widget, which Qt may delete first

class PLATFORM_API TControl : public TComponent {
    T_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* owner);
    // Frees the owned components first, then the widget (when Qt has not already).
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    virtual void SetBounds(int left, int top, int width, int height);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and every parent up to the top.
    bool Showing() const;

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);

    const std::string& Caption() const { return FCaption; }
    virtual void SetCaption(const std::string& caption);

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint);
    // Hints show when this control or one of its parents asks for them.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show);

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& font);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order) { FTabOrder = order; }

    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    // Runs what a mouse click does: OnClick (descendants add their own effect).
    virtual void Click();
    virtual void DblClick();

    // The Qt widget this control shows itself through (for the platform and the host).
    QWidget* Widget() const;

protected:
    // Takes ownership of the control's widget (a previous one is deleted);
    // called by the constructor of a descendant.
    void SetWidget(QWidget* widget);
    // The widget that carries the bounds and visibility (a form may sit in a frame).
    virtual QWidget* OuterWidget() const { return Widget(); }
    // Routes the events of another widget of this control to WidgetEvent.
    void WatchWidget(QWidget* widget);
    // Events of the watched widgets, before the widget sees them; true eats the event.
    virtual bool WidgetEvent(QObject* watched, QEvent* event);
    // The object descendants connect Qt signals to, so that no signal arrives once the control goes.
    QObject* SignalContext() const;
    // Stops all events and signals of the widgets; descendants call it first in their destructors.
    void DetachWidget();
    void Notification(TComponent* component, TOperation operation) override;
    // Applies bounds and visibility to the widget.
    virtual void UpdateWidget();
    // Called when the size changed.
    virtual void Resize() {}
    // Called when Align changed.
    virtual void AlignChanged() {}
    // Whether a mouse click on the widget itself raises Click (false for widgets with their own signal).
    bool ClickOnMouseUp = true;
    // For descendants that decide when the widget shows (forms).
    void SetVisibleFlag(bool visible) { FVisible = visible; }
    void SetBoundsFlags(int left, int top, int width, int height);
    // Moves and sizes the widget to the stored bounds.
    virtual void ApplyBounds();
    // Tool tips follow Hint, ShowHint and the parents' ShowHint.
    virtual void UpdateToolTip();
    bool HintsShown() const;

private:
    friend class TWinControl;
    friend class TControlHook;
    // Bounds given by the parent's alignment: no realignment of the parent.
    void SetAlignedBounds(int left, int top, int width, int height);
    void SyncBoundsFromWidget();
    void ParentChanged();

    TWinControl* FParent = nullptr;
    std::unique_ptr<TWidgetRef> FWidgetRef;
    std::unique_ptr<TControlHook> FHook;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    bool FApplying = false;
    std::string FCaption, FHint;
    bool FShowHint = false;
    TColor FColor = clBtnFace;
    TFont FFont;
    bool FFontSet = false;
    TCursor FCursor = crDefault;
    int FTabOrder = 0;
    TPopupMenu* FPopupMenu = nullptr;
};

// A control that holds other controls and lays out the aligned ones:
// alTop and alBottom take the full width from the edges inwards, then alLeft
// and alRight take the remaining height, and alClient fills what is left.
// Controls of one alignment go in the order of their position (top to bottom,
// bottom to top, ...); at the same position the control whose change caused the
// layout goes first (a control added at the edge goes to the edge), the others
// in the order they were added.
class PLATFORM_API TWinControl : public TControl {
    T_CLASS(TWinControl, TControl)
public:
    // Shows itself through a plain container widget unless a descendant gives another.
    explicit TWinControl(TComponent* owner);
    // Frees the child controls first.
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(index); }
    int ClientWidth() const;
    int ClientHeight() const;
    // Lays out the aligned child controls again.
    void Realign();
    // The Qt widget children are placed in (the widget itself unless a descendant has an inner area).
    virtual QWidget* ClientWidget() const;

protected:
    // The area the aligned controls share; descendants inset it for their borders.
    virtual void AdjustClientRect(TRect& rect) const {}
    // Places the child controls in rect, shrinking it by what the aligned ones take.
    virtual void AlignControls(TRect& rect);
    // Receives the area no aligned control took.
    virtual void AlignRemainder(const TRect& rect) {}
    void Resize() override { Realign(); }
    void UpdateToolTip() override;

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    // Lays out again because of a change of trigger (nullptr: of the parent itself).
    void RealignFor(TControl* trigger);
    std::vector<TControl*> FControls; // freed by the destructor
    TControl* FAlignTrigger = nullptr;
    bool FAligning = false;
};
