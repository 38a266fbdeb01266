/*
 * Exercises forms through real Qt widgets: child windows in an MDI frame, menu merging, closing,
 * modal display, screenshots, and what the recording presenter notes down. The MDI tests share a
 * fixture that makes a visible main frame first, because children can only be created once the
 * application has such a frame. Children belong to the application, so tests hold plain pointers
 * to them. Some effects are deferred, such as the release after a close, and happen only when
 * ProcessMessages runs, so the order of calls and checks matters.
 */
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Remembers which components it was told are gone.
class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    // Holds the pointers in the order of notification. They are only compared, not dereferenced,
    // since the component is on its way out when it is recorded.
    std::vector<TComponent*> Removed;

protected:
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        if (op == opRemove)
            Removed.push_back(c);
    }
};

// Takes the child style in its constructor, so the form is already an MDI child when Create
// returns. The bounds set here are the ones the sub window is later expected to have.
class TChildForm : public TForm {
public:
    explicit TChildForm(TComponent* owner) : TForm(owner)
    {
        SetFormStyle(fsMDIChild);
        SetBounds(10, 20, 300, 200);
        OnShow = [this](TObject*) { ++Shows; };
    }
    int Shows = 0;
};

// The item is owned by the menu's owner rather than by the menu itself. Items are appended in call
// order, which decides their order among items with the same group number.
TMenuItem* AddItem(TMenu* menu, const std::string& caption, int group)
{
    auto* item = new TMenuItem(menu->Owner());
    item->SetCaption(caption);
    item->SetGroupIndex(group);
    menu->Items()->Add(item);
    return item;
}

class MdiFrame : public testing::Test {
protected:
    void SetUp() override
    {
        Frame = Create<TForm>(&App);
        Frame->SetFormStyle(fsMDIForm);
        Frame->SetBounds(0, 0, 800, 600);
        // The frame must be the main form before a test creates a child: an application without
        // one makes Create throw.
        App.SetMainForm(Frame);
        Frame->Show();
    }
    // Reads the QMenuBar itself instead of the menu components, so a test sees the merged result
    // as the user would. Items that merging hides are left out.
    std::vector<std::string> MenuBarTexts() const
    {
        std::vector<std::string> texts;
        for (QAction* action : Frame->Widget()->findChild<QMenuBar*>()->actions())
            if (action->isVisible())
                texts.push_back(action->text().toStdString());
        return texts;
    }
    // The application owns the frame and the children made with it, so nothing here is deleted by
    // hand.
    TApplication App{nullptr};
    TForm* Frame = nullptr;
};

TEST_F(MdiFrame, ChildOpensInsideTheFrame)
{
    auto* child = Create<TChildForm>(&App);
    // Creation alone attaches the child to the frame but does not show it; that takes an explicit
    // Show.
    EXPECT_TRUE(child->FormState() & fsCreatedMDIChild);
    EXPECT_FALSE(child->Visible());
    child->Show();
    // The form's widget sits inside a QMdiSubWindow, and it is this outer window that carries the
    // form's bounds and its maximised state.
    auto* sub = qobject_cast<QMdiSubWindow*>(child->Widget()->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), Frame->Widget()->findChild<QMdiArea*>());
    EXPECT_EQ(sub->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(Frame->MDIChildCount(), 1);
    EXPECT_EQ(Frame->ActiveMDIChild(), child);
    child->SetWindowState(wsMaximized);
    EXPECT_TRUE(sub->isMaximized());
}

TEST_F(MdiFrame, ChildWithoutFrameIsRefused)
{
    TApplication other(nullptr);
    // The fixture's frame does not help here: the child looks for a frame in the application that
    // owns it, and this one has no main form.
    EXPECT_THROW(Create<TChildForm>(&other), Exception);
}

TEST_F(MdiFrame, CaFreeDestroysAfterTheEventReturns)
{
    auto* child = Create<TChildForm>(&App);
    child->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    TWatcher watcher(nullptr);
    // The watcher has no owner in common with the child, so it has to ask to be told of its
    // removal.
    child->FreeNotification(&watcher);
    child->Show();
    child->Close();
    child->Close(); // a second close before the release is harmless
    // caFree only schedules the release, so code still running in the close event can go on using
    // the form. ProcessMessages then carries it out, and the single entry in Removed shows that
    // two closes led to one destruction.
    EXPECT_TRUE(watcher.Removed.empty());
    EXPECT_EQ(Frame->MDIChildCount(), 1);
    App.ProcessMessages();
    EXPECT_EQ(watcher.Removed, (std::vector<TComponent*>{child}));
    EXPECT_EQ(Frame->MDIChildCount(), 0);
}

TEST_F(MdiFrame, TitleBarCloseRunsCloseQuery)
{
    auto* child = Create<TChildForm>(&App);
    bool allow = false;
    int asked = 0;
    // The flag is captured by reference, so changing it later turns the refusal into consent
    // without a new handler.
    child->OnCloseQuery = [&](TObject*, bool& canClose) { ++asked, canClose = allow; };
    child->Show();
    auto* sub = qobject_cast<QMdiSubWindow*>(child->Widget()->parentWidget());
    // Closing the sub window takes the path of the title bar button. It must ask the form first,
    // and a refusal leaves the child visible.
    sub->close();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(child->Visible());
    allow = true;
    sub->close();
    EXPECT_FALSE(child->Visible()); // caHide
}

TEST_F(MdiFrame, OnShowEachTimeVisibleAgainButNotOnBringToFront)
{
    auto* child = Create<TChildForm>(&App);
    child->Show();
    child->Show();
    // The second Show finds the form already visible and raises no event. Only the Hide in between
    // makes the next Show count, which gives 2.
    EXPECT_EQ(child->Shows, 1);
    child->Hide();
    child->Show();
    EXPECT_EQ(child->Shows, 2);
}

TEST_F(MdiFrame, ActiveChildMenuReplacesFrameGroups)
{
    auto* frameMenu = new TMainMenu(Frame);
    AddItem(frameMenu, "File", 0);
    AddItem(frameMenu, "Edit", 1);
    AddItem(frameMenu, "Window", 9);
    Frame->SetMenu(frameMenu);
    EXPECT_EQ(MenuBarTexts(), (std::vector<std::string>{"File", "Edit", "Window"}));

    auto* child = Create<TChildForm>(&App);
    auto* childMenu = new TMainMenu(child);
    AddItem(childMenu, "Tools", 5);
    AddItem(childMenu, "Option", 1);
    AddItem(childMenu, "Data", 1);
    child->SetMenu(childMenu);
    child->Show();
    // The child's group 1 items, Option and Data, take the place of Edit in the order they were
    // added. Tools has group 5, which the frame lacks, so it goes between groups 1 and 9. File and
    // Window have no rival in the child and stay.
    EXPECT_EQ(MenuBarTexts(), (std::vector<std::string>{"File", "Option", "Data", "Tools", "Window"}));

    auto* plain = Create<TChildForm>(&App); // no menu of its own
    plain->Show();
    EXPECT_EQ(MenuBarTexts(), (std::vector<std::string>{"File", "Edit", "Window"}));
    // The child was never hidden, so this Show only activates it again, and that is enough to
    // bring its menu back.
    child->Show();
    EXPECT_EQ(MenuBarTexts(), (std::vector<std::string>{"File", "Option", "Data", "Tools", "Window"}));

    // Freeing the active child must take its merged items out of the frame's bar; otherwise the
    // bar would keep entries of a destroyed menu.
    TObject::Free(child);
    EXPECT_EQ(MenuBarTexts(), (std::vector<std::string>{"File", "Edit", "Window"}));
}

TEST_F(MdiFrame, ScreenshotOfTheFrame)
{
    Create<TChildForm>(&App)->Show();
    const std::string path = QDir::temp().filePath("ui-frame-shot.png").toStdString();
    EXPECT_TRUE(SaveScreenshot(Frame, path));
    // A null form and a folder that does not exist are both reported by the return value, not by
    // an exception.
    EXPECT_FALSE(SaveScreenshot(nullptr, path));
    EXPECT_FALSE(SaveScreenshot(Frame, "/nonexistent-dir/x.png"));
    QFile::remove(QString::fromStdString(path));
}

TEST(Form, VisibleDuringCreationShowsAfterOnCreate)
{
    // Asking to be visible inside the constructor is put off until OnCreate has run.
    // VisibleInCreate starts as true, so the test also fails if OnCreate is never raised.
    struct TShownForm : TForm {
        explicit TShownForm(TComponent* owner) : TForm(owner)
        {
            SetVisible(true);
            OnCreate = [this](TObject*) { VisibleInCreate = Visible(); };
        }
        bool VisibleInCreate = true;
    };
    TApplication app(nullptr);
    auto* form = Create<TShownForm>(&app);
    EXPECT_FALSE(form->VisibleInCreate);
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(form->Widget()->isVisible());
}

TEST(Form, ShowModalReturnsTheModalResult)
{
    TApplication app(nullptr);
    auto* form = Create<TForm>(&app);
    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    // ShowModal does not return until a result is set, so the result has to come from inside its
    // event loop. The queued call is posted while the form is being shown and runs once that loop
    // handles events.
    form->OnShow = [form](TObject*) {
        QMetaObject::invokeMethod(form->Widget(), [form] { form->ModalResult = mrOk; }, Qt::QueuedConnection);
    };
    EXPECT_EQ(form->ShowModal(), mrOk);
    // Ending the modal state by setting ModalResult still goes through OnClose, once, and leaves
    // the form hidden.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->FormState() & fsModal);
}

TEST(Presenter, RecordsAndAnswersFromTheScript)
{
    TApplication app(nullptr);
    auto recorder = std::make_unique<TRecordingPresenter>();
    TRecordingPresenter* rec = recorder.get();
    app.SetPresenter(std::move(recorder));
    rec->Answers.push_back(IDNO);
    EXPECT_EQ(app.MessageBox("delete?", "ask", MB_YESNO | MB_ICONQUESTION), IDNO);
    // Unscripted: the default button, as Enter would choose.
    const struct { int Flags, Answer; } defaults[] = {
        {MB_YESNO, IDYES}, {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL, IDOK}, {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}, {MB_OK | MB_DEFBUTTON2, IDOK}};
    // MB_DEFBUTTON2 picks the second button where there is one. With MB_OK there is only one
    // button, so the answer stays IDOK.
    for (const auto& d : defaults)
        EXPECT_EQ(app.MessageBox("again?", "ask", d.Flags), d.Answer) << d.Flags;
    EXPECT_EQ(app.MessageBox("done", "info", MB_OK), IDOK);
    // HandleException works on the exception in flight, so it has to be called inside the catch
    // block. The %s in the text must come through untouched, not be taken as a format.
    try {
        throw Exception("类%s没有进行注册或不存在！");
    } catch (...) {
        app.HandleException(nullptr);
    }
    try {
        throw std::runtime_error("plain");
    } catch (...) {
        app.HandleException(nullptr);
    }
    // One scripted box, five defaults, one plain box and two exceptions make nine entries, so the
    // exceptions are at 7 and 8. Flags of -1 tell a shown error from a message box.
    ASSERT_EQ(rec->History.size(), 9u);
    EXPECT_EQ(rec->History[0].Flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(rec->History[7].Text, "类%s没有进行注册或不存在！");
    EXPECT_EQ(rec->History[7].Flags, -1);
    EXPECT_EQ(rec->History[8].Text, "plain");

    std::string user = "sa", password;
    // With no scripted login the call answers false, like a user who cancels. After one is queued,
    // both arguments are overwritten, so "sa" becomes "u" and the empty password "p".
    EXPECT_FALSE(app.Presenter().Login(user, password));
    rec->Logins.push_back({"u", "p"});
    EXPECT_TRUE(app.Presenter().Login(user, password));
    EXPECT_EQ(user + password, "up");
}

// Moving a shown window reports its old size back: the new size must still win.
TEST(FormBounds, ShownTopLevelFormTakesNewPlaceAndSize)
{
    TApplication app(nullptr);
    auto* form = Create<TForm>(&app);
    form->SetBounds(10, 10, 300, 200);
    form->Show();
    // Lets the window system report the first geometry before the second SetBounds; the later call
    // does the same before the final check.
    app.ProcessMessages();
    form->SetBounds(40, 50, 260, 180);
    app.ProcessMessages();
    EXPECT_EQ(std::vector<int>({form->Left(), form->Top(), form->Width(), form->Height()}),
              std::vector<int>({40, 50, 260, 180}));
}

} // namespace
