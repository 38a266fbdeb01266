// The budget window's unit tree: a pubdept-like table loaded all at once, the
// first leaf selected.
#include "tests/controls/DynamicTreeFixture.h"

namespace {

// Six rows go in and four come out: 320001002 falls to useflag '1' and 330 to the pattern "32%".
// Below the top that leaves 320 > 320001 > 320001001, with 320002 as a second child of 320.
TEST_F(TDynamicTreeTest, UnitTreeOfTheBudgetWindow)
{
    Exec("create table pubdept (eid text, peid text, leafflag text, ename text, useflag text, replaceflag text)");
    const std::vector<std::vector<const char*>> units{
        {"320", "", "1", "Province", "0", "0"},      {"320001", "320", "1", "City", "0", "0"},
        {"320001001", "320001", "0", "Office", "0", "0"}, {"320001002", "320001", "0", "Unused", "1", "0"},
        {"320002", "320", "0", "County", "0", "1"},  {"330", "", "0", "Other", "0", "0"},
    };
    for (const auto& u : units)
        Exec("insert into pubdept values (:e, :p, :l, :n, :u, :r)",
             {{"e", u[0]}, {"p", u[1]}, {"l", u[2]}, {"n", u[3]}, {"u", u[4]}, {"r", u[5]}});

    std::vector<std::string> selections;
    View->OnChange = [&](TObject*, TTreeNode* node) {
        if (node)
            selections.push_back(As<TNodeItem>(node)->Item()->Id);
    };
    // The settings go in while the tree is inactive, so the single load at SetActive(true) already
    // sees them all.
    Tree->SetLoadAll(true);
    Tree->SetAutoExpandKind(aekFirstLeaf);
    Tree->SetAdoConn(Conn);
    Tree->SqlTable().Clear();
    // The tree wraps this statement as a derived table, so tname must be a column of the result
    // for FieldText to name it.
    Tree->SqlTable().Add("select eid, peid, leafflag, ename, eid || ' ' || ename as tname from pubdept "
                         "where useflag = '0' and eid like :eid");
    // Binds :eid of the inner statement; the tree adds its own parent parameter beside it.
    Tree->SqlParameters = {{"eid", "32%"}};
    Tree->SetFieldId("eid");
    Tree->FieldPid = "peid";
    Tree->FieldIsLeaf = "leafflag";
    Tree->FieldCaption = "ename";
    Tree->FieldText = "tname";
    Tree->TopVirNodeIdValue = "";
    Tree->ValueIsLeaf = "0";
    Tree->SetTopVirNodeTitle("预算单位");
    Tree->SetTreeView(View);
    Tree->SetActive(true);

    EXPECT_EQ(Top()->Text(), "预算单位");
    EXPECT_EQ(ChildIds(Top()), (std::vector<std::string>{"320"}));
    EXPECT_EQ(ChildIds(Find("320")), (std::vector<std::string>{"320001", "320002"}));
    EXPECT_EQ(ChildIds(Find("320001")), (std::vector<std::string>{"320001001"}));
    EXPECT_EQ(Find("320001")->Text(), "320001 City");
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);
    // One entry means that the first leaf is selected directly, without a stop at 320 or 320001 on
    // the way down.
    EXPECT_EQ(selections, (std::vector<std::string>{"320001001"}));
    for (const char* id : {"320", "320001"})
        EXPECT_TRUE(Find(id)->Expanded()) << id;
    EXPECT_TRUE(Top()->Expanded());
    // Index 0 is the title node, so the selection has really left it.
    EXPECT_NE(View->Selected()->AbsoluteIndex(), 0);
}

} // namespace
