/*
 * Implements top-level windows, modal loops and MDI frames on Qt widgets. A form keeps its state
 * and visibility itself and pushes them to the outer widget, which is the sub-window for an MDI
 * child and the form's own widget otherwise; Qt events come back through WidgetEvent and update
 * the form. A frame and its children know each other through FFrame and FMDIChildren, and the
 * frame rebuilds its menu bar when the active child or a menu changes. Until AfterConstruction
 * clears fsCreating, a request to show the form is only recorded.
 */
#include "platform/ui/Form.h"
#include "platform/ui/EventGuard.h"

#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtConvert.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// Platforms that draw into memory have no stacking order and warn at every raise().
bool PlatformStacksWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

T_CLASS_IMPL(TScrollingWinControl)
T_CLASS_IMPL(TCustomForm)
T_CLASS_IMPL(TForm)

struct TCustomForm::Impl {
    // QPointers, because Qt deletes these widgets along with their parents; the pointers then read
    // as null.
    QPointer<QWidget> Client;          // child of the form's widget
    QPointer<QMenuBar> MenuBar;        // child of the form's widget
    QPointer<QMdiArea> MDIArea;        // child of the client, for fsMDIForm
    QPointer<QMdiSubWindow> SubWindow; // holds the form's widget, for fsMDIChild
    std::optional<TRect> Restored;     // the bounds when last normal
};

// Tells a running ShowModal that its form has gone.
struct TCustomForm::ModalRun {
    // The struct lives on ShowModal's stack, so it can still be read after the form has been
    // deleted.
    bool Alive = true;
    // The last ModalResult seen after a round of events, for when the form's own field is gone.
    int Result = mrNone;
};

TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner), FImpl(std::make_unique<Impl>())
{
    SetVisibleFlag(false);
    Widget()->hide();
    FImpl->Client = new QWidget(Widget());
    WatchWidget(FImpl->Client);
}

TCustomForm::~TCustomForm()
{
    // Tells a ShowModal further up the stack not to touch the form again.
    if (FModalRun)
        FModalRun->Alive = false;
    DestroyComponents();
    // A menu that outlives the form must not keep pointing at it.
    if (FMenu)
        FMenu->FWindow = nullptr;
    DetachWidget();
    for (TCustomForm* child : FMDIChildren)
        child->FFrame = nullptr; // the MDI area takes their sub-windows along
    TCustomForm* frame = FFrame;
    if (frame) {
        auto& list = frame->FMDIChildren;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (frame->FActiveChild == this)
            frame->FActiveChild = nullptr;
    }
    delete FImpl->SubWindow.data(); // and with it the form's widget
    // The frame is told last, when this form is off its list and the sub-window is deleted, so
    // ActiveMDIChild can no longer pick it.
    if (frame)
        frame->ChildActivated();
}

void TCustomForm::AfterConstruction()
{
    // Cleared before OnCreate runs, so that a Show in the handler takes effect at once.
    ExcludeState(fsCreating);
    TScrollingWinControl::AfterConstruction();
    if (OnCreate)
        OnCreate(this);
    // Still set only when the form was made visible during creation. The flag is cleared first and
    // Show then does the real work, after OnCreate.
    if (FFormState & fsVisible) {
        ExcludeState(fsVisible);
        Show();
    }
}

void TCustomForm::BeforeDestruction()
{
    if (OnDestroy)
        OnDestroy(this);
    TScrollingWinControl::BeforeDestruction();
}

TApplication* TCustomForm::OwnerApplication() const
{
    return As<TApplication>(Owner());
}

QWidget* TCustomForm::ClientWidget() const
{
    return FImpl->Client;
}

QWidget* TCustomForm::OuterWidget() const
{
    if (FImpl->SubWindow)
        return FImpl->SubWindow;
    return Widget();
}

void TCustomForm::SetFormStyle(TFormStyle style)
{
    if (style == FFormStyle)
        return;
    // A child never changes back, and a frame cannot change while it has children, since their
    // sub-windows lie in its MDI area.
    if (FFormStyle == fsMDIChild || (FFormStyle == fsMDIForm && !FMDIChildren.empty()))
        throw Exception("Cannot change the style of an MDI form");
    if (style == fsMDIChild) {
        BecomeMDIChild();
        return;
    }
    FFormStyle = style;
    QWidget* widget = Widget();
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop);
    // The area is made once; a form that leaves fsMDIForm and returns to it uses the same one.
    if (style == fsMDIForm && !FImpl->MDIArea) {
        FImpl->MDIArea = new QMdiArea(FImpl->Client);
        QObject::connect(FImpl->MDIArea, &QMdiArea::subWindowActivated, SignalContext(),
                         [this](QMdiSubWindow*) { RunGuarded(this, [this] { ChildActivated(); }); });
        RebuildMenuBar();
        Realign();
    }
}

void TCustomForm::BecomeMDIChild()
{
    TApplication* app = OwnerApplication();
    TCustomForm* frame = app ? app->MainForm() : nullptr;
    // Checked before anything is changed, so a failed call leaves the form as it was.
    if (!frame || frame->FFormStyle != fsMDIForm || !frame->FImpl->MDIArea)
        throw Exception("Cannot create form. No MDI forms are currently active");
    FFormStyle = fsMDIChild;
    FFrame = frame;
    // A child shows its menu in the frame's bar, so its own bar goes and the client area takes
    // over the room.
    if (FImpl->MenuBar) {
        delete FImpl->MenuBar.data();
        LayoutFrame();
    }
    auto* sub = new QMdiSubWindow;
    // The form decides how long it lives; Qt must not delete the sub-window, and the form's widget
    // inside it, on closing.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWidget(Widget());
    sub->setWindowTitle(ToQString(Caption()));
    frame->FImpl->MDIArea->addSubWindow(sub);
    sub->hide();
    // From here on OuterWidget returns the sub-window, so ApplyBounds below places that and not
    // the inner widget.
    FImpl->SubWindow = sub;
    WatchWidget(sub);
    frame->FMDIChildren.push_back(this);
    IncludeState(fsCreatedMDIChild);
    ApplyBounds();
    if (FMenu)
        frame->RebuildMenuBar();
}

void TCustomForm::SetWindowState(TWindowState state)
{
    if (state == FWindowState)
        return;
    // Taken only when leaving the normal state: going from maximised to minimised keeps the
    // earlier bounds.
    if (FWindowState == wsNormal)
        FImpl->Restored = TRect{Left(), Top(), Left() + Width(), Top() + Height()};
    FWindowState = state;
    // A hidden form just records the state; ShowOuter applies it when the form is shown.
    if (Visible())
        ShowOuter();
}

void TCustomForm::SetMenu(TMainMenu* menu)
{
    if (menu == FMenu)
        return;
    if (FMenu) {
        FMenu->FWindow = nullptr;
        FMenu->RemoveFreeNotification(this);
    }
    FMenu = menu;
    if (menu) {
        // A menu serves one form at a time. The former form must let go before FWindow is set
        // below, because its SetMenu resets FWindow to null.
        if (menu->FWindow && menu->FWindow != this)
            menu->FWindow->SetMenu(nullptr);
        menu->FWindow = this;
        menu->FreeNotification(this);
    }
    MenuChanged();
}

void TCustomForm::Notification(TComponent* component, TOperation operation)
{
    TScrollingWinControl::Notification(component, operation);
    if (operation == opRemove && component == FMenu) {
        FMenu = nullptr;
        if (!HasState(csDestroying))
            MenuChanged();
    }
}

void TCustomForm::MenuChanged()
{
    if (FFormStyle == fsMDIChild) {
        if (FFrame)
            FFrame->RebuildMenuBar();
    } else {
        RebuildMenuBar();
    }
}

// The frame's menu bar: its own top-level items, where the active child's menu
// replaces the items of the same GroupIndex, all ordered by GroupIndex.
void TCustomForm::RebuildMenuBar()
{
    if (HasState(csDestroying))
        return;
    if (!FImpl->MenuBar) {
        // A frame gets a bar even without a menu of its own, since a child's menu may have to
        // appear there. Once made, the bar stays and is hidden while empty.
        if (!FMenu && FFormStyle != fsMDIForm)
            return;
        FImpl->MenuBar = new QMenuBar(Widget());
    }
    QMenuBar* bar = FImpl->MenuBar;
    std::vector<TMenuItem*> items;
    if (FMenu)
        for (int i = 0; i < FMenu->Items()->Count(); ++i)
            items.push_back(FMenu->Items()->Items(i));
    TCustomForm* child = FFormStyle == fsMDIForm ? ActiveMDIChild() : nullptr;
    if (child && child->FMenu) {
        TMenuItem* root = child->FMenu->Items();
        std::vector<TMenuItem*> merged;
        // Own items with GroupIndex 0, 1 and 9 and child items with 1 and 5 give 0 and 9 from the
        // frame, then 1 and 5 from the child, sorted to 0, 1, 5, 9.
        for (TMenuItem* own : items) {
            bool replaced = false;
            for (int i = 0; i < root->Count() && !replaced; ++i)
                replaced = root->Items(i)->GroupIndex() == own->GroupIndex();
            if (!replaced)
                merged.push_back(own);
        }
        for (int i = 0; i < root->Count(); ++i)
            merged.push_back(root->Items(i));
        // The sort is stable so that items with the same GroupIndex keep their order in the menu.
        std::stable_sort(merged.begin(), merged.end(),
                         [](const TMenuItem* a, const TMenuItem* b) { return a->GroupIndex() < b->GroupIndex(); });
        items = std::move(merged);
    }
    // Only takes the actions off the bar; removeAction does not delete them.
    for (QAction* action : bar->actions())
        bar->removeAction(action);
    for (TMenuItem* item : items) {
        item->UpdateIcons();
        bar->addAction(item->Action());
    }
    // Must come before LayoutFrame, which gives a hidden bar no height.
    bar->setVisible(!items.empty());
    LayoutFrame();
}

void TCustomForm::LayoutFrame()
{
    QWidget* widget = Widget();
    if (!widget || !FImpl->Client)
        return;
    const int w = widget->width(), h = widget->height();
    int top = 0;
    // isHidden, not isVisible: the bar needs its room even while the form itself is not on screen
    // yet.
    if (QMenuBar* bar = FImpl->MenuBar; bar && !bar->isHidden()) {
        top = bar->heightForWidth(w) > 0 ? bar->heightForWidth(w) : bar->sizeHint().height();
        bar->setGeometry(0, 0, w, top);
    }
    // With a bar 22 high, a form of 640 by 480 leaves the client 640 by 458, starting at 22. The
    // height does not go below zero when the form is lower than its bar.
    FImpl->Client->setGeometry(0, top, w, std::max(0, h - top));
    Realign();
}

void TCustomForm::Resize()
{
    LayoutFrame();
}

void TCustomForm::AlignRemainder(const TRect& rect)
{
    if (FImpl->MDIArea) {
        FImpl->MDIArea->setGeometry(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
        // Keeps the MDI area behind the other widgets in the client.
        FImpl->MDIArea->lower();
    }
}

void TCustomForm::ApplyBounds()
{
    QWidget* outer = OuterWidget();
    if (!outer || outer->isMaximized() || outer->isMinimized())
        return; // the bounds are kept for when the window is restored
    // Taken first: moving a shown window reports its old size back before the resize.
    const int left = Left(), top = Top(), width = Width(), height = Height();
    if (FImpl->SubWindow) {
        outer->setGeometry(left, top, width, height);
    } else {
        outer->move(left, top);
        outer->resize(width, height);
    }
    // For an MDI child the sub-window sizes the form's widget, and WidgetEvent lays it out on that
    // resize.
    if (!FImpl->SubWindow)
        LayoutFrame();
}

void TCustomForm::UpdateWidget()
{
    // Bounds go first, so a form about to be shown appears in its place.
    ApplyBounds();
    QWidget* outer = OuterWidget();
    if (!outer)
        return;
    if (Visible() && outer->isHidden())
        ShowOuter();
    else if (!Visible() && !outer->isHidden())
        outer->hide();
}

void TCustomForm::ShowOuter()
{
    QWidget* outer = OuterWidget();
    // Kept aside because WidgetEvent may overwrite FWindowState while the inner widget is being
    // shown.
    const TWindowState state = FWindowState;
    if (FImpl->SubWindow)
        Widget()->show(); // the sub-window reports a state change of its own here
    FWindowState = state;
    switch (state) {
    case wsMaximized: outer->showMaximized(); break;
    case wsMinimized: outer->showMinimized(); break;
    default:
        if (outer->isMaximized() || outer->isMinimized())
            outer->showNormal();
        else
            outer->show();
        // ApplyBounds does nothing while the window is maximised or minimised, so bounds set in
        // that time take effect here.
        ApplyBounds();
        break;
    }
}

void TCustomForm::SetVisible(bool visible)
{
    if (FFormState & fsCreating) {
        if (visible)
            IncludeState(fsVisible);
        else
            ExcludeState(fsVisible);
        return;
    }
    if (visible == Visible())
        return;
    SetVisibleFlag(visible);
    if (visible && OnShow)
        OnShow(this);
    if (!visible && OnHide)
        OnHide(this);
    // Reads the visible flag afresh, so a handler that hid the form again during OnShow has the
    // last word.
    UpdateWidget();
    if (FFrame)
        FFrame->ChildActivated();
}

void TCustomForm::SetCaption(const std::string& caption)
{
    TScrollingWinControl::SetCaption(caption);
    Widget()->setWindowTitle(ToQString(caption));
    if (FImpl->SubWindow)
        FImpl->SubWindow->setWindowTitle(ToQString(caption));
}

void TCustomForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TCustomForm::BringToFront()
{
    if (!Visible())
        return;
    if (FFrame && FImpl->SubWindow) {
        FFrame->FImpl->MDIArea->setActiveSubWindow(FImpl->SubWindow);
        FImpl->SubWindow->raise();
        // Recorded here as well, because ActiveMDIChild falls back on it when Qt reports no active
        // sub-window.
        FFrame->FActiveChild = this;
        FFrame->ChildActivated();
    } else if (QWidget* outer = OuterWidget()) {
        if (PlatformStacksWindows())
            outer->raise();
        outer->activateWindow();
    }
}

bool TCustomForm::Active() const
{
    if (FFrame)
        return FFrame->ActiveMDIChild() == this;
    return Widget() && Widget()->isActiveWindow();
}

int TCustomForm::MDIChildCount() const
{
    return static_cast<int>(FMDIChildren.size());
}

TCustomForm* TCustomForm::MDIChildren(int index) const
{
    if (index < 0 || index >= MDIChildCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FMDIChildren[static_cast<size_t>(index)];
}

TCustomForm* TCustomForm::ActiveMDIChild() const
{
    if (!FImpl->MDIArea)
        return nullptr;
    QMdiSubWindow* sub = FImpl->MDIArea->activeSubWindow();
    for (TCustomForm* child : FMDIChildren)
        if (sub && child->FImpl->SubWindow == sub)
            return child;
    // Without an active window (offscreen, or the frame inactive) the last one brought to front.
    if (FActiveChild && FActiveChild->Visible())
        return FActiveChild;
    // Last resort: the visible child that joined the frame latest.
    for (auto it = FMDIChildren.rbegin(); it != FMDIChildren.rend(); ++it)
        if ((*it)->Visible())
            return *it;
    return nullptr;
}

// The active child may have changed: raise its OnActivate and merge its menu.
void TCustomForm::ChildActivated()
{
    if (HasState(csDestroying) || FFormStyle != fsMDIForm)
        return;
    TCustomForm* active = ActiveMDIChild();
    if (active != FActiveChild) {
        // Updated before the handler runs, so a nested call does not raise OnActivate again for
        // the same child.
        FActiveChild = active;
        if (active && active->OnActivate)
            active->OnActivate(active);
    }
    RebuildMenuBar();
}

bool TCustomForm::WidgetEvent(QObject* watched, QEvent* event)
{
    QWidget* outer = OuterWidget();
    if (watched == outer && event->type() == QEvent::Close) {
        // Qt's own closing is refused; Close asks the handlers and then hides, minimises or frees
        // the form, or ends the application.
        event->ignore();
        Close();
        return true;
    }
    // Follows changes made from outside the form's code, such as by the window's own buttons.
    if (watched == outer && event->type() == QEvent::WindowStateChange) {
        if (outer->isMaximized())
            FWindowState = wsMaximized;
        else if (outer->isMinimized())
            FWindowState = wsMinimized;
        else
            FWindowState = wsNormal;
    }
    // Applies to an MDI child only, whose inner widget is not the outer one.
    if (watched == Widget() && event->type() == QEvent::Resize && outer != Widget())
        LayoutFrame();
    if (watched == Widget() && event->type() == QEvent::WindowActivate && !FFrame && OnActivate)
        OnActivate(this);
    const bool handled = TScrollingWinControl::WidgetEvent(watched, event);
    const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    // A sub-window reports passing sizes while it maximises: only a normal window's own count.
    if (watched == outer && moved && FWindowState == wsNormal && outer->isVisible() && !outer->isMaximized() &&
        !outer->isMinimized())
        FImpl->Restored = TRect{Left(), Top(), Left() + Width(), Top() + Height()};
    return handled;
}

TRect TCustomForm::RestoredBounds() const
{
    // A form at 100, 80 of 400 by 300 that is then maximised still gives 100, 80, 500, 380. If no
    // normal bounds were recorded, the present ones serve.
    if (FWindowState == wsNormal || !FImpl->Restored)
        return TRect{Left(), Top(), Left() + Width(), Top() + Height()};
    return *FImpl->Restored;
}

int TCustomForm::MDIClientWidth() const
{
    return FImpl->MDIArea ? FImpl->MDIArea->viewport()->width() : 0;
}

int TCustomForm::MDIClientHeight() const
{
    return FImpl->MDIArea ? FImpl->MDIArea->viewport()->height() : 0;
}

void TCustomForm::Close()
{
    if (FFormState & fsModal) {
        // Ends nothing yet: ShowModal sees the result on its next turn and asks the handlers
        // through CloseModal.
        ModalResult = mrCancel;
        return;
    }
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    if (!canClose)
        return;
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    TApplication* app = OwnerApplication();
    // Closing the main form ends the application whichever action was chosen, unless that was
    // caNone.
    if (app && app->MainForm() == this) {
        app->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
    }
}

// Frees the form from the event loop, so handlers still on the stack can finish with it. The guard
// names the owner, since the form may be gone when an exception is handled. FReleasing keeps a
// second request from queuing another deletion.
void TCustomForm::Release()
{
    if (FReleasing)
        return;
    FReleasing = true;
    // Queued on an object the form owns, so nothing runs once the form is gone.
    QMetaObject::invokeMethod(SignalContext(), [this] { RunGuarded(Owner(), [this] { TObject::Free(this); }); }, Qt::QueuedConnection);
}

int TCustomForm::ShowModal()
{
    if (Visible() || (FFormState & fsModal))
        throw Exception("Cannot make a visible window modal");
    ModalRun run;
    FModalRun = &run;
    IncludeState(fsModal);
    ModalResult = mrNone;
    // Set before Show, because Qt does not apply a new modality to a window already on screen.
    OuterWidget()->setWindowModality(Qt::ApplicationModal);
    Show();
    for (;;) {
        if (ModalResult != mrNone) {
            // CloseModal may refuse by setting ModalResult back to mrNone, and then the loop goes
            // on.
            CloseModal();
            if (ModalResult != mrNone)
                break;
        } else if (!Visible()) {
            // A form hidden by code without a result counts as cancelled.
            ModalResult = mrCancel;
            break;
        }
        TApplication* app = OwnerApplication();
        // Tested before waiting, as processEvents would block until another event came.
        if (app && app->Terminated()) {
            ModalResult = mrCancel;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // A handler may have deleted the form during the events, so only the local run may be used
        // until this test has passed.
        if (!run.Alive)
            return run.Result == mrNone ? mrCancel : run.Result;
        run.Result = ModalResult;
    }
    // The run ends with this function, so the form must not keep its address.
    FModalRun = nullptr;
    ExcludeState(fsModal);
    Hide();
    OuterWidget()->setWindowModality(Qt::NonModal);
    return ModalResult;
}

// The modal counterpart of Close. It does not hide the form, which ShowModal does after its loop.
// A refusal by either handler clears ModalResult; caMinimize ends the loop just as caHide does.
// Release is queued, so ShowModal can still hide the form and read its result.
void TCustomForm::CloseModal()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    TCloseAction action = caHide;
    if (canClose && OnClose)
        OnClose(this, action);
    if (!canClose || action == caNone)
        ModalResult = mrNone;
    else if (action == caFree)
        Release();
}
