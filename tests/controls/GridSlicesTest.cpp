// The fill read in slices from the event loop: the first screen at once, the
// totals and the selection at the end, a read that fails half way, a fill
// cancelled, and on each backend a statement that comes while rows stream.
#include "tests/controls/GridFixture.h"

#include "data/untAdoConn.h"
#include "data/untDefSql.h"
#include "platform/core/Exception.h"
#include "platform/ui/Globals.h"

#include <cstdlib>
#include <optional>

namespace {

// n rows of an amount and a text; the amount of row `failing` raises an error when it is read.
std::string Counted(int n, int failing = 0)
{
    const std::string amount = failing > 0 ? "CASE WHEN i = " + std::to_string(failing) +
                                                 " THEN abs(-9223372036854775807 - 1) ELSE i END"
                                           : std::string("i");
    return "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " + std::to_string(n) +
           ") SELECT " + amount + " AS amount, 'x' || (i % 3) AS name, 0 AS NumId FROM c";
}

class GridSlicesTest : public TGridFixture {
protected:
    void SetUp() override
    {
        TGridFixture::SetUp();
        TDTFieldTypes definitions;
        definitions.push_back(NewFieldType("金额", "amount", 1, 0, 80, 0, 1));
        definitions.push_back(NewFieldType("名称", "name", 1, 1, 80, 0, 1));
        definitions.push_back(NewFieldType("序号", "NumId", 1, 1, 80, 0, 1));
        MakeManager(std::move(definitions));
        Manager->OnRowsAppended = [this](int rows) { Appended.push_back(rows); };
        Manager->OnFillEnd = [this](const std::string& error) {
            EXPECT_FALSE(Ended) << "told twice";
            Ended = error;
        };
    }
    // Runs the event loop until the fill has ended.
    void RunToEnd()
    {
        for (int i = 0; i < 100000 && Manager->Filling(); ++i)
            Application->ProcessMessages();
        EXPECT_FALSE(Manager->Filling());
    }
    std::string Text(int row, const std::string& name) { return Manager->GetCellText(Grid.get(), row, name); }

    std::vector<int> Appended;
    std::optional<std::string> Ended;
};

TEST_F(GridSlicesTest, TheFirstScreenComesAtOnceTheTotalsAndTheSelectionAtTheEnd)
{
    Manager->StartFill(Grid.get(), Counted(20000), {}, true, false, true);
    ASSERT_TRUE(Manager->Filling());
    EXPECT_TRUE(Grid->RowsArriving());
    EXPECT_FALSE(Grid->Updating()); // the view shows the first screen
    EXPECT_GE(Grid->RowCount(), 50);
    EXPECT_LT(Grid->RowCount(), 20000);
    EXPECT_EQ(Grid->FooterRows(), 0);
    EXPECT_EQ(Grid->SelectedRow(), -1);
    EXPECT_EQ(Text(Grid->RowCount() - 1, "NumId"), std::to_string(Grid->RowCount())); // no row ahead of its values
    EXPECT_FALSE(Grid->UserToggleCell(0, 0)); // nothing to tick here, and no ticks while rows arrive
    EXPECT_FALSE(Ended);
    RunToEnd();
    ASSERT_EQ(Ended, "");
    EXPECT_FALSE(Grid->RowsArriving());
    ASSERT_EQ(Grid->RowCount(), 20001);
    EXPECT_EQ(Text(19999, "NumId"), "20000");
    EXPECT_EQ(Text(20000, "name"), "合计");
    EXPECT_EQ(Text(20000, "amount"), "200010000");
    EXPECT_EQ(Grid->SelectedRow(), 0);
    ASSERT_FALSE(Appended.empty());
    EXPECT_TRUE(std::is_sorted(Appended.begin(), Appended.end()));
    EXPECT_EQ(Appended.back(), 20000);
}

TEST_F(GridSlicesTest, RowsArriveUnderTheSearchAndTheSortAlreadySet)
{
    Manager->BuildColumns(Grid.get());
    Grid->SetSearchText("x1");
    Grid->SortColumn(0, false); // the amounts, highest first
    Manager->StartFill(Grid.get(), Counted(20000), {}, true, false, true);
    RunToEnd();
    ASSERT_EQ(Ended, "");
    EXPECT_EQ(Grid->DataRowCount(), 20000);
    ASSERT_EQ(Grid->ShownDataRowCount(), 6667);
    for (int row : {0, 1, 6666})
        EXPECT_EQ(Text(row, "name"), "x1") << row;
    EXPECT_EQ(Text(0, "amount"), "19999");
    EXPECT_EQ(Text(6666, "amount"), "1");
    EXPECT_EQ(Text(6667, "name"), "合计");
}

TEST_F(GridSlicesTest, AReadThatFailsHalfWayKeepsTheRowsReadAndTellsTheErrorOnce)
{
    Manager->StartFill(Grid.get(), Counted(20000, 15000), {}, true, false, true);
    RunToEnd();
    ASSERT_TRUE(Ended);
    EXPECT_NE(*Ended, "");
    EXPECT_EQ(Grid->RowCount(), 14999); // no totals row
    EXPECT_EQ(Text(14998, "NumId"), "14999");
    EXPECT_EQ(Grid->SelectedRow(), -1);
    EXPECT_FALSE(Grid->RowsArriving());
}

TEST_F(GridSlicesTest, AQueryThatDoesNotOpenEndsAtOnce)
{
    Manager->StartFill(Grid.get(), "SELECT * FROM missing_table", {}, true, false, true);
    EXPECT_FALSE(Manager->Filling());
    ASSERT_TRUE(Ended);
    EXPECT_EQ(*Ended, Manager->OpenError());
    EXPECT_NE(*Ended, "");
    EXPECT_EQ(Grid->RowCount(), 0);
    EXPECT_FALSE(Grid->RowsArriving());
}

TEST_F(GridSlicesTest, ACancelledFillStopsWithoutAnEndAndTheNextOneRuns)
{
    Manager->StartFill(Grid.get(), Counted(20000), {}, true, false, true);
    const int first = Grid->RowCount();
    Manager->CancelFill();
    EXPECT_FALSE(Grid->RowsArriving());
    for (int i = 0; i < 20; ++i)
        Application->ProcessMessages();
    EXPECT_EQ(Grid->RowCount(), first); // nothing more arrived, no totals
    EXPECT_FALSE(Ended);
    // A new fill cancels the one still reading.
    Manager->StartFill(Grid.get(), Counted(20000), {}, true, false, true);
    Manager->StartFill(Grid.get(), Counted(300), {}, true, false, true);
    RunToEnd();
    EXPECT_EQ(Ended, "");
    EXPECT_EQ(Grid->RowCount(), 301);
    // The manager freed while it reads closes its cursor.
    Manager->StartFill(Grid.get(), Counted(20000), {}, true, false, true);
    Manager.reset();
    EXPECT_FALSE(Grid->RowsArriving());
    for (int i = 0; i < 20; ++i)
        Application->ProcessMessages();
}

// A statement on the connection while rows stream: SQLite reads both, on
// PostgreSQL the server stops the stream first and the fill ends with an error.
class GridSlicesBackend : public GridSlicesTest, public testing::WithParamInterface<bool> {
protected:
    bool Postgres() const { return GetParam(); }
    void SetUp() override
    {
        GridSlicesTest::SetUp();
        if (!Postgres())
            return;
        UsePostgresServer();
    }
    std::string Rows(int n) const
    {
        return Postgres() ? "SELECT i AS amount, 'x' || (i % 3) AS name, 0 AS NumId FROM generate_series(1, " +
                                std::to_string(n) + ") AS i"
                          : Counted(n);
    }
};

TEST_P(GridSlicesBackend, AStatementDuringTheStreamRunsAndTheStreamIsToldHowItEnds)
{
    Manager->StartFill(Grid.get(), Rows(2000000), {}, true, false, true);
    ASSERT_TRUE(Manager->Filling());
    IPtr<IARQuery> other;
    ASSERT_TRUE(OpenDefSql("SELECT 42 AS n", {}, other));
    EXPECT_EQ(other->GetDataSet()->FieldByName("n")->Value().AsInteger(), 42);
    other = nullptr;
    if (Postgres()) {
        RunToEnd();
        ASSERT_TRUE(Ended);
        EXPECT_NE(*Ended, ""); // stopped: the rows read stay, with no totals
        EXPECT_FALSE(Grid->RowsArriving());
    } else {
        Manager->CancelFill();
        EXPECT_FALSE(Ended);
    }
    // The connection takes the next statement at once.
    ASSERT_TRUE(OpenDefSql("SELECT 7 AS n", {}, other));
    EXPECT_EQ(other->GetDataSet()->FieldByName("n")->Value().AsInteger(), 7);
}

TEST_P(GridSlicesBackend, ATransactionBegunWhileRowsArriveStopsThemFirstOnAServer)
{
    Manager->StartFill(Grid.get(), Rows(2000000), {}, true, false, true);
    ASSERT_TRUE(Manager->Filling());
    TAdoConn* connection = DefConnection();
    ASSERT_NO_THROW(connection->BeginTrans());
    ASSERT_NO_THROW(connection->CommitTrans());
    if (Postgres()) {
        RunToEnd();
        EXPECT_TRUE(Manager->FillStopped()); // nothing wrong with the rows read
        ASSERT_TRUE(Ended);
        EXPECT_NE(*Ended, "");
    } else {
        EXPECT_TRUE(Manager->Filling());
        Manager->CancelFill();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, GridSlicesBackend, testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "PostgreSQL" : "SQLite"); });

} // namespace
