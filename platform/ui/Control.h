#pragma once
// Controls: components that show themselves through a Qt widget they own, with
// a parent control, bounds, alignment, visibility, captions and click events.

#include "platform/core/Component.h"
#include "platform/ui/Types.h"

#include <QPointer>

#include <memory>
#include <vector>

class QWidget;
class TWinControl;
class TPopupMenu;

class PLATFORM_API TControl : public TComponent {
    T_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* owner);
    // Frees the owned components first, then the widget (when Qt has not already).
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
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
    QWidget* Widget() const { return FWidget.data(); }

protected:
    // Takes ownership of the control's widget; called once by the constructor of a descendant.
    void SetWidget(QWidget* widget);
    void Notification(TComponent* component, TOperation operation) override;
    // Applies bounds and visibility to the widget.
    virtual void UpdateWidget();

private:
    friend class TWinControl;
    TWinControl* FParent = nullptr;
    QPointer<QWidget> FWidget;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    std::string FCaption, FHint;
    bool FShowHint = false;
    TColor FColor = clBtnFace;
    TFont FFont;
    TCursor FCursor = crDefault;
    int FTabOrder = 0;
    TPopupMenu* FPopupMenu = nullptr;
};

// A control that holds other controls and lays out the aligned ones:
// alTop and alBottom take the full width from the edges inwards, then alLeft
// and alRight take the remaining height, and alClient fills what is left.
class PLATFORM_API TWinControl : public TControl {
    T_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(index); }
    int ClientWidth() const;
    int ClientHeight() const;
    // Lays out the aligned child controls again.
    void Realign();
    // The Qt widget children are placed in (the widget itself unless a descendant has an inner area).
    virtual QWidget* ClientWidget() const;

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    std::vector<TControl*> FControls; // not owned: the owner component frees them
};
