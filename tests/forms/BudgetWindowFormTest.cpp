// The budget window in-process: the scope decided at creation and what closing frees.
#include "FormsFixture.h"

#include "forms/bwnBudgetConfirm.h"
#include "forms/gunBudget.h"

#include "controls/gunNextGridManager.h"
#include "data/untDbManager.h"
#include "plugin/PlugInState.h"
#include "plugin/untClassRegist.h"
#include "plugin/untObjectFactory.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TreeView.h"

#include <filesystem>
#include <unistd.h>
#include <fstream>

namespace {

// A record of eight owned items held in memory, created on the heap here and released through
// TFree by the fixture.
class TTestRecord : public TFieldRecord {
public:
    explicit TTestRecord(TComponent* owner) : TFieldRecord(owner) {}
    ~TTestRecord() override
    {
        for (TFieldItem* item : FItems)
            delete item;
    }
    TFieldItem* GetFieldItem(int32_t index) override { return FItems.at(static_cast<size_t>(index)); }
    void Set(int index, const std::string& text) { FItems.at(static_cast<size_t>(index))->Value = text; }

private:
    std::vector<TFieldItem*> FItems{new TFieldItem, new TFieldItem, new TFieldItem, new TFieldItem,
                                    new TFieldItem, new TFieldItem, new TFieldItem, new TFieldItem};
};

class BudgetWindowFormTest : public FormsFixture {
protected:
    // Order matters: the directory must exist before the database file is created in it, the host
    // values are complete before the global pointer is set, and the class registry is initialised
    // before the budget window registers with it. NewWindow finds the window class in that
    // registry by name.
    BudgetWindowFormTest()
    {
        std::filesystem::create_directories(Dir);
        std::ofstream(Dir / "units.db"); // an empty file is an empty database
        Db->ConnectionString = "Provider=SQLite;Data Source=" + (Dir / "units.db").string();
        Unit->Set(4, "1");
        SysParam.HeadUnitSwitch = "0";
        SysParam.OfficeMode = "0";
        Vars.DataYear = 2025;
        Vars.DbManager = Db.get();
        Vars.CurUser = User.get();
        Vars.CurUnit = Unit.get();
        Vars.SysParam = &SysParam;
        PubVariables = &Vars;
        InitializeClassRegist();
        RegisterBudgetConfirm();
    }
    // Undoes the constructor while the members are still alive, so the global does not point at
    // Vars after it is gone.
    ~BudgetWindowFormTest() override
    {
        FinalizeClassRegist();
        PubVariables = nullptr;
        std::filesystem::remove_all(Dir);
    }

    void Exec(const std::string& sql)
    {
        TADOCommand command(nullptr);
        // Asks the manager for "Def" on each call and does not keep the pointer, so the helper
        // also works after a connection has been replaced.
        command.SetConnection(Db->GetConnection("Def"));
        command.CommandText = sql;
        command.Execute();
    }
    // Created as the window manager does it, not yet shown.
    TbfrmBudgetConfirm* NewWindow()
    {
        return static_cast<TbfrmBudgetConfirm*>(
            TObjectFactory::CreateInstance(App.get(), LookupClass("TbfrmBudgetConfirm")));
    }

    std::filesystem::path Dir = std::filesystem::temp_directory_path() /
                                ("budget-window-form-" + std::to_string(getpid()));
    std::unique_ptr<TDbManager, TFree> Db{Create<TDbManager>(nullptr)};
    std::unique_ptr<TTestRecord, TFree> User{Create<TTestRecord>(nullptr)};
    std::unique_ptr<TTestRecord, TFree> Unit{Create<TTestRecord>(nullptr)};
    TSysParam SysParam{};
    TPubVariables Vars{};
};

TEST_F(BudgetWindowFormTest, ScopeAtCreation)
{
    // The own unit alone is shown when the head unit switch is off and the count under the parent
    // prefix finds no more than the parent and the unit itself. For 320001 the table holds 320,
    // 320001 and 3300001, of which two start with 320, so the prefix is the full code. For 320002
    // three codes match and the prefix stays 320. The first row has the same table as the second,
    // so the switch alone makes its result differ.
    const struct {
        const char* Name;
        std::string Code, HeadUnitSwitch;
        bool CountFails;
        bool Single;
        std::string Prefix;
    } cases[] = {
        {"head unit", "320001", "1", false, false, "320"},
        {"two units under the prefix", "320001", "0", false, true, "320001"},
        {"three units", "320002", "0", false, false, "320"},
        {"count that fails", "320001", "0", true, false, "320"},
        {"short code", "32", "0", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts without the table. The failing count leaves it missing, so the query
        // raises an error and the window must fall back to the wider scope, the parent prefix.
        Exec("drop table if exists pubdept");
        if (!c.CountFails)
            Exec(c.Code == "320002" ? "create table pubdept as select '320' as eid union select '320001' union "
                                      "select '320002' union select '330001'"
                                    : "create table pubdept as select '320' as eid union select '320001' union "
                                      "select '3300001'");
        // Code and switch are set before the window is created, because the scope is decided then
        // and not at Show.
        Unit->Set(0, c.Code);
        SysParam.HeadUnitSwitch = c.HeadUnitSwitch.c_str();
        // Freed at the end of each round, so the next case gets a window that has read its own
        // values.
        std::unique_ptr<TbfrmBudgetConfirm, TFree> window{NewWindow()};
        EXPECT_EQ(window->DeptPrefix(), c.Prefix);
        // With a single unit there is nothing to choose, so the tree is hidden and the panel is
        // 150 high instead of 136.
        EXPECT_EQ(window->trvList->Visible(), !c.Single);
        EXPECT_EQ(window->Panel1->Height(), c.Single ? 150 : 136);
        EXPECT_NE(window->BudgetManage(), nullptr);
    }
}

TEST_F(BudgetWindowFormTest, ClosingFreesTheGridManagerAndTheBudgetTable)
{
    Exec("create table pubdept (eid text, peid text, leafflag text, ename text, useflag text, replaceflag text)");
    // useflag '1' keeps the unit out of the tree, whose query asks for '0'.
    Exec("insert into pubdept values ('320001', '', '0', 'unit', '1', '0')"); // known, not in the tree
    // where 0 is false for every row, so the view exists but is empty.
    Exec("create view vwBudget as select 1 as budgid where 0");
    Unit->Set(0, "320001");
    TbfrmBudgetConfirm* window = NewWindow();
    window->Show();
    // Fatal, so that the later check for a missing manager cannot pass just because there never
    // was one.
    ASSERT_TRUE(window->GridManager());
    EXPECT_TRUE(window->ngdBudget->OnBeforeEdit);
    EXPECT_EQ(window->BType(), "0");
    window->Close();
    // These checks read the window after Close but before messages run. The grid manager, the edit
    // handler and the budget table must be gone at once, while the form itself is freed later.
    EXPECT_FALSE(window->GridManager());
    EXPECT_FALSE(window->ngdBudget->OnBeforeEdit);
    EXPECT_EQ(window->BudgetManage(), nullptr);
    // After this the window pointer is dangling, so the result is read from the frame.
    App->ProcessMessages();
    EXPECT_EQ(Frame->MDIChildCount(), 0);
}

// The host frees "Def" and registers a new one: the window reads and writes on the new one.
TEST_F(BudgetWindowFormTest, AFreedConnectionIsAskedForAgain)
{
    // The tables live in a file, so they are still there when a second connection opens the same
    // database.
    Exec("create table pubdept (eid text, peid text, leafflag text, ename text, useflag text, replaceflag text)");
    Exec("insert into pubdept values ('320001', '', '0', 'unit', '1', '0')");
    Exec("create view vwBudget as select 1 as budgid where 0");
    Unit->Set(0, "320001");
    TbfrmBudgetConfirm* window = NewWindow();
    window->Show();
    TAdoConn* first = Db->GetConnection("Def");
    EXPECT_EQ(window->Context().Connection(), first);
    // Frees the connection behind the window's back, as the host may do. first must not be used
    // from here on.
    TObject::Free(first);
    TAdoConn* second = Db->GetConnection("Def"); // the manager makes a new one
    // The refresh has to run on the new connection. The window's context asks the manager again
    // instead of holding on to the pointer it was given before.
    window->RefreshBudgetList();
    EXPECT_EQ(window->Context().Connection(), second);
    window->Close();
    App->ProcessMessages();
}

} // namespace
