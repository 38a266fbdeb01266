// Loading through query threads: rows arrive later on the main thread, and a
// deactivation stops a load and frees its query.
#include "tests/controls/DynamicTreeFixture.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// Prepares rows and tree as usual but turns synchronous loading off last, so each test starts its
// background load by activating the tree.
class TDynamicTreeBackgroundTest : public TDynamicTreeTest {
protected:
    void SetUp() override
    {
        TDynamicTreeTest::SetUp();
        CreateTree(SampleRows());
        Configure();
        Tree->SyncDataLoad = false;
    }
};

TEST_F(TDynamicTreeBackgroundTest, RowsArriveAndAnExpandedNodeOpensWithItsFirstChild)
{
    Tree->SetActive(true);
    ASSERT_EQ(View->NodeCount(), 1); // the top node, waiting for its rows
    EXPECT_EQ(Tree->Threads().Count(), 1);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ChildIds(Top()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(Top()->Expanded()); // the title node opens once its rows are there
    EXPECT_EQ(Tree->PendingNodes().Count(), 2);

    // A node without rows cannot open yet, so the wish is kept in ExpandOnLoad and carried out
    // when its rows arrive.
    TNodeItem* a = Find("A");
    a->Expand();
    EXPECT_FALSE(a->HasChildren()); // the placeholder goes at once
    EXPECT_FALSE(a->Expanded());
    EXPECT_TRUE(a->ExpandOnLoad);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ChildIds(a), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_TRUE(a->Expanded());
    EXPECT_FALSE(a->ExpandOnLoad);
    // One query for the top level and one for A; the other pending node has not been asked for.
    EXPECT_EQ(TCountingQuery::Opened, 2);
}

TEST_F(TDynamicTreeBackgroundTest, LoadAllAndFirstLeafCarryOnAsRowsArrive)
{
    Tree->SetLoadAll(true);
    Tree->SetAutoExpandKind(aekFirstLeaf);
    Tree->SetActive(true);
    // The selection may happen while other levels are still loading, so the node count is checked
    // only after a second wait.
    ASSERT_TRUE(WaitFor([this] { return Find("A11") && Find("A11")->Selected(); }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(View->NodeCount(), 8);
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);
}

TEST_F(TDynamicTreeBackgroundTest, DeactivatingBeforeTheRowsArriveAddsNothing)
{
    Tree->SetActive(true);
    ASSERT_EQ(Tree->Threads().Count(), 1);
    // No messages have been processed since activation, so no rows can have reached the main
    // thread.
    Tree->SetActive(false);
    EXPECT_EQ(Tree->Threads().Count(), 0);
    // The thread list is empty at once, but the query lives until its thread lets go of it, hence
    // the wait.
    ASSERT_TRUE(WaitFor([] { return TCountingQuery::Alive == 0; })); // freed with its thread
    EXPECT_EQ(View->NodeCount(), 0);
}

TEST_F(TDynamicTreeBackgroundTest, DeactivatingDuringALevelStopsIt)
{
    Tree->SetActive(true);
    ASSERT_TRUE(WaitIdle());
    int added = 0;
    // Set after the top level has loaded, so that only A's rows are counted. A has two children,
    // so a final count of 1 shows that the second was never added.
    Tree->OnAfterAddNode = [&](TObject*, TFields*, TTreeNode*, TItemInfo*) {
        if (++added == 1)
            Tree->SetActive(false);
    };
    Find("A")->Expand();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(Tree->Active());
    EXPECT_EQ(View->NodeCount(), 0);
}

TEST_F(TDynamicTreeBackgroundTest, FreeingTheTreeWhileALevelPumpsMessagesIsSafe)
{
    Tree->SetActive(true);
    ASSERT_TRUE(WaitIdle());
    int added = 0;
    // The free is queued because a direct call would destroy the tree inside its own callback.
    Tree->OnAfterAddNode = [&](TObject*, TFields*, TTreeNode*, TItemInfo*) {
        if (++added == 1) // freed by the messages pumped after this row
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this] { TObject::Free(Tree); Tree = nullptr; },
                Qt::QueuedConnection);
    };
    Find("A")->Expand();
    ASSERT_TRUE(WaitIdle());
    // A null pointer proves that the queued free has run, and a count of 1 that the level stopped
    // there. The view is not freed with the tree and can still be checked.
    EXPECT_EQ(Tree, nullptr);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(View->NodeCount(), 0);
}

} // namespace
