// Children queries that fail while OnLoadError is set: the node keeps its
// placeholder and opens again later, a load reports its first failure once.
#include "tests/controls/DynamicTreeFixture.h"

namespace {

const std::vector<std::string> Placeholder{"【】"};

class TDynamicTreeLoadErrorTest : public TDynamicTreeTest {
protected:
    void SetUp() override
    {
        TDynamicTreeTest::SetUp();
        CreateTree(SampleRows());
        Configure();
        Tree->OnLoadError = [this](TObject* sender, const std::string& message) {
            EXPECT_EQ(sender, Tree);
            Reported.push_back(message);
        };
    }
    // Takes the table away once the first row node of the tree is in place.
    void DropTableAfterFirstRow()
    {
        Tree->OnAfterAddNode = [this](TObject*, TFields* fields, TTreeNode*, TItemInfo*) {
            if (fields && !Dropped) {
                Dropped = true;
                Exec("alter table tree rename to tree_away");
            }
        };
    }
    void BringTableBack() { Exec("alter table tree_away rename to tree"); }

    std::vector<std::string> Reported;
    bool Dropped = false;
};

TEST_F(TDynamicTreeLoadErrorTest, AnExpansionThatFailsKeepsThePlaceholderAndOpensLater)
{
    Tree->SetActive(true);
    Exec("alter table tree rename to tree_away");
    TNodeItem* a = Find("A");
    EXPECT_NO_THROW(a->Expand());
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_NE(Reported[0].find("tree"), std::string::npos) << Reported[0];
    EXPECT_FALSE(a->ChildrenLoaded);
    EXPECT_EQ(ChildIds(a), Placeholder);
    EXPECT_EQ(Tree->PendingNodes().Count(), 2); // A's again, and C's

    BringTableBack();
    a->Collapse();
    a->Expand();
    EXPECT_EQ(ChildIds(a), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_TRUE(a->ChildrenLoaded);
    EXPECT_EQ(Reported.size(), 1u);
}

TEST_F(TDynamicTreeLoadErrorTest, LoadingAllStopsAskingAfterTheFirstFailureAndReportsOnce)
{
    DropTableAfterFirstRow();
    Tree->SetLoadAll(true);
    Tree->SetActive(true);
    EXPECT_EQ(Reported.size(), 1u);
    EXPECT_EQ(TCountingQuery::Opened, 2); // the first level and A's, which failed
    // Every node of the first level is there; those that are not leaves wait with a placeholder.
    EXPECT_EQ(ChildIds(Top()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ChildIds(Find("A")), Placeholder);
    EXPECT_EQ(ChildIds(Find("C")), Placeholder);
    EXPECT_TRUE(ChildIds(Find("B")).empty());
    // The automatic expansion selects no placeholder.
    ASSERT_NE(View->Selected(), nullptr);
    EXPECT_NE(As<TNodeItem>(View->Selected())->Item()->Kind, ikPlaceholder);

    BringTableBack();
    Find("A")->Expand();
    EXPECT_EQ(ChildIds(Find("A")), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(ChildIds(Find("A1")), (std::vector<std::string>{"A11", "A12"})); // LoadAll goes on below
    EXPECT_EQ(Reported.size(), 1u);
}

TEST_F(TDynamicTreeLoadErrorTest, SwitchingLoadAllOnEndsAtTheFirstFailure)
{
    Tree->SetActive(true);
    Exec("alter table tree rename to tree_away");
    EXPECT_NO_THROW(Tree->SetLoadAll(true));
    EXPECT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Tree->PendingNodes().Count(), 2);
    BringTableBack();
    Tree->SetLoadAll(false);
    Tree->SetLoadAll(true);
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);
    EXPECT_EQ(Reported.size(), 1u);
}

TEST_F(TDynamicTreeLoadErrorTest, AFirstLevelThatFailsLeavesTheTreeEmptyAndIsReported)
{
    Exec("alter table tree rename to tree_away");
    EXPECT_NO_THROW(Tree->SetActive(true));
    EXPECT_TRUE(Tree->Active());
    EXPECT_EQ(View->NodeCount(), 0);
    EXPECT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);
}

} // namespace
