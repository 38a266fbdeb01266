#pragma once
// Forms: top-level windows, modal or not, and MDI children that open inside the
// main form of their owner application (which is then an MDI frame).

#include "platform/ui/Control.h"

#include <cstdint>

class TApplication;
class TMainMenu;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

enum TFormStateFlag : uint32_t {
    fsCreating = 1u << 0,
    fsVisible = 1u << 1,        // to be shown once created
    fsShowing = 1u << 2,
    fsModal = 1u << 3,
    fsCreatedMDIChild = 1u << 4,
    fsActivated = 1u << 5,
};
using TFormState = uint32_t;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

class PLATFORM_API TScrollingWinControl : public TWinControl {
    T_CLASS(TScrollingWinControl, TWinControl)
public:
    using TWinControl::TWinControl;
};

class PLATFORM_API TCustomForm : public TScrollingWinControl {
    T_CLASS(TCustomForm, TScrollingWinControl)
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    // Raises OnCreate, then shows the form when it was set visible during creation.
    void AfterConstruction() override;
    // Raises OnDestroy.
    void BeforeDestruction() override;

    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle style);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState state);
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* menu);
    TFormState FormState() const { return FFormState; }
    void IncludeState(TFormStateFlag flag) { FFormState |= flag; }
    void ExcludeState(TFormStateFlag flag) { FFormState &= ~flag; }
    bool OldCreateOrder = false;
    int PixelsPerInch = 96;
    int TextHeight = 12;

    void SetVisible(bool visible) override;
    void SetCaption(const std::string& caption) override;
    void SetBounds(int left, int top, int width, int height) override;

    void Show();                 // makes the form visible and brings it to the front
    int ShowModal();             // runs a local event loop until ModalResult is set; returns it
    void Close();                // asks OnCloseQuery, raises OnClose and applies the action
    int ModalResult = 0;
    bool Active() const;

    // The application that owns this form (its owner), or nullptr.
    TApplication* OwnerApplication() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // The MDI children shown inside this form when it is an MDI frame.
    int MDIChildCount() const;
    TCustomForm* MDIChildren(int index) const;
    TCustomForm* ActiveMDIChild() const;

private:
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TMainMenu* FMenu = nullptr;
    TFormState FFormState = fsCreating;
};

class PLATFORM_API TForm : public TCustomForm {
    T_CLASS(TForm, TCustomForm)
public:
    using TCustomForm::TCustomForm;
};
