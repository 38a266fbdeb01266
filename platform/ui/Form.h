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

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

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
    // A hidden form; visible once created when Visible was set during creation.
    explicit TCustomForm(TComponent* owner);
    // Frees the components, then leaves the MDI frame (or closes the children's frame).
    ~TCustomForm() override;

    // Raises OnCreate, then shows the form when it was set visible during creation.
    void AfterConstruction() override;
    // Raises OnDestroy.
    void BeforeDestruction() override;

    TFormStyle FormStyle() const { return FFormStyle; }
    // fsMDIChild puts the form into the MDI frame that is its owner application's
    // main form (Exception when there is none); fsMDIForm gives it an MDI area.
    void SetFormStyle(TFormStyle style);
    // Stored only: forms place themselves (or are placed by their code).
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

    // Showing raises OnShow first, hiding OnHide; during creation it only records fsVisible.
    void SetVisible(bool visible) override;
    void SetCaption(const std::string& caption) override;

    void Show();                 // makes the form visible and brings it to the front
    // Runs a local event loop until ModalResult is set or the form is hidden; returns
    // ModalResult. Exception for a form that is already visible.
    int ShowModal();
    // Asks OnCloseQuery, raises OnClose and applies the action (caHide unless the
    // handler changes it; caFree frees the form once the current event is done).
    // A modal form only gets ModalResult mrCancel; its loop does the closing.
    void Close();
    int ModalResult = 0;
    bool Active() const;
    void BringToFront();

    // The application that owns this form (its owner), or nullptr.
    TApplication* OwnerApplication() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // The MDI children shown inside this form when it is an MDI frame, in the order they came.
    int MDIChildCount() const;
    TCustomForm* MDIChildren(int index) const;
    TCustomForm* ActiveMDIChild() const;

    // Below the menu bar; the MDI area of a frame lies in it too.
    QWidget* ClientWidget() const override;

    // The bounds the form has when neither maximised nor minimised: its bounds
    // while normal, else those it had when it was last normal.
    TRect RestoredBounds() const;
    // Where the children of an MDI frame lie: the size of its MDI area (0 by 0 for other forms).
    int MDIClientWidth() const;
    int MDIClientHeight() const;

protected:
    QWidget* OuterWidget() const override;
    bool WidgetEvent(QObject* watched, QEvent* event) override;
    void UpdateWidget() override;
    void ApplyBounds() override;
    void Resize() override;
    void AlignRemainder(const TRect& rect) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TMainMenu;
    struct Impl;
    void MenuChanged();
    void RebuildMenuBar();
    void LayoutFrame();
    void ShowOuter();
    void BecomeMDIChild();
    void ChildActivated();
    void CloseModal();
    void Release();

    std::unique_ptr<Impl> FImpl;
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TMainMenu* FMenu = nullptr;
    TFormState FFormState = fsCreating;
    TCustomForm* FFrame = nullptr;              // the MDI frame of a child
    std::vector<TCustomForm*> FMDIChildren;     // of a frame; not owned
    TCustomForm* FActiveChild = nullptr;
    bool FReleasing = false;
    struct ModalRun;
    ModalRun* FModalRun = nullptr;
};

class PLATFORM_API TForm : public TCustomForm {
    T_CLASS(TForm, TCustomForm)
public:
    using TCustomForm::TCustomForm;
};
