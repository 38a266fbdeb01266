// Finding what to confirm through the host and the plug-in: the search box, the
// column filters and the subtotals; the totals, the header's box, the writes and
// the export follow the rows shown.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/grid/NextGrid.h"
#include "platform/core/StringList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/TreeView.h"

#include <QProcess>

namespace {

using Texts = std::vector<std::string>;
using StatusMap = std::map<int, std::string>;

// Drives the search box and column filters as a user would, then reads the grid back. Column()
// returns the total row as its last entry, so expected lists end with 合计 or the total's cell.
class BudgetFindTest : public BudgetWindowTest {
protected:
    // Four detail rows of 320001001, listed in the order 1, 3, 2, 4 (by subject, then funding nature).
    void AddRows()
    {
        AddStandardUnits();
        TBudgetRow a{1, "320001001"}, b{2, "320001001"}, c{3, "320001001"}, d{4, "320001001"};
        // Budget 1 keeps the default subject 2010601 and funding nature 1, and budget 3 shares
        // that subject. Over all four rows budgmoney adds up to 100 + 200 + 30 + 7 = 337; the
        // expected totals below depend on these amounts.
        a.Budg = 100, a.Due = 60;
        b.Bid = "2010602", b.Budg = 200, b.Due = 150;
        c.Mid = "2", c.Budg = 30, c.Due = 10;
        d.Bid = "2080505", d.Budg = 7, d.Due = 7;
        AddBudgets({a, b, c, d});
    }
    void Search(const std::string& text) { Get<TEdit>("edtFind")->SetText(text); }
    void Filter(const std::string& column, const Texts& values)
    {
        // A row passes when its cell is one of the values. Filters on different columns must all
        // pass, and the search narrows the result further.
        TColumnFilter filter;
        filter.Values = values;
        Grid()->SetColumnFilter(Grid()->Columns().FindColumn(column)->Index(), filter);
    }
    std::string Strip() { return Get<TMessageStrip>("MessageStrip")->Text(); }
    // The sum of a column's shown data rows, subtotal rows aside.
    double ShownSum(const std::string& column)
    {
        const int col = Grid()->Columns().FindColumn(column)->Index();
        double sum = 0;
        // The bound stops short of the last row, which is the total. Subtotal rows are skipped
        // because they repeat amounts already added.
        for (int row = 0; row + 1 < Rows(); ++row)
            if (!Grid()->IsSubtotalRow(row))
                sum += Grid()->Cell(col, row).AsFloat();
        return sum;
    }
};

TEST_P(BudgetFindTest, SearchFindsACodeANameAFullWidthCodeAndADocumentNumber)
{
    AddRows();
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    // Each case pairs a search text with the budgid column expected after it. 20106 is part of
    // both 2010601 and 2010602 and so keeps three rows, while 行政管理 is found in the middle of a
    // subject name.
    const std::pair<const char*, Texts> cases[] = {
        {"2010602", {"2", "合计"}},
        {"行政管理", {"2", "合计"}},                                          // 财政一般行政管理事务
        {"\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x98\xEF\xBC\x90", {"4", "合计"}}, // ２０８０ full width
        {"财预［2025］3号", {"3", "合计"}},                                   // full-width brackets
        {"20106", {"1", "3", "2", "合计"}},
        {"100.00", {"合计"}}, // amounts are not searched
        {"", {"1", "3", "2", "4", "合计"}},
    };
    for (const auto& [text, ids] : cases) {
        Search(text);
        EXPECT_EQ(Column("budgid"), ids) << text;
        // Compares the total row with the rows above it for every case. When no data row is left,
        // as for 100.00, the total must be 0.
        EXPECT_DOUBLE_EQ(Grid()->Cell(Grid()->Columns().FindColumn("budgmoney")->Index(), Rows() - 1).AsFloat(),
                         ShownSum("budgmoney"))
            << text;
    }
    Search("2010602");
    // The count covers data rows only; the total row is not one of them.
    EXPECT_EQ(Strip(), "显示1行（共4行）");
    EXPECT_EQ(Column("budgmoney").back(), "200");
}

TEST_P(BudgetFindTest, TwoColumnFiltersAndTheSearchCombineAndTheTotalsFollow)
{
    AddRows();
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    Filter("bid", {"2010601", "2010602"});
    Filter("mid", {"1"});
    // The subject filter drops budget 4 and the funding filter drops budget 3. That leaves 100 +
    // 200 = 300 and 60 + 150 = 210.
    EXPECT_EQ(Column("budgid"), (Texts{"1", "2", "合计"}));
    EXPECT_EQ(Column("budgmoney").back(), "300");
    EXPECT_EQ(Column("duemoney").back(), "210");
    Search("行政");
    EXPECT_EQ(Column("budgid"), (Texts{"2", "合计"}));
    // Numbers follow the shown rows, so budget 2 becomes number 1; the total row has none.
    EXPECT_EQ(Column("NumId"), (Texts{"1", ""}));
    EXPECT_EQ(Column("budgmoney").back(), "200");
    // One click removes both column filters and empties the search box.
    Get<TMenuItem>("mnuClearFilter")->Click();
    EXPECT_EQ(Get<TEdit>("edtFind")->Text(), "");
    EXPECT_EQ(Column("budgid"), (Texts{"1", "3", "2", "4", "合计"}));
    EXPECT_EQ(Column("budgmoney").back(), "337");
    EXPECT_EQ(Strip(), "");
}

TEST_P(BudgetFindTest, HeaderBoxThenConfirmWritesExactlyTheShownRows)
{
    AddRows();
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    // Ticked before filtering, so that a tick on a hidden row exists when the header box and the
    // button are used.
    ASSERT_TRUE(Tick(3)); // budget row 4, hidden by the filter below
    Filter("bid", {"2010601"});
    EXPECT_EQ(Column("budgid"), (Texts{"1", "3", "合计"}));
    Grid()->ClickHeader(Grid()->TickColumn());
    EXPECT_EQ(Column("chk"), (Texts{"True", "True", "False"}));
    // Budgets 1, 3 and the hidden 4 are ticked, but the amounts cover only the shown ones: 100 +
    // 30 = 130 and 60 + 10 = 70.
    EXPECT_EQ(Strip(), "显示2行（共4行）；已选3行，其中1行未显示，控制金额130.00，财政金额70.00");
    Click("tbtnConfirm");
    // Budget 4 keeps status 0 although ticked, because the confirm leaves out rows the filter
    // hides.
    EXPECT_EQ(Statuses(), (StatusMap{{1, "1"}, {2, "0"}, {3, "1"}, {4, "0"}}));
    // The list is read again under the same filter.
    EXPECT_EQ(Column("budgid"), (Texts{"合计"}));
    Get<TMenuItem>("mnuClearFilter")->Click();
    EXPECT_EQ(Column("budgid"), (Texts{"2", "4", "合计"}));
}

TEST_P(BudgetFindTest, SubtotalsByUnitSumToTheTotalsAndAreNeverTicked)
{
    AddRows();
    TBudgetRow other{5, "320001002"};
    other.Budg = 1000, other.Due = 900;
    AddBudgets({other});
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    // Selects the department above both units, so that the list holds rows of each and gives two
    // subtotals.
    Tree()->SetSelected(Node("320001 财政局"));
    auto* subtotal = Get<TComboBox>("cobSubtotal");
    ASSERT_EQ(subtotal->Items()->Count(), 4);
    subtotal->SetItemIndex(1); // 按单位
    subtotal->Change();
    const Texts eids = Column("eid");
    // Five data rows, two subtotals and the total.
    ASSERT_EQ(eids.size(), 8u);
    EXPECT_EQ(Column("budgid"), (Texts{"1", "3", "2", "4", "小计：320001001 机关", "5", "小计：320001002 国库中心", "合计"}));
    // The total adds the data rows alone: 337 + 1000 = 1337. Counting the subtotals too would
    // double it.
    EXPECT_EQ(Column("budgmoney"), (Texts{"100", "30", "200", "7", "337", "1000", "1000", "1337"}));
    EXPECT_EQ(Column("NumId"), (Texts{"1", "2", "3", "4", "", "5", "", ""}));
    // Row 4 is the first unit's subtotal, which refuses a tick.
    EXPECT_FALSE(Tick(4));
    Get<TMenuItem>("pmuAll")->Click();
    // Selecting all leaves the subtotals at indexes 4 and 6 unticked, but sets the total row's
    // box.
    EXPECT_EQ(Column("chk"), (Texts{"True", "True", "True", "True", "False", "True", "False", "True"}));

    Choose("rbtnSum"); // the summary layout has no unit subtotals
    EXPECT_EQ(subtotal->Items()->Count(), 3);
    // The unit choice does not exist in this layout, so the box falls back to no subtotals.
    EXPECT_EQ(subtotal->Text(), "无");
}

TEST_P(BudgetFindTest, ExportWithAFilterWritesTheShownRowsAndNamesTheFilter)
{
    AddRows();
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    Filter("bid", {"2010601"});
    Search("财预");
    QTemporaryDir out;
    const std::string path = out.filePath(QStringLiteral("list.xlsx")).toStdString();
    // Queues the path for the export to use, so it must be there before the button is clicked.
    Shown->Files.push_back(path);
    Click("tbtnExport");
    Host->App()->ProcessMessages();
    // The title line, then each row's 指标文号 and 控制金额.
    QProcess python;
    // A separate program reads the workbook: titles in row 1, headers in row 2, data from row 3.
    // Columns are found by header text, so their order may change.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\n"
                                                       "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                       "print(ws['A1'].value)\n"
                                                       "h = [c.value for c in ws[2]]\n"
                                                       "f, m = h.index('指标文号'), h.index('控制金额')\n"
                                                       "for r in ws.iter_rows(min_row=3, values_only=True):\n"
                                                       "    print(r[f], r[m])\n"),
                  QString::fromStdString(path)});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    // The title, two data rows and the total. If the script fails and prints nothing, splitting
    // gives one empty line, and this stops the test before lines[1] is read.
    ASSERT_EQ(lines.size(), 4) << python.readAllStandardError().toStdString();
    // Only the end of the title is compared: the search text first, then the column filter.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("筛选：查找“财预”；科目编码：2010601"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("财预[2025]1号 100"));
    EXPECT_EQ(lines[2], QStringLiteral("财预[2025]3号 30"));
    // The total row has no document number, which openpyxl returns as None; its amount is 100 +
    // 30.
    EXPECT_EQ(lines[3], QStringLiteral("None 130"));
}

INSTANTIATE_TEST_SUITE_P(Db, BudgetFindTest, WINDOW_BACKENDS);

} // namespace
