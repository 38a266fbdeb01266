// Filling the grid from the streaming cursor: numbers kept as numbers for the
// totals, a query that fails half way, and the progress a fill tells.
#include "tests/controls/GridFixture.h"

#include "platform/core/Exception.h"
#include "platform/ui/Globals.h"

namespace {

// Fills a grid through Manager->FillGrid and checks the cell texts, the totals row and the calls
// of OnFillProgress. A test first makes its data and its manager, whose field names must match the
// columns of the query, then sets the progress handler and fills. Rows that were read stay in the
// grid when the query fails later, but the totals row comes only after a complete read. The second
// fixture repeats one fill on SQLite and PostgreSQL, with a table that its TearDown drops.
class GridStreamTest : public TGridFixture {
protected:
    // Text asks the manager for a cell's value and Shown asks the grid for what it displays, so a
    // total can be "0.3" in one and "0.30" in the other. DisplayCells takes the column before the
    // row, the reverse of Text.
    std::string Text(int row, const std::string& name) { return Manager->GetCellText(Grid.get(), row, name); }
    std::string Shown(int row, const std::string& name)
    {
        return Grid->DisplayCells(Grid->Columns().FindColumn(name)->Index(), row);
    }
    // n rows of a number and a text column, made by the query itself.
    static std::string Counted(int n)
    {
        // The seed row is made before the limit is tested, so n must be at least 1. NumId is 0 in
        // every row here, yet the test reads "9000" in the last one: the fill numbers the rows
        // itself.
        return "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " + std::to_string(n) +
               ") SELECT i AS amount, 'x' || (i % 3) AS name, 0 AS NumId FROM c";
    }
    void MakeCounted()
    {
        TDTFieldTypes definitions;
        definitions.push_back(NewFieldType("金额", "amount", 1, 0, 80, 0, 1));
        definitions.push_back(NewFieldType("名称", "name", 1, 1, 80, 0, 1));
        definitions.push_back(NewFieldType("序号", "NumId", 1, 1, 80, 0, 1));
        MakeManager(std::move(definitions));
    }
};

TEST_F(GridStreamTest, DecimalsAddUpToTheSumTheyShow)
{
    // Added as doubles, 0.1 and 0.2 give 0.30000000000000004, so the expected "0.3" fails as soon
    // as the binary error reaches the total.
    CreateBudget({{1, 0.1, 123456789012.34, 0.1}, {2, 0.2, 0.01, 0.2}});
    MakeManager(DetailDefinitions());
    Manager->FillGrid(Grid.get(), DetailSql(), {{"prefix", "320%"}}, true, false, true);
    ASSERT_EQ(Grid->RowCount(), 3);
    EXPECT_EQ(Text(0, "budgmoney"), "0.1");
    EXPECT_EQ(Text(2, "budgmoney"), "0.3");
    EXPECT_EQ(Shown(2, "budgmoney"), "0.30");
    EXPECT_EQ(Text(2, "duemoney"), "123456789012.35");
    EXPECT_EQ(Shown(2, "duemoney"), "123,456,789,012.35");
    EXPECT_EQ(Text(1, "budgid"), "2");
}

TEST_F(GridStreamTest, AFillThatFailsHalfWayKeepsTheRowsReadAndPropagates)
{
    // The third name, "{", is not valid JSON and makes the query fail there; the fourth row shows
    // that nothing after the failure is read.
    CreateBudget({{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0, "{"}, {4, 4, 4, 0}});
    std::string sql = DetailSql();
    // json() fails when its row is evaluated, not when the query opens, so rows 1 and 2 arrive
    // first. The 7 is the length of " ename,", which DetailSql must contain, or replace throws.
    sql.replace(sql.find(" ename,"), 7, " json(ename) AS ename,");
    // A sort may evaluate every row before giving out the first, and the failure would then come
    // with no rows read. This cuts everything from ORDER BY to the end.
    sql.erase(sql.find(" ORDER BY"));
    // Quotes make the other names valid JSON strings. json() keeps them, hence the quotes in the
    // expected ename.
    Exec("UPDATE budget SET ename = '\"' || ename || '\"' WHERE budgid <> 3");
    MakeManager(DetailDefinitions());
    std::vector<std::pair<int, bool>> reports;
    Manager->OnFillProgress = [&](int rows, bool done) { reports.emplace_back(rows, done); };
    EXPECT_THROW(Manager->FillGrid(Grid.get(), sql, {{"prefix", "320%"}}, true, false, true), EDatabaseError);
    EXPECT_EQ(Grid->RowCount(), 2); // no totals row
    EXPECT_EQ(Text(1, "ename"), "\"单位2\"");
    // The exception must not leave the grid in its update state, a row selected or a busy cursor
    // on the screen.
    EXPECT_EQ(Grid->SelectedRow(), -1);
    EXPECT_FALSE(Grid->Updating());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
}

TEST_F(GridStreamTest, ALongFillTellsItsProgressAndItsEnd)
{
    MakeCounted();
    std::vector<std::pair<int, bool>> reports;
    // The handler refers to the local reports, so no fill may run once the test body has returned.
    Manager->OnFillProgress = [&](int rows, bool done) {
        reports.emplace_back(rows, done);
        EXPECT_TRUE(Grid->Updating()); // the rows appear at the end
    };
    Manager->FillGrid(Grid.get(), Counted(9000), {}, true, false, true);
    // 9000 rows and the totals row.
    ASSERT_EQ(Grid->RowCount(), 9001);
    EXPECT_EQ(Text(8999, "NumId"), "9000");
    EXPECT_EQ(Text(8999, "name"), "x0");
    // 1 + 2 + ... + 9000 = 9000 * 9001 / 2 = 40504500.
    EXPECT_EQ(Text(9000, "amount"), "40504500");
    // Progress comes at each 4096 rows read; the next step, 12288, is past the end. The closing
    // count includes the totals row, unlike the 2 of the failed fill above.
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{0, false}, {4096, false}, {8192, false}, {9001, true}}));
    // A fill that does not open ends too.
    reports.clear();
    // A query that cannot open does not throw out of FillGrid, unlike one that fails while its
    // rows are read.
    Manager->FillGrid(Grid.get(), "SELECT * FROM missing_table", {}, true, false, true);
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{0, false}, {0, true}}));
}

// The same fill on each backend, the amounts exact decimals where the database has them.
class GridStreamBackend : public TGridFixture, public testing::WithParamInterface<bool> {
protected:
    bool Postgres() const { return GetParam(); }
    void SetUp() override
    {
        TGridFixture::SetUp();
        if (!Postgres())
            return;
        UsePostgresServer();
    }
    void TearDown() override
    {
        // Table stays empty when the test body never got to name it, and then there is nothing to
        // drop.
        if (!Table.empty())
            ExecDefSql("DROP TABLE " + Table, {});
        TGridFixture::TearDown();
    }
    std::string Table;
};

TEST_P(GridStreamBackend, DecimalsNullsAndTextsReachTheCellsAndTheTotals)
{
    // The process id keeps test processes that share the PostgreSQL server off each other's table.
    Table = "stream_" + std::to_string(getpid());
    Exec("CREATE TABLE " + Table + " (n INTEGER, amount NUMERIC(18,2), name VARCHAR(40), day DATE)");
    const std::string insert = "INSERT INTO " + Table + " VALUES (:n, :amount, :name, :day)";
    Exec(insert, {{"n", 1}, {"amount", 0.1}, {"name", "预算·é"}, {"day", "2024-02-29"}});
    Exec(insert, {{"n", 2}, {"amount", 0.2}, {"name", ""}, {"day", Variant::Null()}});
    Exec(insert, {{"n", 3}, {"amount", Variant::Null()}, {"name", Variant::Null()}, {"day", Variant::Null()}});
    Exec(insert, {{"n", 4}, {"amount", 123456789012.34}, {"name", "x"}, {"day", "2025-01-01"}});
    TDTFieldTypes definitions;
    definitions.push_back(NewFieldType("", "chk", 1, 2, 45, 0, 1));
    definitions.push_back(NewFieldType("名称", "name", 1, 1, 80, 0, 1));
    definitions.push_back(NewFieldType("金额", "amount", 1, 0, 80, 0, 1));
    definitions.push_back(NewFieldType("日期", "day", 1, 3, 80, 0, 1));
    definitions.push_back(NewFieldType("序号", "NumId", 1, 1, 80, 0, 1));
    MakeManager(std::move(definitions));
    Manager->FillGrid(Grid.get(), "SELECT 0 AS chk, name, amount, day, n AS NumId FROM " + Table +
                                      " WHERE n <= :last ORDER BY n", {{"last", 3}}, true, false, true);
    ASSERT_EQ(Grid->RowCount(), 4);
    auto text = [&](int row, const char* name) { return Manager->GetCellText(Grid.get(), row, name); };
    EXPECT_EQ(text(0, "name"), "预算·é");
    EXPECT_EQ(text(0, "day"), "2024-02-29");
    EXPECT_EQ(text(1, "name"), "");
    EXPECT_EQ(text(2, "amount"), ""); // no value, counted as 0
    EXPECT_EQ(text(3, "amount"), "0.3");
    // Cell takes column, then row: column 2 is amount, row 3 the totals. The comparison is exact,
    // so a sum of doubles would not pass.
    EXPECT_EQ(Grid->Cell(2, 3).AsFloat(), 0.3);
    EXPECT_EQ(text(3, "name"), "合计");
    // Filling the same grid again replaces its rows: n = 3 and 4 and the totals make 3. The null
    // amount adds nothing, so the total must equal the one large amount to the last digit.
    Manager->FillGrid(Grid.get(), "SELECT 0 AS chk, name, amount, day, n AS NumId FROM " + Table +
                                      " WHERE n >= :first ORDER BY n", {{"first", 3}}, true, false, true);
    ASSERT_EQ(Grid->RowCount(), 3);
    EXPECT_EQ(text(1, "amount"), "123456789012.34");
    EXPECT_EQ(text(2, "amount"), "123456789012.34");
}

INSTANTIATE_TEST_SUITE_P(Backends, GridStreamBackend, testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "PostgreSQL" : "SQLite"); });

} // namespace
