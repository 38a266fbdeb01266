/*
 * Drives the plug-in's entry points, ShowPlugInWindow and DllHandler, against a host context built
 * by the fixture. ShowPlugInWindow copies the context's pointers into the globals and opens a
 * window by class name through the shared manager; it gives 0, or 1 when the context is refused.
 * DllHandler puts the module's own application and screen back on detach. The class registry has
 * to exist before a window class is registered, and teardown frees the application's windows
 * before the manager and the registry.
 */
#include "plugin/PlugInEntry.h"

#include "TestApplication.h"

#include "plugin/PlugInState.h"
#include "plugin/untClassRegist.h"
#include "plugin/untShareResRefManager.h"
#include "plugin/wnBase.h"

#include <gtest/gtest.h>

namespace {

// A root window that ends its modal run as soon as it is shown.
class TfrmEntryModal : public TfrmBase {
    T_CLASS(TfrmEntryModal, TfrmBase)
public:
    using TfrmBase::TfrmBase;
    void FormShow(TObject* sender) override
    {
        TfrmBase::FormShow(sender);
        ++Shows;
        // A nonzero value ends the modal loop; left at 0, ShowPlugInWindow would not return and
        // the test would hang.
        ModalResult = 1;
    }
    int Shows = 0;
};

} // namespace

T_CLASS_IMPL(TfrmEntryModal)

namespace {

class PlugInEntryTest : public TestApplication {
protected:
    PlugInEntryTest()
    {
        InitializeClassRegist();
        InitializeShareResRefManager();
        RegistClass(TfrmEntryModal::StaticClass());
        // A fixed size keeps the window coordinates checked below repeatable.
        HostScreen->SetSize(1024, 768);
        Context.PubVariables = &Pub;
        Context.PlugInRecord = &Record;
        Context.Application = App.get();
        Context.Screen = HostScreen.get();
    }
    ~PlugInEntryTest() override
    {
        App.reset();
        FinalizeShareResRefManager();
        FinalizeClassRegist();
        // These globals point at members of the fixture, which die right after this body.
        PlugInContext = nullptr;
        PubVariables = nullptr;
        PlugInRecord = nullptr;
        Screen = nullptr;
    }

    std::unique_ptr<TScreen, TFree> HostScreen{Create<TScreen>(nullptr)};
    TPubVariables Pub{};
    TPlugInRecord Record{42, "a", "b", "c"};
    TPlugInContext Context{};
};

TEST_F(PlugInEntryTest, InstallsTheHostAndShowsARootWindowModally)
{
    // Takes the place of the fixture's application in the global, so the test can see the call
    // replace it with the host's.
    std::unique_ptr<TApplication, TFree> own{Create<TApplication>(nullptr)};
    Application = own.get();
    ASSERT_EQ(ShowPlugInWindow("TfrmEntryModal", &Context), 0);
    EXPECT_EQ(PlugInContext, &Context);
    EXPECT_EQ(PubVariables, &Pub);
    EXPECT_EQ(PlugInRecord, &Record);
    EXPECT_EQ(Application, App.get());
    EXPECT_EQ(Screen, HostScreen.get());
    // The fixture fills the record with non-empty texts, so the blanks come from the call.
    EXPECT_STREQ(Record.Text1, "");
    EXPECT_STREQ(Record.Text3, "");

    auto* window = As<TfrmEntryModal>(ResRefManager->FindResRef("TfrmEntryModal"));
    ASSERT_NE(window, nullptr); // the modal run ended; the window was not freed
    EXPECT_EQ(window->Owner(), App.get());
    EXPECT_EQ(window->Shows, 1);
    EXPECT_EQ(window->Top(), 189);
    EXPECT_EQ(window->Left(), 240);
    EXPECT_TRUE(Shown->History.empty());
}

TEST_F(PlugInEntryTest, DllHandlerPutsTheModuleObjectsBack)
{
    std::unique_ptr<TApplication, TFree> own{Create<TApplication>(nullptr)};
    std::unique_ptr<TScreen, TFree> ownScreen{Create<TScreen>(nullptr)};
    Application = own.get();
    Screen = ownScreen.get();
    // Attach comes while the module's own objects are still in the globals; those are what detach
    // must restore.
    DllHandler(DLL_PROCESS_ATTACH);
    ASSERT_EQ(ShowPlugInWindow("", &Context), 0);
    ASSERT_EQ(Application, App.get());
    // Thread notices must leave the host's objects in place; only the process detach swaps them
    // back.
    for (int reason : {DLL_THREAD_ATTACH, DLL_THREAD_DETACH}) {
        DllHandler(reason);
        EXPECT_EQ(Application, App.get());
    }
    DllHandler(DLL_PROCESS_DETACH);
    EXPECT_EQ(Application, own.get());
    EXPECT_EQ(Screen, ownScreen.get());
    // `own` dies at the end of this test, before the fixture's teardown frees the host
    // application, so the global must not keep pointing at it.
    Application = App.get();
}

TEST_F(PlugInEntryTest, FailureInsideTheGuardGivesOne)
{
    // The manager's own errors are shown and still give 0; a null context is refused.
    EXPECT_EQ(ShowPlugInWindow("TNoSuch", &Context), 0);
    EXPECT_EQ(ShowPlugInWindow("TfrmEntryModal", nullptr), 1);
    // Entry 0 is the message about the unknown class and entry 1 the one about the null context.
    // The refused call leaves the earlier context installed.
    ASSERT_EQ(Shown->History.size(), 2u);
    EXPECT_EQ(Shown->History[1].Text, "插件上下文为空！");
    EXPECT_EQ(PlugInContext, &Context);
}

} // namespace
