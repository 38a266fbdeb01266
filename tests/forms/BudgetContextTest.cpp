// The window's host values read once: what each record gives, what a missing
// record gives, and the unit prefixes of a code.
#include "forms/BudgetContext.h"

#include "data/SqlDialect.h"
#include "data/untDbManager.h"
#include "data/untDefSql.h"
#include "plugin/PlugInState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An in-memory record with eight items that it allocates and deletes itself. It has no owner
// component, so it can live as a plain member of the fixture.
class TTestRecord : public TFieldRecord {
public:
    TTestRecord() : TFieldRecord(nullptr) {}
    ~TTestRecord() override
    {
        for (TFieldItem* item : FItems)
            delete item;
    }
    // at() throws for an index outside 0 to 7. A negative index becomes a huge size_t in the cast
    // and throws as well.
    TFieldItem* GetFieldItem(int32_t index) override { return FItems.at(static_cast<size_t>(index)); }
    void Set(int index, const char* text) { FItems.at(static_cast<size_t>(index))->Value = Variant(text); }

private:
    std::vector<TFieldItem*> FItems{new TFieldItem, new TFieldItem, new TFieldItem, new TFieldItem,
                                    new TFieldItem, new TFieldItem, new TFieldItem, new TFieldItem};
};

class BudgetContextTest : public testing::Test {
protected:
    // Fills the host values that Read looks up and publishes them through the global pointer as
    // the last step. Tests then change single fields or null out pointers in Vars before they call
    // Read.
    BudgetContextTest()
    {
        Unit.Set(fiUnitCode, "320001");
        Unit.Set(fiDeptClass, "2");
        User.Set(fiUserOffice, "07");
        SysParam.AskBeforeDelete = "1";
        SysParam.ReportDeleted = "0";
        SysParam.HeadUnitSwitch = "1";
        // "0" is the value that switches office mode on, as the first test expects, and "1" leaves
        // it off.
        SysParam.OfficeMode = "0";
        SysParam.OwnOfficeRule = 1;
        SysParam.DefaultBudgetType = 2;
        // The provider picks the dialect, here the one whose substring function is MID. No SQL is
        // run in these tests, so the named file does not have to exist.
        Db->ConnectionString = "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=x.accdb";
        Vars.DataYear = 2031;
        Vars.DbManager = Db.get();
        Vars.CurUser = &User;
        Vars.CurUnit = &Unit;
        Vars.SysParam = &SysParam;
        PubVariables = &Vars;
    }
    // The global points into this object, so it is cleared before the members go away.
    ~BudgetContextTest() override { PubVariables = nullptr; }

    TTestRecord User, Unit;
    TSysParam SysParam{};
    std::unique_ptr<TDbManager, TFree> Db{Create<TDbManager>(nullptr)};
    TPubVariables Vars{};
};

TEST_F(BudgetContextTest, ReadsEveryValueOnceWithTheConnectionsDialect)
{
    const TBudgetContext context = TBudgetContext::Read();
    Unit.Set(fiUnitCode, "999999"); // read once: later changes are not seen
    Vars.DataYear = 1999;
    EXPECT_TRUE(context.HasUnit);
    EXPECT_EQ(context.UnitCode, "320001");
    EXPECT_EQ(context.DeptClass, "2");
    EXPECT_EQ(context.Office, "07");
    EXPECT_EQ(context.Year, 2031);
    EXPECT_EQ(context.AskBeforeDelete, "1");
    EXPECT_EQ(context.ReportDeleted, "0");
    EXPECT_EQ(context.HeadUnitSwitch, "1");
    EXPECT_TRUE(context.OfficeModeOn());
    EXPECT_TRUE(context.OwnOfficeRuleApplies());
    EXPECT_EQ(context.DefaultBudgetType, 2);
    EXPECT_EQ(context.Connection(), Db->GetConnection("Def"));
    // Compares addresses: the context must hand out the very dialect object that belongs to the
    // connection, not an equal one.
    EXPECT_EQ(&context.Dialect(), &DialectOf(Db->GetConnection("Def")));
    EXPECT_EQ(context.Dialect().SubstringName(), "MID");
}

TEST_F(BudgetContextTest, MissingRecordsReadAsEmptyAndAMissingManagerWhenAsked)
{
    // Every pointer is cleared before Read, which must still succeed and fall back to empty text,
    // zero and false.
    Vars.CurUnit = nullptr;
    Vars.CurUser = nullptr;
    Vars.SysParam = nullptr;
    Vars.DbManager = nullptr;
    const TBudgetContext context = TBudgetContext::Read();
    EXPECT_FALSE(context.HasUnit);
    EXPECT_EQ(context.UnitCode, "");
    EXPECT_EQ(context.Office, "");
    EXPECT_EQ(context.HeadUnitSwitch, "");
    // A missing record gives empty text, which is not "0", so office mode counts as off.
    EXPECT_FALSE(context.OfficeModeOn());
    EXPECT_EQ(context.DefaultBudgetType, 0);
    // A missing manager does not disturb Read. The exception comes when the connection or the
    // dialect is asked for.
    EXPECT_THROW(context.Connection(), TExceptDbManager);
    EXPECT_THROW(context.Dialect(), TExceptDbManager);

    SysParam.OwnOfficeRule = 1;
    SysParam.OfficeMode = "1";
    Vars.SysParam = &SysParam;
    EXPECT_FALSE(TBudgetContext::Read().OwnOfficeRuleApplies()); // the rule needs office mode
}

TEST_F(BudgetContextTest, UnitPrefixesCountCharactersNotBytes)
{
    // OwnUnit is the whole code, ParentUnit drops the last three characters and TopNode keeps the
    // first three. So "3200" has the parent "3", while "32" is too short to have one and is its
    // own top. In the last row a cut after three bytes of UTF-8 would leave just "省" instead of
    // "省32".
    const struct {
        const char* Code;
        const char* Own;
        const char* Parent;
        const char* Top;
    } cases[] = {
        {"320001", "320001", "320", "320"},
        {"320001002", "320001002", "320001", "320"},
        {"3200", "3200", "3", "320"},
        {"32", "32", "", "32"},
        {"", "", "", ""},
        {"省32市001", "省32市001", "省32市", "省32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        Unit.Set(fiUnitCode, c.Code);
        // Read anew for each code, because a context keeps the values it was built with.
        const TBudgetContext context = TBudgetContext::Read();
        EXPECT_EQ(context.UnitPrefix(TUnitPrefix::OwnUnit), c.Own);
        EXPECT_EQ(context.UnitPrefix(TUnitPrefix::ParentUnit), c.Parent);
        EXPECT_EQ(context.UnitPrefix(TUnitPrefix::TopNode), c.Top);
    }
}

} // namespace
