/*
 * Connects the program to Qt's event loop, screen and cursor, and sends its dialogs and error
 * reports through one replaceable presenter. An exception from an event handler is caught by
 * RunGuarded, which climbs the component's owners to an application and lets it show the message,
 * or logs it when there is none. The application and the screen each refer to a form they may
 * outlive, and their Notification methods clear that reference when the form is removed. For the
 * application, losing its main form also ends Run.
 */
#include "platform/ui/Application.h"
#include "platform/ui/EventGuard.h"

#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/ui/Form.h"
#include "platform/ui/PrintTarget.h"
#include "platform/ui/QtConvert.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

T_CLASS_IMPL(TApplication)
T_CLASS_IMPL(TScreen)

TApplication::TApplication(TComponent* owner)
    : TComponent(owner), FPresenter(std::make_unique<TDialogPresenter>())
{
}

TApplication::~TApplication()
{
    DestroyComponents(); // the forms go while the presenter is still there
}

void TApplication::SetMainForm(TForm* form)
{
    ReplaceReference(FMainForm, form);
}

// Null brings back the default presenter, so FPresenter can be used elsewhere without a check.
void TApplication::SetPresenter(std::unique_ptr<IPresenter> presenter)
{
    FPresenter = presenter ? std::move(presenter) : std::make_unique<TDialogPresenter>();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags,
                             const std::string& detail)
{
    return FPresenter->MessageBox(text, caption, flags, detail);
}

bool TApplication::SaveFileName(const std::string& title, const std::string& filter, std::string& path)
{
    return FPresenter->SaveFileName(title, filter, path);
}

std::unique_ptr<TPrintTarget> TApplication::ChoosePrintTarget(const std::string& title, const std::string& fileName)
{
    return FPresenter->ChoosePrintTarget(title, fileName);
}

// Must be called while an exception is being handled, as in a catch block; otherwise there is no
// current exception and nothing is shown.
void TApplication::HandleException(TObject* sender)
{
    std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    // Rethrowing lets the catch clauses sort the exception by type. Exception comes first so that
    // its own Message() is shown.
    try {
        std::rethrow_exception(current);
    } catch (const Exception& error) {
        FPresenter->ShowException(error.Message());
    } catch (const std::exception& error) {
        FPresenter->ShowException(error.what());
    } catch (...) {
        FPresenter->ShowException("Unknown exception");
    }
}

// For an exception already in hand; unlike HandleException it needs no catch block around it.
void TApplication::ShowException(const std::exception& error)
{
    if (auto* own = dynamic_cast<const Exception*>(&error))
        FPresenter->ShowException(own->Message());
    else
        FPresenter->ShowException(error.what());
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TApplication::ProcessMessagesWithoutInput()
{
    // Qt keeps the user's input queued and delivers it at a later call without this flag.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TApplication::Run()
{
    while (!FTerminated) {
        // Waits for events instead of spinning, so FTerminated is looked at only after a round of
        // events. The main form is tested after that round too: without one, Run still handles one
        // round before it returns.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (FMainForm == nullptr)
            break;
    }
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FMainForm)
        FMainForm = nullptr;
}

// --- TScreen ---

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

// Takes back an override cursor still set, since it belongs to the whole application and would
// outlast this object.
TScreen::~TScreen()
{
    SetCursor(crDefault);
}

int TScreen::Width() const
{
    // A size set by SetSize wins over the frame, and the frame over the primary screen. Width and
    // height are decided separately, and zero or less counts as not set: after SetSize(1200, 0)
    // only the width is fixed.
    if (FWidth > 0)
        return FWidth;
    if (FFrame)
        return FFrame->MDIClientWidth();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : 0;
}

int TScreen::Height() const
{
    if (FHeight > 0)
        return FHeight;
    if (FFrame)
        return FFrame->MDIClientHeight();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().height() : 0;
}

void TScreen::SetSize(int width, int height)
{
    FWidth = width;
    FHeight = height;
}

TRect TScreen::DesktopRect() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    // Right and bottom lie one past the last pixel: an area 1920 wide from 0 gives 1920, where
    // QRect::right() would give 1919.
    return TRect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

void TScreen::SetWorkAreaFrame(TForm* frame)
{
    ReplaceReference(FFrame, frame);
}

void TScreen::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FFrame)
        FFrame = nullptr;
}

// Qt stacks override cursors, so this object keeps at most one entry there: the first special
// cursor pushes it, further ones change it, and crDefault removes it. FOverride tells whether the
// entry exists.
void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == FCursor)
        return;
    FCursor = cursor;
    if (cursor == crDefault) {
        if (FOverride)
            QGuiApplication::restoreOverrideCursor();
        FOverride = false;
    } else if (FOverride) {
        QGuiApplication::changeOverrideCursor(QCursor(ToCursorShape(cursor)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(ToCursorShape(cursor)));
        FOverride = true;
    }
}

void RunGuarded(TComponent* component, const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        // The search starts at the component itself and stops at the nearest application. It runs
        // inside the catch block because HandleException reads the current exception. A null
        // component skips the loop and is logged as "nothing".
        for (TComponent* c = component; c; c = c->Owner())
            if (auto* app = dynamic_cast<TApplication*>(c)) {
                app->HandleException(component);
                return;
            }
        Log(TLogLevel::Error, "event handler of " + (component ? component->ClassName() + " " + component->Name()
                                                               : std::string("nothing")) +
                                  ": " + DescribeException(std::current_exception()));
    }
}
