// The budget window's components, scope, filters and list through the host.
#include "tests/e2e/BudgetWindowFixture.h"

#include "platform/core/StringList.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

namespace {

using BudgetWindowShowTest = BudgetWindowTest;

// The button table is compared by position, so its rows must stay in toolbar order. Menu items are
// looked up by name, so for them the table proves the parent but not the order.
TEST_P(BudgetWindowShowTest, CommandsCarryTheirCaptionsImagesAndVisibility)
{
    AddStandardUnits();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Window->Caption(), "预算指标确认");
    EXPECT_EQ(Window->Name(), "bfrmBudgetConfirm");
    EXPECT_EQ(Window->Width(), 650);
    EXPECT_EQ(Window->Height(), 510);

    auto* bar = Get<TToolBar>("tblChildMain");
    // Get reports a missing component with a non-fatal failure and returns nullptr, so the test
    // has to stop here before the pointer is used.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->ButtonHeight(), 35);
    EXPECT_EQ(bar->ButtonWidth(), 43);
    const struct {
        const char *Name, *Caption, *Hint;
        int Image;
        bool Visible;
    } buttons[] = {{"tbtnConfirm", " 确认 ", "", 8, true}, {"tbtnCancel", " 撤销 ", "", 7, true},
                   {"tbtnMod", " 修改 ", "修改", 0, false},  {"tbtnDel", " 删除 ", "删除", 1, false},
                   {"ToolButton4", "", "", -1, true},       {"tbtnColse", " 退出 ", "退出", 2, true},
                   // added after the window's own buttons
                   {"ToolButton5", "", "", -1, true},       {"tbtnExport", " 导出 ", "导出", 9, true},
                   {"tbtnPrint", " 打印 ", "打印", 10, true},        {"tbtnRevert", " 还原 ", "还原", 11, true}};
    // A fatal check, because the loop below reads ten buttons by index and pairs each with a table
    // row.
    ASSERT_EQ(bar->ButtonCount(), 10);
    for (int i = 0; i < 10; ++i) {
        TToolButton* button = bar->Buttons(i);
        EXPECT_EQ(button->Name(), buttons[i].Name);
        EXPECT_EQ(button->Caption(), buttons[i].Caption) << buttons[i].Name;
        EXPECT_EQ(button->Hint(), buttons[i].Hint) << buttons[i].Name;
        EXPECT_EQ(button->ImageIndex(), buttons[i].Image) << buttons[i].Name;
        EXPECT_EQ(button->Visible(), buttons[i].Visible) << buttons[i].Name;
    }
    // Index 4 is ToolButton4. The table has no place for style and width, so the separator's are
    // checked here.
    EXPECT_EQ(bar->Buttons(4)->Style(), tbsSeparator);
    EXPECT_EQ(bar->Buttons(4)->Width(), 8);

    const struct {
        const char *Parent, *Name, *Caption;
        TShortCut Key;
        int Image;
        bool Visible;
    } items[] = {{"mitemOption", "mnuShowUT", "显示/关闭单位树", 0, -1, true},
                 {"mitemOption", "N1", "-", 0, -1, true},
                 {"mitemOption", "mnuColse", "退出", 0, 2, true},
                 {"mitemDataVind", "mnuCheck", "确认", ShortCut('A', ssCtrl), 8, true},
                 {"mitemDataVind", "mnuCancel", "撤销", ShortCut('C', ssCtrl), 7, true},
                 {"mitemDataVind", "mnuMod", "修改", ShortCut('E', ssCtrl), 0, false},
                 {"mitemDataVind", "mnuDel", "删除", ShortCut('D', ssCtrl), 1, false},
                 {"mitemDataVind", "N6", "-", 0, -1, true},
                 {"mitemDataVind", "mnuExport", "导出", 0, 9, true},
                 {"mitemDataVind", "mnuPrint", "打印", 0, 10, true},
                 {"mitemDataVind", "mnuRevert", "还原", 0, 11, true}};
    for (const auto& expected : items) {
        auto* item = Get<TMenuItem>(expected.Name);
        ASSERT_NE(item, nullptr);
        // Both sides are component pointers, so this asks for the very same parent item and not
        // just one with an equal name.
        EXPECT_EQ(item->Parent(), Get<TMenuItem>(expected.Parent)) << expected.Name;
        EXPECT_EQ(item->Caption(), expected.Caption) << expected.Name;
        EXPECT_EQ(item->ShortCut(), expected.Key) << expected.Name;
        EXPECT_EQ(item->ImageIndex(), expected.Image) << expected.Name;
        EXPECT_EQ(item->Visible(), expected.Visible) << expected.Name;
    }
    // The table cannot tell the order of items under one parent. The revert item has to come
    // directly after the print item, so its index is one higher.
    EXPECT_EQ(Get<TMenuItem>("mnuRevert")->Parent()->IndexOf(Get<TMenuItem>("mnuRevert")),
              Get<TMenuItem>("mnuPrint")->Parent()->IndexOf(Get<TMenuItem>("mnuPrint")) + 1);
    EXPECT_TRUE(Get<TMenuItem>("mnuShowUT")->Checked());
    EXPECT_EQ(Get<TMenuItem>("pmuAll")->Caption(), "全选");
    EXPECT_EQ(Get<TMenuItem>("pmuClear")->Caption(), "全清");
    EXPECT_EQ(Grid()->PopupMenu(), Get<TPopupMenu>("pmenu"));
}

// The values hold for the standard units, with which the tree is shown. Panel1's 136 belongs to
// that case, and a scope that hides the tree gives 150 instead.
TEST_P(BudgetWindowShowTest, PanesStartAsLaidOut)
{
    AddStandardUnits();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Get<TPanel>("pnlLeft")->Width(), 233);
    EXPECT_EQ(Get<TPanel>("Panel1")->Height(), 136);
    EXPECT_EQ(Get<TPanel>("Panel2")->Height(), 65);
    auto* group = Get<TRadioGroup>("rgpShowEid");
    EXPECT_EQ(group->Height(), 41);
    EXPECT_EQ(group->Columns(), 2);
    EXPECT_EQ(group->ItemIndex(), 0);
    // Text() ends each item with a line break, the last one too.
    EXPECT_EQ(group->Items()->Text(), "显示代录单位\n显示全部单位\n");
    EXPECT_EQ(Get<TComboBox>("cobBType")->Style(), csDropDownList);
    EXPECT_EQ(Get<TComboBox>("cobBType")->Width(), 135);
    EXPECT_TRUE(Get<TRadioButton>("rbtnSum")->Checked());
    EXPECT_FALSE(Get<TRadioButton>("rbtnDetail")->Checked());
    EXPECT_TRUE(Get<TRadioButton>("rbtnNO")->Checked());
    EXPECT_FALSE(Get<TRadioButton>("rbtnOK")->Checked());
    auto* message = Get<TPanel>("pnlTopMessage");
    EXPECT_EQ(message->Align(), alTop);
    EXPECT_EQ(message->Height(), 33);
    EXPECT_EQ(message->Top(), 0);
    EXPECT_EQ(Get<TPanel>("pnlBTop")->Align(), alClient);
    EXPECT_FALSE(Get<TPanel>("pnlBBotton")->Visible());
    EXPECT_FALSE(Get<TSplitter>("Splitter2")->Visible());
    EXPECT_TRUE(Tree()->ReadOnly);
    EXPECT_FALSE(Tree()->HideSelection);
    auto* hide = Get<TSpeedButton>("sbtnHindUT");
    EXPECT_EQ(hide->Left(), 204);
    EXPECT_EQ(hide->Top(), 6);
    EXPECT_EQ(hide->Font().Style, fsBold);
}

// The scope decided at creation: whether the tree shows.
struct TScopeCase {
    const char* Name;
    // "1" keeps the tree shown even with the two units that would hide it under "0".
    std::string HeadUnitSwitch;
    std::vector<TUnitRow> Units;
    // Also expected of the radio group rgpShowEid, which shows and hides together with the tree.
    bool TreeShown;
    // 136 with the tree shown, 150 without it.
    int Panel1Height;
};

// The first two cases have the same two units and differ in the switch alone, and the last two
// have the same switch and differ in the number of units. So each pair shows one cause: the switch
// "1" shows the tree for two units, and a third unit shows it with the switch at "0".
TEST_P(BudgetWindowShowTest, ScopeDecidesTheTreeAndThePanelHeight)
{
    const TScopeCase cases[] = {
        {"head unit", "1", {{"320", "", "南京市", "1"}, {"320001", "320", "财政局"}}, true, 136},
        {"single unit", "0", {{"320", "", "南京市", "1"}, {"320001", "320", "财政局"}}, false, 150},
        {"three units", "0", {{"320", "", "南京市", "1"}, {"320001", "320", "财政局"}, {"320002", "320", "教育局"}},
         true, 136},
    };
    for (const TScopeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs a window created anew, since the scope is decided at creation. The old
        // host goes before its units are replaced.
        Host.reset();
        // The cases reuse the codes 320 and 320001, so the rows of the case before have to go
        // first.
        Exec("delete from pubdept");
        AddUnits(c.Units);
        Options.SysParam.HeadUnitSwitch = c.HeadUnitSwitch;
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(Tree()->Visible(), c.TreeShown);
        EXPECT_EQ(Get<TRadioGroup>("rgpShowEid")->Visible(), c.TreeShown);
        EXPECT_EQ(Get<TPanel>("Panel1")->Height(), c.Panel1Height);
        // The hidden tree is still built, and its first leaf gives the prefix.
        EXPECT_EQ(SelectedText(), "320001 财政局");
    }
}

// The prefix that stays is the region 320. Row 2 under 320002 proves it: a tree that had loaded
// would have selected its first leaf 320001001 and narrowed the list to row 1. Row 3 under 330001
// is outside the prefix and stays out.
TEST_P(BudgetWindowShowTest, TreeThatCannotLoadKeepsTheFirstPrefix)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}, {2, "320002"}, {3, "330001"}});
    Exec("alter table pubdept drop column leafflag"); // the tree's rows need it, the count does not
    ASSERT_NE(Open(), nullptr);
    // The units can still be counted, and there are enough of them to show the tree, though it has
    // no nodes.
    EXPECT_TRUE(Tree()->Visible());
    EXPECT_EQ(Tree()->NodeCount(), 0);
    Choose("rbtnDetail");
    EXPECT_EQ(Column("budgid"), (std::vector<std::string>{"1", "2", "合计"}));
}

// The three rows differ in budget type, and each id is its type plus one, so type 2 must list row
// 3 and nothing else before the totals row.
TEST_P(BudgetWindowShowTest, DefaultBudgetTypeSelectsTheListedType)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001", "0", "0"}, {2, "320001001", "0", "1"}, {3, "320001001", "0", "2", "2"}});
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        Host.reset();
        // Has to be set before Open, which starts the host with these options.
        Options.SysParam.DefaultBudgetType = type;
        ASSERT_NE(Open(), nullptr);
        auto* combo = Get<TComboBox>("cobBType");
        EXPECT_EQ(combo->Items()->Text(), "控制数\n预算数\n临时指标\n");
        EXPECT_EQ(combo->ItemIndex(), type);
        Choose("rbtnDetail");
        EXPECT_EQ(Column("budgid"), (std::vector<std::string>{std::to_string(type + 1), "合计"}));
    }
    // A user's choice of another type lists that type.
    auto* combo = Get<TComboBox>("cobBType");
    // The loop left the last type selected, so index 0 is a real change and the list goes from row
    // 3 to row 1. Change() stands for the user's choice in the list.
    combo->SetItemIndex(0);
    combo->Change();
    EXPECT_EQ(Column("budgid"), (std::vector<std::string>{"1", "合计"}));
}

// Without rows both commands are off under either filter. With rows, confirming is on for the
// unconfirmed list and withdrawing for the confirmed list, never both at once.
TEST_P(BudgetWindowShowTest, ButtonsFollowTheRowsAndTheStatusFilter)
{
    AddStandardUnits();
    ASSERT_NE(Open(), nullptr);
    auto* confirm = Get<TToolButton>("tbtnConfirm");
    auto* cancel = Get<TToolButton>("tbtnCancel");
    // Captures the two pointers by reference, so after the window is opened again the same lambda
    // reads the new buttons once the pointers are assigned.
    auto state = [&] { return std::pair(confirm->Enabled(), cancel->Enabled()); };
    EXPECT_EQ(state(), std::pair(false, false));
    Choose("rbtnOK");
    EXPECT_EQ(state(), std::pair(false, false));

    Host.reset();
    // One row of each status, so that neither filter gives an empty list and the filter alone
    // decides the buttons.
    AddBudgets({{1, "320001001", "0"}, {2, "320001001", "1"}});
    ASSERT_NE(Open(), nullptr);
    // The buttons belonged to the window of the host that was reset, so they must be looked up
    // again before state() is called.
    confirm = Get<TToolButton>("tbtnConfirm");
    cancel = Get<TToolButton>("tbtnCancel");
    EXPECT_EQ(state(), std::pair(true, false));
    Choose("rbtnOK");
    EXPECT_EQ(state(), std::pair(false, true));
    // The menu items have to follow the same rule as the toolbar buttons.
    EXPECT_FALSE(Get<TMenuItem>("mnuCheck")->Enabled());
    EXPECT_TRUE(Get<TMenuItem>("mnuCancel")->Enabled());
    Choose("rbtnNO");
    EXPECT_EQ(state(), std::pair(true, false));
}

// The button on the pane and the menu item work on one state: the button hides the pane and clears
// the mark, and the menu item then toggles both from there.
TEST_P(BudgetWindowShowTest, TreePaneCommandsKeepTheCheckMarkInStep)
{
    AddStandardUnits();
    ASSERT_NE(Open(), nullptr);
    auto* pane = Get<TPanel>("pnlLeft");
    auto* mark = Get<TMenuItem>("mnuShowUT");
    Click("sbtnHindUT");
    EXPECT_FALSE(pane->Visible());
    EXPECT_FALSE(mark->Checked());
    mark->Click();
    EXPECT_TRUE(pane->Visible());
    EXPECT_TRUE(mark->Checked());
    mark->Click();
    EXPECT_FALSE(pane->Visible());
    EXPECT_FALSE(mark->Checked());

    // The last click hid the pane, so it is shown again before its width is changed.
    mark->Click();
    auto* splitter = Get<TSplitter>("Splitter1");
    pane->SetWidth(300);
    // The width is set by code and not by dragging, so the splitter's handler is called directly
    // to move the button.
    splitter->OnMoved(splitter);
    // The button keeps 27 to the left of the splitter: a splitter at 300 would put it at 273.
    EXPECT_EQ(Get<TSpeedButton>("sbtnHindUT")->Left(), splitter->Left() - 27);
}

// Tick-all writes the cells directly and so reaches the totals row, which refuses a user's tick.
// Tick-none leaves the text "False" in the cells, and the confirmation afterwards must read that
// as not ticked.
TEST_P(BudgetWindowShowTest, TickAllIncludesTheTotalsRowAndTickNoneWritesFalse)
{
    AddStandardUnits();
    TBudgetRow first{1, "320001001"}, second{2, "320001001"};
    // Another item makes a second group in the summary, giving two group rows and the totals row.
    second.Iid = "002";
    AddBudgets({first, second});
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Rows(), 3);
    EXPECT_FALSE(Tick(2)); // the totals row refuses the user's tick
    Get<TMenuItem>("pmuAll")->Click();
    EXPECT_EQ(Column("chk"), (std::vector<std::string>(3, "True")));
    Get<TMenuItem>("pmuClear")->Click();
    EXPECT_EQ(Column("chk"), (std::vector<std::string>(3, "False")));
    // With "False" in all three cells this must end in the message for an empty selection, with no
    // status written.
    Click("tbtnConfirm");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, "请选择需要确认的预算指标信息!");
    EXPECT_EQ(Statuses(), (std::map<int, std::string>{{1, "0"}, {2, "0"}}));
}

// Columns of each layout: all of them, and those shown.
TEST_P(BudgetWindowShowTest, LayoutsHaveTheirColumns)
{
    AddStandardUnits();
    const struct {
        // The name of the radio button that switches to the layout.
        const char* Layout;
        // With "1" the detail layout hides the burname column.
        std::string OfficeMode;
        // Counts hidden columns too: the detail layout keeps its 33 in both office modes although
        // one column fewer is shown.
        int Columns;
        std::vector<std::string> Shown;
    } cases[] = {
        {"rbtnDetail", "0", 33,
         {"chk", "budgid", "eid", "ename", "mname", "bid", "bname", "iid", "iname", "bkname", "ipname", "filename",
          "budgmoney", "duemoney", "balamoney", "inputdate", "burname", "secret", "child", "NumId"}},
        {"rbtnDetail", "1", 33,
         {"chk", "budgid", "eid", "ename", "mname", "bid", "bname", "iid", "iname", "bkname", "ipname", "filename",
          "budgmoney", "duemoney", "balamoney", "inputdate", "secret", "child", "NumId"}},
        {"rbtnSum", "0", 17,
         {"chk", "eid", "mname", "bid", "bname", "iid", "iname", "bkname", "ipname", "budgmoney", "duemoney",
          "balamoney", "NumId"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Layout) + " office mode " + c.OfficeMode);
        Host.reset();
        Options.SysParam.OfficeMode = c.OfficeMode;
        ASSERT_NE(Open(), nullptr);
        Choose(c.Layout);
        EXPECT_EQ(Grid()->Columns().Count(), c.Columns);
        EXPECT_EQ(ShownColumnNames(), c.Shown);
    }
    // Switching layouts clears the ticks.
    Host.reset();
    // The column checks above need no rows. The tick below does, so a budget row is added before
    // the window opens again.
    AddBudgets({{1, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Tick(0));
    // Going to the other layout and back returns to the same list, so a tick that survived the
    // switch would show in row 0.
    Choose("rbtnDetail");
    Choose("rbtnSum");
    EXPECT_EQ(Column("chk"), (std::vector<std::string>{"False", "False"}));
}

TEST_P(BudgetWindowShowTest, SubTypeLabels)
{
    AddStandardUnits();
    const struct {
        // Runs from 1 in table order, so that a listed budgid leads back to its row: "5" is
        // rows[4].
        int Id;
        // The label depends on type and subtype, and for type 1 with subtype 1 also on Bkid: 21
        // and 22 have their own labels and 23 has none. With subtype 2 the same 23 does get a
        // label.
        const char *BType, *Child, *Bkid, *Label;
    } rows[] = {
        {1, "1", "0", "21", "控制数"},     {2, "1", "1", "21", "年初预算"}, {3, "1", "1", "22", "结余预算"},
        {4, "1", "1", "23", ""},           {5, "1", "2", "23", "调整追加预算"}, {6, "2", "2", "21", "临时数"},
        {7, "2", "1", "21", ""},           {8, "0", "0", "21", "控制数"},
    };
    for (const auto& r : rows) {
        TBudgetRow row{r.Id, "320001001"};
        row.BType = r.BType;
        row.BTypeChild = r.Child;
        row.Bkid = r.Bkid;
        row.Iid = "00" + std::to_string(r.Id); // one row per position in the list
        AddBudgets({row});
    }
    ASSERT_NE(Open(), nullptr);
    Choose("rbtnDetail");
    auto* combo = Get<TComboBox>("cobBType");
    for (int type = 0; type < 3; ++type) {
        combo->SetItemIndex(type);
        combo->Change();
        const std::vector<std::string> ids = Column("budgid"), labels = Column("child");
        // Written as i + 1 < size to leave out the totals row, and to stay correct for an empty
        // list, where size() - 1 would wrap around to a huge number.
        for (size_t i = 0; i + 1 < ids.size(); ++i) {
            const auto& r = rows[std::stoi(ids[i]) - 1];
            EXPECT_EQ(r.BType, std::to_string(type));
            EXPECT_EQ(labels[i], r.Label) << "row " << r.Id;
        }
    }
}

// The default office code 06 is the user's own here and 02 is another one. The rule drops the
// other office's row in office mode "0", while office mode "1" lists both rows despite the rule
// and leaves the office names blank.
TEST_P(BudgetWindowShowTest, OwnOfficeRuleInBothLayouts)
{
    AddStandardUnits();
    TBudgetRow own{1, "320001001"}, other{2, "320001001"};
    other.Burid = "02";
    AddBudgets({own, other});
    const struct {
        std::string OfficeMode;
        int Rule;
        // The summary joins both rows in one group, so without the limit its amount is 100.25 +
        // 100.25 = 200.5, repeated in the totals row.
        std::vector<std::string> Ids, Offices, SummaryBudg;
    } cases[] = {
        {"0", 1, {"1", "合计"}, {"综合预算处", ""}, {"100.25", "100.25"}},
        {"0", 0, {"1", "2", "合计"}, {"综合预算处", "教科文处", ""}, {"200.5", "200.5"}},
        {"1", 1, {"1", "2", "合计"}, {"", "", ""}, {"200.5", "200.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("office mode " + c.OfficeMode + " rule " + std::to_string(c.Rule));
        Host.reset();
        Options.SysParam.OfficeMode = c.OfficeMode;
        Options.SysParam.OwnOfficeRule = c.Rule;
        ASSERT_NE(Open(), nullptr);
        // Read before the layout is switched, because the window opens with the summary.
        EXPECT_EQ(Column("budgmoney"), c.SummaryBudg);
        Choose("rbtnDetail");
        EXPECT_EQ(Column("budgid"), c.Ids);
        EXPECT_EQ(Column("burname"), c.Offices);
    }
}

TEST_P(BudgetWindowShowTest, FiveRowsGiveSixGridRows)
{
    AddStandardUnits();
    std::vector<TBudgetRow> rows;
    for (int id = 1; id <= 5; ++id) {
        TBudgetRow row{id, "320001001"};
        // Without an item of its own for each row the summary would fold all five into one group.
        row.Iid = "00" + std::to_string(id);
        rows.push_back(row);
    }
    AddBudgets(rows);
    ASSERT_NE(Open(), nullptr);
    // The totals row gets no number.
    EXPECT_EQ(Column("NumId"), (std::vector<std::string>{"1", "2", "3", "4", "5", ""}));
    // Rows differing by item are groups of their own.
    EXPECT_EQ(Column("eid"), (std::vector<std::string>{"320001001", "320001001", "320001001", "320001001",
                                                        "320001001", "合计"}));
    Choose("rbtnDetail");
    EXPECT_EQ(Rows(), 6);
    EXPECT_EQ(Column("NumId"), (std::vector<std::string>{"1", "2", "3", "4", "5", ""}));
    EXPECT_EQ(Column("budgid").back(), "合计");
    // Five rows of 100.25 make 501.25, and five of 60.5 make 302.5 in the next check.
    EXPECT_EQ(Column("budgmoney").back(), "501.25");
    EXPECT_EQ(Column("duemoney").back(), "302.5");
}

TEST_P(BudgetWindowShowTest, EmptyPrefixListsEveryUnit)
{
    AddStandardUnits();
    // One row in the user's region and one outside it, so a prefix of 320 would lose the second.
    AddBudgets({{1, "320001001"}, {2, "330001"}});
    // A unit code of three characters gives the empty prefix at creation, which
    // stays while the tree cannot load.
    Options.UnitCode = "320";
    Exec("alter table pubdept drop column leafflag");
    ASSERT_NE(Open(), nullptr);
    // The tree has no nodes, so this selects no unit, and the list has to stay on the empty
    // prefix.
    Tree()->SetSelected(Tree()->GetFirstNode());
    // A summary row shows the chosen prefix as its unit, here an empty text. Both units fall into
    // one group, hence the amount 200.5.
    EXPECT_EQ(Column("eid"), (std::vector<std::string>{"", "合计"}));
    EXPECT_EQ(Column("budgmoney"), (std::vector<std::string>{"200.5", "200.5"}));
    Choose("rbtnDetail");
    EXPECT_EQ(Column("budgid"), (std::vector<std::string>{"1", "2", "合计"}));
}

TEST_P(BudgetWindowShowTest, DoubleClickChangesNothing)
{
    AddStandardUnits();
    AddBudgets({{1, "320001001"}});
    ASSERT_NE(Open(), nullptr);
    // The row is ticked first so that a double click that toggled the tick or confirmed the row
    // would show in the checks below.
    ASSERT_TRUE(Tick(0));
    Grid()->DblClick();
    EXPECT_EQ(Column("chk"), (std::vector<std::string>{"True", "False"}));
    EXPECT_EQ(Statuses(), (std::map<int, std::string>{{1, "0"}}));
    EXPECT_TRUE(Messages().empty());
}

// Runs each test of the suite once per backend.
INSTANTIATE_TEST_SUITE_P(Db, BudgetWindowShowTest, WINDOW_BACKENDS);

} // namespace
