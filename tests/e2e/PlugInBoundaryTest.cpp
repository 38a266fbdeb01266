// The host in-process: the plug-in library is loaded through the dynamic
// loader and driven through ShowPlugInWindow alone.
#include "host/Host.h"
#include "host/HostFrame.h"

#include "data/untDbManager.h"

#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

const char* const TestWindow = "TfrmTestWindow";

// Looks for the path in the kernel's list of this process's mappings. It finds a library whose
// pages are still mapped, whatever the dynamic loader says about it.
bool MappedInProcess(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(path) != std::string::npos)
            return true;
    return false;
}

bool LoadedByLoader(const std::string& path)
{
    // RTLD_NOLOAD gives a handle only when the library is loaded already, but that handle counts
    // as one more reference. Without the dlclose this check would itself keep the library from
    // being unloaded.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// An unset variable counts as 0. The environment belongs to the process, so a value set there can
// still be read after a library is unloaded.
int EnvNumber(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

class PlugInBoundaryTest : public ::testing::Test {
protected:
    explicit PlugInBoundaryTest(const char* plugIn = BUDGET_TEST_PLUGIN)
    {
        THostOptions options;
        options.PlugInPath = plugIn;
        auto presenter = std::make_unique<TRecordingPresenter>();
        // The raw pointer is taken before the move, which hands the presenter to the host; the
        // tests read the recorded messages through it.
        Shown = presenter.get();
        Host = std::make_unique<THost>(options, "/nonexistent/budget-host", std::move(presenter));
        Host->Frame()->Show();
    }

    int Open(const std::string& className)
    {
        std::string error;
        int result = Host->Loader().ShowWindow(className, error);
        // A loader error fails the test here, while the result goes back to the caller to be
        // compared.
        EXPECT_EQ(error, "");
        return result;
    }
    int Windows() const { return Host->Frame()->MDIChildCount(); }
    // Enough turns of the event loop for a closed window to go and a scheduled unload to run.
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            Host->App()->ProcessMessages();
    }
    void CloseWindows()
    {
        // Child 0 is closed again and again because the list shrinks. Each close needs its Settle,
        // as the count drops only when the window has really gone.
        while (Windows() > 0) {
            Host->Frame()->MDIChildren(0)->Close();
            Settle();
        }
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : Shown->History)
            texts.push_back(shown.Text);
        return texts;
    }

    TRecordingPresenter* Shown;
    std::unique_ptr<THost> Host;
};

TEST_F(PlugInBoundaryTest, TwoCallsOpenOneWindow)
{
    const char early[] = "host text";
    ASSERT_EQ(Open(TestWindow), 0);
    ASSERT_EQ(Windows(), 1);
    TCustomForm* first = Host->Frame()->MDIChildren(0);
    EXPECT_EQ(first->Owner(), Host->App());
    EXPECT_TRUE(first->Visible());

    TPlugInRecord& record = Host->PlugInRecord();
    record.Text1 = record.Text2 = record.Text3 = early;
    for (const char* name : {TestWindow, "tfrmtestwindow", "TFRMTESTWINDOW"}) {
        EXPECT_EQ(Open(name), 0);
        EXPECT_EQ(Windows(), 1) << name;
    }
    EXPECT_EQ(Host->Frame()->MDIChildren(0), first);
    // EXPECT_NE compares the pointers and EXPECT_STREQ the characters: each field must have been
    // pointed away from the host's text, and at an empty string rather than at null.
    for (const char* text : {record.Text1, record.Text2, record.Text3}) {
        EXPECT_NE(text, early);
        EXPECT_STREQ(text, "");
    }
    EXPECT_TRUE(Shown->History.empty());
}

TEST_F(PlugInBoundaryTest, LastWindowClosedReleasesAndUnloadsThenLoadsAgain)
{
    const std::string path = BUDGET_TEST_PLUGIN;
    ASSERT_EQ(Open(TestWindow), 0);
    // Read after the first load and used only as a base, since other tests in this process may
    // have started the library too.
    const int starts = EnvNumber("BUDGET_TEST_STARTS");
    EXPECT_TRUE(MappedInProcess(path));
    Host->PlugInRecord().PlugInId = 7;
    ASSERT_EQ(Open(TestWindow), 0); // the latest call's record is the one reported

    CloseWindows();
    EXPECT_EQ(Host->Loader().ReleaseCount(), 1);
    EXPECT_EQ(Host->Loader().ReleasedId(), 7u);
    EXPECT_FALSE(Host->Loader().Loaded());
    // The loader and the kernel are asked separately: the first check shows that no reference is
    // left, the second that the code has left the address space.
    EXPECT_FALSE(LoadedByLoader(path));
    EXPECT_FALSE(MappedInProcess(path));
    EXPECT_STREQ(std::getenv("BUDGET_TEST_RESTORED"), "1");

    // Loading again runs the start-up again and gives a fresh window.
    ASSERT_EQ(Open(TestWindow), 0);
    EXPECT_EQ(EnvNumber("BUDGET_TEST_STARTS"), starts + 1);
    EXPECT_EQ(Windows(), 1);
    CloseWindows();
    EXPECT_EQ(Host->Loader().ReleaseCount(), 2);
    EXPECT_FALSE(MappedInProcess(path));
}

TEST_F(PlugInBoundaryTest, ReopenedBeforeTheUnloadRunsKeepsTheLibrary)
{
    ASSERT_EQ(Open(TestWindow), 0);
    Host->Frame()->MDIChildren(0)->Close();
    Host->App()->ProcessMessages(); // the window goes; the unload is only scheduled
    // Stops at the first turn that counts the release. Settle would turn the loop long enough for
    // the unload to run, and the case tested here would be gone.
    while (Host->Loader().ReleaseCount() == 0)
        Host->App()->ProcessMessages();
    ASSERT_TRUE(Host->Loader().Loaded());
    ASSERT_EQ(Open(TestWindow), 0);
    Settle();
    EXPECT_TRUE(Host->Loader().Loaded());
    EXPECT_EQ(Windows(), 1);
}

TEST_F(PlugInBoundaryTest, NilManagerHearsNothing)
{
    std::string error;
    ASSERT_TRUE(Host->Loader().Load(error));
    // A copy, so that clearing the manager leaves the host's own context as it was. The entry
    // point is then called directly, because ShowWindow takes no context.
    TPlugInContext context = Host->Context();
    context.PlugInManager = nullptr;
    ASSERT_EQ(Host->Loader().Entry()(TestWindow, &context), 0);
    ASSERT_EQ(Windows(), 1);
    CloseWindows();
    // With no manager to tell, no release is counted and no unload follows, even though the last
    // window has closed.
    EXPECT_EQ(Host->Loader().ReleaseCount(), 0);
    EXPECT_TRUE(Host->Loader().Loaded());
}

TEST_F(PlugInBoundaryTest, EmptyAndNullNamesAndANullContext)
{
    std::string error;
    ASSERT_TRUE(Host->Loader().Load(error));
    TShowPlugInWindowProc entry = Host->Loader().Entry();
    // An empty or null name still returns 0 and is reported by a message box; only the null
    // context returns 1. The three messages below stand in the order of these calls.
    EXPECT_EQ(entry("", &Host->Context()), 0);
    EXPECT_EQ(entry(nullptr, &Host->Context()), 0);
    EXPECT_EQ(Windows(), 0);
    // Refused before anything is stored; shown by the application installed before.
    EXPECT_EQ(entry(TestWindow, nullptr), 1);
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"类没有进行注册或不存在！", "类没有进行注册或不存在！",
                                                    "插件上下文为空！"}));
}

class RealPlugInTest : public PlugInBoundaryTest {
protected:
    // Runs the same fixture on the other library by way of the base constructor's parameter.
    RealPlugInTest() : PlugInBoundaryTest(BUDGET_PLUGIN) {}
};

TEST_F(RealPlugInTest, BudgetWindowIsRegistered)
{
    Host->DbManager()->GetConnection("Def"); // the host's, closed: it must not be made by the plug-in
    EXPECT_EQ(Open(THostFrame::BudgetWindowClass), 0);
    EXPECT_EQ(Windows(), 1);
    // No database was prepared: the unit tree's error is shown, not raised to the host.
    EXPECT_EQ(Messages(), std::vector<std::string>{"指定的AdoConnection没有打开！"});
}

// Only the entry point leaves either library.
TEST(PlugInExportsTest, OnlyShowPlugInWindowIsExported)
{
    for (const char* path : {BUDGET_PLUGIN, BUDGET_TEST_PLUGIN}) {
        // -D lists the dynamic symbols and --defined-only leaves out the imported ones. The quotes
        // keep a path with spaces in one piece.
        const std::string command = std::string(NM_PROGRAM) + " -D --defined-only '" + path + "'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        // A failed nm is caught here, before its output is taken for the library's list of
        // symbols.
        ASSERT_EQ(pclose(pipe), 0) << command;
        std::istringstream lines(output);
        std::vector<std::string> names;
        std::string address, type, name;
        // A defined symbol is printed as address, type and name, so reading three words at a time
        // stays in step with the lines.
        while (lines >> address >> type >> name)
            names.push_back(name);
        EXPECT_EQ(names, std::vector<std::string>{"ShowPlugInWindow"}) << path << "\n" << output;
    }
}

} // namespace
