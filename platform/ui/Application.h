#pragma once
// The application object (owner of the windows, message boxes, exception
// display, the message loop) and the screen object. Message boxes, exception
// display and login prompts go through a presenter that the application owns:
// Qt dialogs in a real program, a recorder with scripted answers in tests.

#include "platform/core/Component.h"
#include "platform/ui/Types.h"

#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <vector>

class TForm;
class TPrintTarget;

class PLATFORM_API IPresenter {
public:
    virtual ~IPresenter() = default;
    // Returns IDOK, IDYES, IDNO, ... as the user answered. The detail text,
    // when not empty, is shown on request below the main text.
    virtual int MessageBox(const std::string& text, const std::string& caption, int flags,
                           const std::string& detail) = 0;
    int MessageBox(const std::string& text, const std::string& caption, int flags)
    {
        return MessageBox(text, caption, flags, std::string());
    }
    virtual void ShowException(const std::string& message) = 0;
    // Asks for user name and password; false when the user cancelled.
    virtual bool Login(std::string& userName, std::string& password) = 0;
    // Asks where to save a file: filter lists the offered kinds ("Excel (*.xlsx);;CSV (*.csv)"),
    // path comes in as the proposed name. False when the user cancelled.
    virtual bool SaveFileName(const std::string& title, const std::string& filter, std::string& path) = 0;
    // Asks where to print (a printer, or a PDF file proposed as fileName); nullptr
    // when the user cancelled.
    virtual std::unique_ptr<TPrintTarget> ChoosePrintTarget(const std::string& title, const std::string& fileName) = 0;
};

// The answer of a message box's default button (MB_DEFBUTTON2 or the first).
PLATFORM_API int DefaultAnswer(int flags);

// Qt message boxes and dialogs, with their buttons in Chinese. The save and
// print dialogs are Qt's own; they propose a bare file name in the folder the
// user last saved into, else the documents folder, else the home folder.
class PLATFORM_API TDialogPresenter : public IPresenter {
public:
    using IPresenter::MessageBox;
    int MessageBox(const std::string& text, const std::string& caption, int flags,
                   const std::string& detail) override;
    void ShowException(const std::string& message) override;
    bool Login(std::string& userName, std::string& password) override;
    bool SaveFileName(const std::string& title, const std::string& filter, std::string& path) override;
    std::unique_ptr<TPrintTarget> ChoosePrintTarget(const std::string& title, const std::string& fileName) override;

private:
    // The file name in the folder a dialog starts in; a path with a folder stays.
    std::string StartPath(const std::string& fileName) const;

    std::string FLastFolder; // where the user last saved
};

// Records everything shown and answers from a script (for tests and automation).
class PLATFORM_API TRecordingPresenter : public IPresenter {
public:
    struct Shown {
        std::string Text;
        std::string Caption;
        int Flags;       // -1 for an exception display
        std::string Detail;
    };
    std::vector<Shown> History;
    // Answers for the next message boxes, in order; when empty the box's
    // default button, as Enter would choose (IDOK, IDYES; IDCANCEL or IDNO with MB_DEFBUTTON2).
    std::deque<int> Answers;
    // Answers for login prompts; when empty the prompt is cancelled.
    struct Credentials {
        std::string UserName, Password;
    };
    std::deque<Credentials> Logins;
    // Answers for the next save and print dialogs, in order (a print goes to
    // that PDF file); when empty the dialog is cancelled.
    std::deque<std::string> Files;
    // The titles of the save and print dialogs asked, and the names they proposed.
    std::vector<std::string> FileQuestions;
    std::vector<std::string> ProposedNames;

    using IPresenter::MessageBox;
    int MessageBox(const std::string& text, const std::string& caption, int flags,
                   const std::string& detail) override;
    void ShowException(const std::string& message) override;
    bool Login(std::string& userName, std::string& password) override;
    bool SaveFileName(const std::string& title, const std::string& filter, std::string& path) override;
    std::unique_ptr<TPrintTarget> ChoosePrintTarget(const std::string& title, const std::string& fileName) override;
};

class PLATFORM_API TApplication : public TComponent {
    T_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* owner);
    // Frees the forms it owns.
    ~TApplication() override;

    TForm* MainForm() const { return FMainForm; }
    void SetMainForm(TForm* form);
    const std::string& ExeName() const { return FExeName; }
    void SetExeName(const std::string& path) { FExeName = path; }
    bool Terminated() const { return FTerminated; }
    void Terminate() { FTerminated = true; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }

    IPresenter& Presenter() const { return *FPresenter; }
    void SetPresenter(std::unique_ptr<IPresenter> presenter);

    int MessageBox(const std::string& text, const std::string& caption, int flags,
                   const std::string& detail = std::string());
    // The presenter's save dialog; false when cancelled.
    bool SaveFileName(const std::string& title, const std::string& filter, std::string& path);
    // The presenter's print dialog; nullptr when cancelled.
    std::unique_ptr<TPrintTarget> ChoosePrintTarget(const std::string& title, const std::string& fileName);
    // Shows the exception being handled (call inside a catch block) through the presenter.
    void HandleException(TObject* sender);
    void ShowException(const std::exception& error);
    // Runs the pending events of the Qt event loop once.
    void ProcessMessages();
    // Runs what is pending but the user's input (mouse, keys), which waits:
    // paints, timers, posted events. Keeps a window painted during a long task
    // that no click may interrupt.
    void ProcessMessagesWithoutInput();
    // Runs the Qt event loop until the main form goes or Terminate is called.
    void Run();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TForm* FMainForm = nullptr;
    std::string FExeName;
    std::string FTitle;
    bool FTerminated = false;
    std::unique_ptr<IPresenter> FPresenter;
};

class PLATFORM_API TScreen : public TComponent {
    T_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* owner);
    // Gives the normal cursor back.
    ~TScreen() override;

    // The size that was set (tests set one), else the MDI area of the work-area
    // frame, else the primary screen's size.
    int Width() const;
    int Height() const;
    void SetSize(int width, int height);
    // An MDI frame whose client area stands for the screen, so that windows
    // centred on the screen open inside it; nullptr for the whole screen.
    void SetWorkAreaFrame(TForm* frame);
    // The primary screen's area without the desktop's panels and task bars.
    TRect DesktopRect() const;

    TCursor Cursor() const { return FCursor; }
    // Shows the cursor over the whole application (crDefault restores the normal one).
    void SetCursor(TCursor cursor);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    int FWidth = 0, FHeight = 0;
    TForm* FFrame = nullptr;
    TCursor FCursor = crDefault;
    bool FOverride = false; // an application override cursor is set
};
