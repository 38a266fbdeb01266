// The view of the list a user left (layout, status, unit, left pane, subtotals,
// column filters) comes back at the next open, per unit code, with one read of
// the list; a unit the tree no longer shows and 恢复默认视图 give the first open.
#include "tests/e2e/BudgetWindowFixture.h"
#include "tests/support/LogCapture.h"

#include "platform/core/StringList.h"
#include "platform/core/UserSettings.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageStrip.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TreeView.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using Texts = std::vector<std::string>;

const char* const ViewSection = "bfrmBudgetConfirm.View.320001";

int ListReads(const Texts& log)
{
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("RefreshBudgetList: ") != std::string::npos;
    }));
}

class SavedViewTest : public BudgetWindowTest {
protected:
    // 320001001 (the first leaf) has row 1; 320002 has rows 2 and 3 confirmed and row 4 not.
    void AddRows()
    {
        AddStandardUnits();
        TBudgetRow a{1, "320001001"}, b{2, "320002", "1"}, c{3, "320002", "1"}, d{4, "320002"};
        c.Bid = "2010602", c.Budg = 200;
        AddBudgets({a, b, c, d});
    }
    // Leaves the window in the detail layout on the confirmed rows of 320002,
    // the left pane hidden, subtotals by funding nature, two column filters and a search.
    void LeaveAView()
    {
        ASSERT_NE(Open(), nullptr);
        Choose("rbtnDetail");
        Choose("rbtnOK");
        Tree()->SetSelected(Node("320002 教育局"));
        Click("sbtnHindUT");
        auto* subtotal = Get<TComboBox>("cobSubtotal");
        subtotal->SetItemIndex(subtotal->Items()->IndexOf("按资金性质"));
        subtotal->Change();
        Filter("bid", [] {
            TColumnFilter filter;
            filter.Values = Texts{"2010602"};
            return filter;
        }());
        Filter("budgmoney", [] {
            TColumnFilter filter;
            filter.From = 150, filter.To = 250.5;
            return filter;
        }());
        Get<TEdit>("edtFind")->SetText("财预");
        ASSERT_EQ(Column("budgid"), (Texts{"3", "小计：1 一般公共预算", "合计"}));
        CloseHost();
    }
    void Filter(const std::string& column, const TColumnFilter& filter)
    {
        Grid()->SetColumnFilter(Grid()->Columns().FindColumn(column)->Index(), filter);
    }
    void CloseHost()
    {
        Window->Close();
        Host->App()->ProcessMessages();
        Window = nullptr;
        Host.reset();
    }
    std::string Strip() { return Get<TMessageStrip>("MessageStrip")->Text(); }
    std::vector<int> FilteredColumns() { return Grid()->FilteredColumns(); }
};

TEST_P(SavedViewTest, SecondHostProcessRestoresTheViewWithOneRead)
{
    AddRows();
    LeaveAView();

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("host.log"));
    const std::string script = dir.filePath(QStringLiteral("view.script")).toStdString();
    std::ofstream(script) << "open TbfrmBudgetConfirm\n"
                             "write-grid view.tsv\n"
                             "expect-text MessageStrip 显示1行（共2行）；已恢复上次的筛选：科目编码：2010602；"
                             "控制金额：150.00至250.50\n"
                             "close\n";
    QProcess host;
    host.start(QStringLiteral(BUDGET_HOST),
               {QStringLiteral("--script"), QString::fromStdString(script), QStringLiteral("--plugin"),
                QStringLiteral(BUDGET_PLUGIN), QStringLiteral("--db"), QString::fromStdString(Options.ConnectionString),
                QStringLiteral("--log"), log});
    ASSERT_TRUE(host.waitForFinished(60000));
    ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

    // The detail layout's columns, the confirmed rows of 320002, the filters
    // and the subtotals; the search text was not kept.
    std::ifstream tsv(dir.filePath(QStringLiteral("view.tsv")).toStdString());
    std::string header, line;
    std::getline(tsv, header);
    EXPECT_EQ(header.rfind("chk\tbudgid\teid\t", 0), 0u) << header;
    Texts ids;
    const size_t budgid = std::count(header.begin(), header.begin() + header.find("\tbudgid\t") + 1, '\t');
    while (std::getline(tsv, line)) {
        std::istringstream cells(line);
        std::string cell;
        for (size_t i = 0; i <= budgid; ++i)
            std::getline(cells, cell, '\t');
        ids.push_back(cell);
    }
    EXPECT_EQ(ids, (Texts{"3", "小计：1 一般公共预算", "合计"}));

    std::ifstream logFile(log.toStdString());
    Texts logLines;
    while (std::getline(logFile, line))
        logLines.push_back(line);
    EXPECT_EQ(ListReads(logLines), 1);

    // Saved again from the second process as it was restored.
    const TUserSettings kept("BudgetConfirm/BudgetConfirm.ini");
    EXPECT_EQ(kept.Read(ViewSection, "Layout"), "明细");
    EXPECT_EQ(kept.ReadInteger(ViewSection, "Status"), 1);
    EXPECT_EQ(kept.Read(ViewSection, "Unit"), "320002");
    EXPECT_EQ(kept.ReadInteger(ViewSection, "LeftPaneShown"), 0);
    EXPECT_EQ(kept.Read(ViewSection, "Subtotal"), "按资金性质");
    EXPECT_TRUE(kept.Read(ViewSection, "Filter.bid"));
    EXPECT_FALSE(kept.Read(ViewSection, "Filter.budgid"));
}

// Another unit code has a view of its own; the first open of it is the default one.
TEST_P(SavedViewTest, ViewsAreKeptPerUnitCode)
{
    AddRows();
    LeaveAView();
    Options.UnitCode = "320002";
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Get<TRadioButton>("rbtnSum")->Checked());
    EXPECT_TRUE(Get<TRadioButton>("rbtnNO")->Checked());
    EXPECT_TRUE(Get<TPanel>("pnlLeft")->Visible());
    EXPECT_TRUE(FilteredColumns().empty());
}

TEST_P(SavedViewTest, UnitTheTreeNoLongerShowsFallsBackToTheFirstLeaf)
{
    AddRows();
    LeaveAView();
    Exec("update pubdept set useflag = '1' where eid = '320002'");
    TLogCapture log;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(SelectedText(), "320001001 机关");
    EXPECT_TRUE(Get<TRadioButton>("rbtnDetail")->Checked());
    EXPECT_TRUE(Get<TRadioButton>("rbtnOK")->Checked());
    EXPECT_EQ(Rows(), 0); // row 1 is not confirmed
    EXPECT_EQ(ListReads(log.Messages()), 1);
}

// The top node "预算单位" comes back as itself, not as the unit of the same code.
TEST_P(SavedViewTest, TopNodeComesBack)
{
    AddRows();
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    Tree()->SetSelected(Tree()->GetFirstNode());
    ASSERT_EQ(SelectedText(), "预算单位");
    CloseHost();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(SelectedText(), "预算单位");
    EXPECT_EQ(Column("budgid"), (Texts{"1", "4", "合计"}));
}

TEST_P(SavedViewTest, DefaultViewGivesTheFirstOpenBack)
{
    AddRows();
    LeaveAView();
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(SelectedText(), "320002 教育局");
    ASSERT_FALSE(Get<TPanel>("pnlLeft")->Visible());
    ASSERT_EQ(FilteredColumns().size(), 2u);

    auto* item = Get<TMenuItem>("mnuDefaultView");
    EXPECT_EQ(item->Caption(), "恢复默认视图");
    EXPECT_EQ(item->Parent(), Get<TMenuItem>("mitemOption"));
    TLogCapture log;
    item->Click();
    EXPECT_EQ(ListReads(log.Messages()), 1);
    EXPECT_TRUE(Get<TRadioButton>("rbtnSum")->Checked());
    EXPECT_TRUE(Get<TRadioButton>("rbtnNO")->Checked());
    EXPECT_TRUE(Get<TPanel>("pnlLeft")->Visible());
    EXPECT_TRUE(Get<TMenuItem>("mnuShowUT")->Checked());
    EXPECT_EQ(Get<TComboBox>("cobSubtotal")->Text(), "无");
    EXPECT_TRUE(FilteredColumns().empty());
    EXPECT_EQ(SelectedText(), "320001001 机关");
    EXPECT_EQ(Column("eid"), (Texts{"320001001", "合计"}));
    EXPECT_EQ(Strip(), "");
    EXPECT_FALSE(TUserSettings("BudgetConfirm/BudgetConfirm.ini").Read(ViewSection, "Layout"));

    CloseHost();
    EXPECT_FALSE(TUserSettings("BudgetConfirm/BudgetConfirm.ini").Read(ViewSection, "Layout"));
}

INSTANTIATE_TEST_SUITE_P(Db, SavedViewTest, WINDOW_BACKENDS);

} // namespace
