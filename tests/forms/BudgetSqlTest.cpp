// The budget window's SQL per dialect: prefix matches, labels, node texts, the list.
#include "forms/BudgetLayout.h"
#include "forms/BudgetListQuery.h"
#include "forms/DeptTreeSource.h"

#include "data/SqlDialect.h"
#include "data/untAdoConn.h"

#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// Checks the SQL the budget window builds, mostly as text: the connection made here gets only a
// provider name, is never opened, and DialectOf picks the dialect from it. The parameterized test
// holds each dialect's fragments, and the statements built from them, against one row of expected
// texts. The label test compares whole expressions, and the binding test searches the statement
// text for values that belong in parameters. Only the last test runs its queries, on a one-row
// SQLite file, to compare the result's columns with the layout's definitions.
std::unique_ptr<TAdoConn, TFree> Connection(const std::string& provider)
{
    std::unique_ptr<TAdoConn, TFree> connection(Create<TAdoConn>(nullptr));
    connection->SetConnectionString("Provider=" + provider + ";Data Source=x");
    return connection;
}

// One row per provider. The texts are compared exactly, so spaces and letter case count; Substr
// and UnitValue are pieces from which the test builds the text it looks for in the summary
// statement.
struct TDialectCase {
    const char* Provider;
    const char* Like;     // condition on column eid, parameter p
    const char* Pattern;  // of the prefix 3%0_\[
    const char* NodeText;
    const char* Substr;
    const char* NullSafe;  // mid against :mid
    const char* EmptyText; // peid holds the empty id
    const char* UnitValue; // the summary's unit column where every row has the prefix as written
    bool CaseKept;         // LIKE keeps the letter case: a prefix with letters is such a prefix too
};

class BudgetSqlTest : public testing::TestWithParam<TDialectCase> {};

TEST_P(BudgetSqlTest, PrefixMatchesNodeTextsAndSubstring)
{
    const TDialectCase& c = GetParam();
    auto connection = Connection(c.Provider);
    const TSqlDialect& dialect = DialectOf(connection.get());
    EXPECT_EQ(dialect.PrefixLikeCondition("eid", "p"), c.Like);
    // The prefix holds both LIKE wildcards, the escape character and an opening bracket, and must
    // still match only itself. SQLite expects 3\%0\_\\[%, SQLOLEDB escapes the bracket too because
    // it opens a character class there, and Jet, whose condition has no ESCAPE clause, puts %, _
    // and [ in brackets and leaves the backslash alone.
    EXPECT_EQ(dialect.PrefixLikePattern("3%0_\\["), c.Pattern);
    EXPECT_EQ(dialect.PrefixLikePattern(""), "%");

    // The underscore in 32_ is a LIKE wildcard, so the bound value has to be the escaped pattern,
    // 32\_% on SQLite, and not the prefix itself. Passing true adds the replaceflag condition;
    // with false the word must not occur at all.
    const TBudgetSql tree = DeptTreeSource(dialect, "32_", true);
    EXPECT_EQ(tree.Text, std::string("select eid, peid, leafflag, ename, ") + c.NodeText +
                             " as tname from pubdept where useflag = '0' and " +
                             dialect.PrefixLikeCondition("eid", "eid") + " and replaceflag = '0'");
    // Fatal, because the next check indexes the first parameter.
    ASSERT_EQ(tree.Params.size(), 1u);
    EXPECT_EQ(tree.Params[0].Value, Variant(dialect.PrefixLikePattern("32_")));
    EXPECT_EQ(DeptTreeSource(dialect, "32", false).Text.find("replaceflag"), std::string::npos);
    // A plain = yields unknown as soon as one side is NULL, so a row with a NULL mid would not be
    // found by a NULL parameter. Dialects without an operator for this spell it out and use :mid
    // twice.
    EXPECT_EQ(dialect.NullSafeEqual("mid", ":mid"), c.NullSafe);
    // Oracle treats an empty string as NULL, so comparing with '' would match no row there.
    EXPECT_EQ(dialect.EqualsEmptyText("a.peid"), c.EmptyText);

    // The unit column: the prefix where every listed row begins with it as
    // written, else its length of eid, grouped by.
    TBudgetFilter filter;
    // The three prefixes cover both ways to fill the unit column. 320001 has no letters and the
    // empty one nothing to differ in, so each matching row starts with exactly the bound text.
    // With 32a001, a LIKE that ignores case also lets 32A001 in, and only cutting eid itself keeps
    // the two units apart.
    for (const char* prefix : {"320001", "32a001", ""}) {
        SCOPED_TRACE(prefix);
        filter.DeptPrefix = prefix;
        const TBudgetSql summary = SummaryLayout().ListQuery(dialect, filter);
        // strlen counts bytes, which equals the character count SQL uses because these prefixes
        // are ASCII: SUBSTRING(eid,1,6) for 320001.
        const std::string unit = std::string(c.Substr) + "(eid,1," + std::to_string(std::strlen(prefix)) + ")";
        if (std::string(prefix) != "32a001" || c.CaseKept) {
            EXPECT_NE(summary.Text.find(std::string(c.UnitValue) + " as eid"), std::string::npos) << summary.Text;
            // The searched text runs from "group by" to "order by", so it also proves that neither
            // the constant unit nor a name column is grouped.
            EXPECT_NE(summary.Text.find(" group by mid, bid, iid, bkid, ipid order by"), std::string::npos)
                << summary.Text;
            // The unit's value is expected as the last parameter, after those of the conditions.
            EXPECT_EQ(summary.Params.back().Name, "unitprefix");
            EXPECT_EQ(summary.Params.back().Value, Variant(std::string(prefix)));
        } else {
            EXPECT_NE(summary.Text.find(unit + " as eid"), std::string::npos) << summary.Text;
            // Here the unit varies between rows, so the same expression must stand in the select
            // list and in the grouping.
            EXPECT_NE(summary.Text.find("group by " + unit + ", mid, bid, iid, bkid, ipid"), std::string::npos)
                << summary.Text;
        }
        // Names are not grouped by, so the statement has to take them through an aggregate.
        EXPECT_NE(summary.Text.find("min(mname) as mname"), std::string::npos) << summary.Text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, BudgetSqlTest,
    testing::Values(
        TDialectCase{"SQLite", "eid LIKE :p ESCAPE '\\'", "3\\%0\\_\\\\[%", "eid || ' ' || ename", "SUBSTRING",
                     "mid IS :mid", "a.peid = ''", ":unitprefix", false},
        TDialectCase{"PostgreSQL", "eid LIKE :p ESCAPE '\\'", "3\\%0\\_\\\\[%", "eid || ' ' || ename", "SUBSTRING",
                     "mid IS NOT DISTINCT FROM :mid", "a.peid = ''", "CAST(:unitprefix AS text)", true},
        TDialectCase{"OraOLEDB.Oracle", "eid LIKE :p ESCAPE '\\'", "3\\%0\\_\\\\[%", "eid || ' ' || ename", "SUBSTR",
                     "(mid = :mid OR (mid IS NULL AND :mid IS NULL))", "a.peid IS NULL", ":unitprefix", false},
        TDialectCase{"SQLOLEDB", "eid LIKE :p ESCAPE '\\'", "3\\%0\\_\\\\\\[%", "eid + ' ' + ename", "SUBSTRING",
                     "(mid = :mid OR (mid IS NULL AND :mid IS NULL))", "a.peid = ''", ":unitprefix", false},
        TDialectCase{"Microsoft.Jet.OLEDB.4.0", "eid LIKE :p", "3[%]0[_]\\[[]%", "eid & ' ' & ename", "MID",
                     "(mid = :mid OR (mid IS NULL AND :mid IS NULL))", "a.peid = ''", ":unitprefix", false}),
    [](const testing::TestParamInfo<TDialectCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so
        // Microsoft.Jet.OLEDB.4.0 becomes MicrosoftJetOLEDB40. Names must stay distinct after the
        // dots are dropped.
        std::string name;
        for (char ch : std::string(info.param.Provider))
            if (std::isalnum(static_cast<unsigned char>(ch)))
                name += ch;
        return name;
    });

// The sub-type label gives the same labels on every dialect.
TEST(BudgetSubTypeLabelTest, FormsOfEachDialect)
{
    // The CASE has no ELSE, so a row that fits no branch gets NULL as its label.
    const std::string searched =
        "CASE WHEN btypechild='0' THEN '控制数' WHEN btypechild='1' and btype='1' and bkid='21' THEN '年初预算' "
        "WHEN btypechild='1' and btype='1' and bkid='22' THEN '结余预算' WHEN btypechild='2' and btype='1' THEN "
        "'调整追加预算' WHEN btypechild='2' and btype='2' THEN '临时数' END";
    EXPECT_EQ(SubTypeLabelExpression(DialectOf(Connection("SQLite").get())), searched);
    EXPECT_EQ(SubTypeLabelExpression(DialectOf(Connection("PostgreSQL").get())), searched);
    EXPECT_EQ(SubTypeLabelExpression(DialectOf(Connection("MSDAORA").get())), searched);
    // Access SQL has no CASE, so the branches nest as IIF calls in the same order. The innermost
    // NULL stands for the missing ELSE.
    EXPECT_EQ(SubTypeLabelExpression(DialectOf(Connection("Microsoft.ACE.OLEDB.12.0").get())),
              "IIF(btypechild='0','控制数',IIF(btypechild='1' and btype='1' and bkid='21','年初预算',"
              "IIF(btypechild='1' and btype='1' and bkid='22','结余预算',IIF(btypechild='2' and btype='1',"
              "'调整追加预算',IIF(btypechild='2' and btype='2','临时数',NULL)))))");
    // The same branches as in the searched form; only the spacing differs, and the comparison
    // includes it.
    EXPECT_EQ(SubTypeLabelExpression(DialectOf(Connection("SQLOLEDB.1").get())),
              " CASE   WHEN btypechild='0' THEN '控制数'  WHEN btypechild='1' and btype='1' and bkid='21' THEN "
              "'年初预算'  WHEN btypechild='1' and btype='1' and bkid='22' THEN '结余预算'  WHEN btypechild='2' and "
              "btype='1' THEN '调整追加预算'  WHEN btypechild='2' and btype='2' THEN '临时数'  END  ");
}

// Values never become SQL text.
TEST(BudgetListQueryTest, EveryValueIsBound)
{
    auto connection = Connection("SQLite");
    const TSqlDialect& dialect = DialectOf(connection.get());
    TBudgetFilter filter;
    // The text values below each carry an apostrophe, so one pasted into the statement would end
    // its literal early and show up in the searches further down.
    filter.Year = 2031;
    filter.DeptClass = "class'--";
    filter.BType = "1' or '1'='1";
    filter.DeptPrefix = "32'";
    filter.Status = TStatusFilter::Confirmed;
    filter.OfficeMode = true;
    filter.OwnOffice = true;
    filter.Office = "office'";
    // Five values, the range on eid beside the prefix's LIKE, and the summary's unit column.
    const std::pair<TBudgetSql, size_t> queries[] = {{DetailLayout(filter.OfficeMode).ListQuery(dialect, filter), 7},
                                                     {SummaryLayout().ListQuery(dialect, filter), 8}};
    for (const auto& [query, values] : queries) {
        // 32( is there for the upper end of the eid range: the character after the apostrophe in
        // ASCII is the opening parenthesis, so a bound just above 32' would read like that.
        for (const char* value : {"2031", "class'", "or '1'", "32'", "32(", "office'"})
            EXPECT_EQ(query.Text.find(value), std::string::npos) << value << " in " << query.Text;
        // The status comes from an enum and not from typed text, so it stands in the statement as
        // a literal and adds no parameter.
        EXPECT_NE(query.Text.find("status = '1'"), std::string::npos);
        EXPECT_NE(query.Text.find("burid = :office"), std::string::npos);
        EXPECT_NE(query.Text.find("eid >= :eidfrom and eid < :eidbelow"), std::string::npos) << query.Text;
        EXPECT_EQ(query.Params.size(), values);
    }
    // Without the own-office restriction its condition and its parameter both go, which takes the
    // detail list from seven values to six. OfficeMode stays on, so the drop comes from OwnOffice
    // alone.
    filter.OwnOffice = false;
    filter.Status = TStatusFilter::Unconfirmed;
    const TBudgetSql query = DetailLayout(filter.OfficeMode).ListQuery(dialect, filter);
    EXPECT_EQ(query.Text.find("burid ="), std::string::npos);
    EXPECT_NE(query.Text.find("status = '0'"), std::string::npos);
    EXPECT_EQ(query.Params.size(), 6u);
}

// The list's result holds its layout's columns, in their order, so that a
// column added to a layout is a column of its query.
TEST(BudgetListQueryTest, SelectsTheColumnsOfItsLayout)
{
    // The process id keeps test processes running side by side from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("budget-list-columns-" + std::to_string(getpid()) + ".db");
    // A file left by an earlier process with the same id would already hold vwBudget, and the
    // create statement below would fail.
    std::filesystem::remove(file);
    std::ofstream{file}; // an empty file is an empty database
    std::unique_ptr<TAdoConn, TFree> connection(Create<TAdoConn>(nullptr));
    connection->SetConnectionString("Provider=SQLite;Data Source=" + file.string());
    TADOCommand command(nullptr);
    command.SetConnection(connection.get());
    // A plain table takes the place of the view. Its single row fits the filter set below (2025,
    // class 1, type 1, unit under 320), and distinct texts in most columns make a mixed-up column
    // visible.
    command.CommandText = "create table vwBudget as select 'b1' as budgid, '320001' as eid, 'e' as ecode, 'n' as ename,"
                          " 'm' as mid, 'mn' as mname, 'b' as bid, 'bn' as bname, 'i' as iid, 'in' as iname, 'p' as ipid,"
                          " 'pn' as ipname, 'y' as pid, 'yn' as pname, '21' as bkid, 'kn' as bkname, 'k' as ekid,"
                          " 'ek' as ekname, '2025-01-01' as inputdate, '1' as btype, 'f' as filename, 'v' as vid,"
                          " 1.5 as duemoney, 2.5 as budgmoney, 1.0 as balamoney, '07' as burid, 'o' as burname,"
                          " 's' as secret, '0' as issecret, '1' as btypechild, 2025 as datayear, '1' as deptclass,"
                          " '0' as status";
    command.Execute();
    TBudgetFilter filter;
    filter.Year = 2025;
    filter.DeptClass = "1";
    filter.BType = "1";
    filter.DeptPrefix = "320";
    const TSqlDialect& dialect = DialectOf(connection.get());
    // SummaryLayout takes no office mode, so the summary needs only one case.
    const struct {
        bool Detail, OfficeMode;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Detail ? "detail" : "summary") + (c.OfficeMode ? ", office mode" : ""));
        filter.OfficeMode = c.OfficeMode;
        const TBudgetSql sql = c.Detail ? DetailLayout(filter.OfficeMode).ListQuery(dialect, filter) : SummaryLayout().ListQuery(dialect, filter);
        TADOQuery query(nullptr);
        query.SetConnection(connection.get());
        query.SQL().SetText(sql.Text);
        query.SetParamValues(sql.Params);
        query.Open();
        ASSERT_EQ(query.RecordCount(), 1);
        const TBudgetLayout& layout = c.Detail ? DetailLayout(c.OfficeMode) : SummaryLayout();
        const TDTFieldTypes definitions = layout.Definitions();
        // The summary's count of budget rows follows the columns.
        ASSERT_EQ(query.Fields().Count(), static_cast<int>(definitions.size()) + (c.Detail ? 0 : 1));
        if (!c.Detail) {
            EXPECT_EQ(query.FieldByName("budgrows")->AsString(), "1");
        }
        // Compares by position, so two columns that changed places fail even though both are
        // present.
        for (size_t i = 0; i < definitions.size(); ++i)
            EXPECT_TRUE(SameTextAscii(query.Fields().Fields(static_cast<int>(i))->FieldName(), definitions[i]->Name))
                << i << ": " << definitions[i]->Name;
        // The detail list shows the row's full unit code, the summary the unit cut to the filter's
        // prefix.
        EXPECT_EQ(query.FieldByName("eid")->AsString(), c.Detail ? "320001" : "320");
        if (c.Detail) {
            // The office name stays a column of the result in both modes; outside office mode it
            // is merely empty.
            EXPECT_EQ(query.FieldByName("burname")->AsString(), c.OfficeMode ? "o" : "");
        }
    }
    connection.reset();
    std::filesystem::remove(file);
}

} // namespace
