// What a list fill shows in the message strip: nothing when it is quick; the
// rows read when it runs long, and the strip's earlier text at its end.
#include "tests/forms/FormsFixture.h"

#include "forms/BudgetFillProgress.h"
#include "platform/ui/MessageStrip.h"

#include <chrono>
#include <thread>

namespace {

class BudgetFillProgressTest : public FormsFixture {
protected:
    void SetUp() override
    {
        Strip = Create<TMessageStrip>(Frame);
        Strip->SetParent(Frame);
        Strip->SetText("已确认 3 条");
        Report = BudgetFillProgress(Strip);
    }
    TMessageStrip* Strip = nullptr;
    std::function<void(int, bool)> Report;
};

TEST_F(BudgetFillProgressTest, AQuickFillLeavesTheStripAlone)
{
    Report(0, false);
    Report(4096, false);
    EXPECT_EQ(Strip->Text(), "已确认 3 条");
    Report(5000, true);
    EXPECT_EQ(Strip->Text(), "已确认 3 条");
}

TEST_F(BudgetFillProgressTest, ALongFillTellsTheRowsAndGivesTheTextBack)
{
    Report(0, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(550));
    Report(8192, false);
    EXPECT_EQ(Strip->Text(), "正在读取预算指标，已读取 8192 行……");
    Report(9000, true);
    EXPECT_EQ(Strip->Text(), "已确认 3 条");
    // The next fill starts afresh.
    Report(0, false);
    Report(4096, false);
    EXPECT_EQ(Strip->Text(), "已确认 3 条");
}

TEST(BudgetFillProgress, NoStripNoReports)
{
    EXPECT_FALSE(BudgetFillProgress(nullptr));
}

} // namespace
