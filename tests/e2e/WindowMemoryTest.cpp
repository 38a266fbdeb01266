// The frame and the budget window remember, per user, where and how the user
// left them; a later host process opens them so.
#include "tests/e2e/BudgetWindowFixture.h"

#include "host/HostFrame.h"

#include "platform/core/UserSettings.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"

#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

using WindowMemoryTest = BudgetWindowTest;

// A file that cannot be opened gives an empty string, so a missing export fails the caller's
// comparison instead of throwing.
std::string FirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

TEST_P(WindowMemoryTest, FrameOpensMaximisedAndCentresTheWindowInsideIt)
{
    AddStandardUnits();
    ASSERT_NE(Open(), nullptr);
    THostFrame* frame = Host->Frame();
    EXPECT_EQ(frame->WindowState(), wsMaximized);
    // Keeps the centring below meaningful: a client area 1000 wide puts Left at (1000 - 650) / 2 =
    // 175, while one under 650 would give a negative Left.
    ASSERT_GT(frame->MDIClientWidth(), 650);
    EXPECT_EQ(Window->WindowState(), wsNormal);
    EXPECT_EQ(Window->Width(), 650);
    EXPECT_EQ(Window->Height(), 510);
    EXPECT_EQ(Window->Left(), (frame->MDIClientWidth() - 650) / 2);
    EXPECT_EQ(Window->Top(), (frame->MDIClientHeight() - 510) / 2);

    // Closing the frame closes the window first.
    frame->Close();
    Host->App()->ProcessMessages();
    EXPECT_EQ(frame->MDIChildCount(), 0);
    Window = nullptr;
    Host.reset();
    // Only the key's presence is checked: closing the frame must have closed the window in a way
    // that saved its placement.
    EXPECT_TRUE(TUserSettings("BudgetConfirm/BudgetConfirm.ini").Read("bfrmBudgetConfirm", "Width"));
}

// A frame the user left at a size of its own opens there again, and closing
// it keeps where it is then.
TEST_P(WindowMemoryTest, FrameOpensWhereItWasLeft)
{
    // Saved before the host is built, because the frame already has its placement when it is first
    // looked at, ahead of Show.
    TUserSettings seed(THostFrame::SettingsFile);
    for (const auto& [key, value] : {std::pair{"Left", 30}, {"Top", 40}, {"Width", 600}, {"Height", 400},
                                     {"Maximized", 0}})
        seed.WriteInteger(THostFrame::PlacementSection, key, value);
    ASSERT_TRUE(seed.Save());
    {
        THost host(Options, "/nonexistent/budget-host", std::make_unique<TRecordingPresenter>());
        THostFrame* frame = host.Frame();
        EXPECT_EQ(frame->WindowState(), wsNormal);
        EXPECT_EQ(std::vector<int>({frame->Left(), frame->Top(), frame->Width(), frame->Height()}),
                  std::vector<int>({30, 40, 600, 400}));
        frame->Show();
        host.App()->ProcessMessages();
        // All four numbers differ from the seeded ones, so a close that saved nothing would leave
        // Left at 30 and fail the check for 50.
        frame->SetBounds(50, 60, 500, 300);
        host.App()->ProcessMessages();
        frame->Close();
    }
    // Read into a new object once the host's scope has ended, so the values come from what the
    // close stored, not from the seed object.
    const TUserSettings kept(THostFrame::SettingsFile);
    for (const auto& [key, value] : {std::pair{"Left", 50}, {"Top", 60}, {"Width", 500}, {"Height", 300},
                                     {"Maximized", 0}})
        EXPECT_EQ(kept.ReadInteger(THostFrame::PlacementSection, key), value) << key;
}

// What the user changed in one host comes back in a second host process (and
// is saved again from there unchanged); the layout file still decides the columns.
TEST_P(WindowMemoryTest, SecondHostProcessRestoresTheWindowAndTheColumns)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    Window->SetBounds(10, 20, 700, 500);
    Get<TPanel>("pnlLeft")->SetWidth(300);
    Grid()->Columns().FindColumn("budgmoney")->SetWidth(150);
    Grid()->Columns().FindColumn("budgmoney")->SetPosition(1);
    Choose("rbtnDetail");
    Grid()->Columns().FindColumn("ename")->SetWidth(222);
    Window->SetWindowState(wsMaximized);
    Window->Close();
    Host->App()->ProcessMessages();
    Window = nullptr;
    Host.reset();

    QTemporaryDir dir;
    const std::string script = dir.filePath(QStringLiteral("memory.script")).toStdString();
    // The window opens in the detail layout it was left in.
    std::ofstream(script) << "open TbfrmBudgetConfirm\nclick rbtnSum\nwrite-grid summary.tsv shown\nclick rbtnDetail\nclose\n";
    QProcess host;
    host.start(QStringLiteral(BUDGET_HOST),
               {QStringLiteral("--script"), QString::fromStdString(script), QStringLiteral("--plugin"),
                QStringLiteral(BUDGET_PLUGIN), QStringLiteral("--db"), QString::fromStdString(Options.ConnectionString)});
    ASSERT_TRUE(host.waitForFinished(60000));
    ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

    EXPECT_EQ(FirstLine(dir.filePath(QStringLiteral("summary.tsv")).toStdString()).substr(0, 18), "chk\tbudgmoney\teid\t");
    const TUserSettings kept("BudgetConfirm/BudgetConfirm.ini");
    const std::vector<std::pair<std::string, int>> window = {
        {"Left", 10}, {"Top", 20}, {"Width", 700}, {"Height", 500}, {"Maximized", 1}, {"LeftPaneWidth", 300}};
    for (const auto& [key, value] : window)
        EXPECT_EQ(kept.ReadInteger("bfrmBudgetConfirm", key), value) << key;
    EXPECT_NE(kept.Read("ngdBudget.Summary", "Widths").value_or("").find("budgmoney:150,"), std::string::npos);
    EXPECT_NE(kept.Read("ngdBudget.Detail", "Widths").value_or("").find(",ename:222,"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Db, WindowMemoryTest, testing::Values(TWindowBackend::SQLite), WindowBackendName);

} // namespace
