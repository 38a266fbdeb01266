// Loading on the main thread: placeholders, expansion, LoadAll, leaves, texts,
// the parent filter, automatic expansion and load errors.
#include "tests/controls/DynamicTreeFixture.h"

namespace {

const std::vector<std::string> Placeholder{"【】"};

// One query brings A, B and C. A and C are not leaves and get a placeholder each, while B is a
// leaf and counts as loaded at once: 1 + 3 + 2 = 6 nodes.
TEST_F(TDynamicTreeTest, PlaceholdersStandForChildrenNotYetLoaded)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetActive(true);
    EXPECT_EQ(TCountingQuery::Opened, 1);
    EXPECT_EQ(View->NodeCount(), 6); // top, A, B, C and two placeholders
    EXPECT_EQ(ChildIds(Find("A")), Placeholder);
    EXPECT_EQ(ChildIds(Find("C")), Placeholder);
    EXPECT_TRUE(ChildIds(Find("B")).empty());
    EXPECT_TRUE(Find("B")->ChildrenLoaded);
    EXPECT_FALSE(Find("A")->ChildrenLoaded);

    // A reference to the tree's own list, so the later counts follow each expansion without asking
    // again.
    const TList& pending = Tree->PendingNodes();
    ASSERT_EQ(pending.Count(), 2);
    auto* placeholder = static_cast<TNodeItem*>(pending.Items(0));
    EXPECT_EQ(placeholder->Parent(), Find("A"));
    EXPECT_EQ(placeholder->Item()->Kind, ikPlaceholder);
    // A placeholder's item does not point back to its node, unlike the top node's item.
    EXPECT_EQ(placeholder->Item()->Node, nullptr);
    EXPECT_TRUE(placeholder->Item()->Id.empty());
    EXPECT_EQ(placeholder->OwnerList, &pending);

    // One query per expansion, none for collapsing and expanding again.
    TNodeItem* a = Find("A");
    a->Expand();
    EXPECT_TRUE(a->Expanded());
    EXPECT_TRUE(a->ChildrenLoaded);
    EXPECT_EQ(ChildIds(a), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(TCountingQuery::Opened, 2);
    // A's own placeholder left the list and A1's joined it: 2 - 1 + 1 = 2. A2 is a leaf and adds
    // none.
    EXPECT_EQ(pending.Count(), 2); // C's and the new one under A1
    a->Collapse();
    a->Expand();
    // ChildrenLoaded stays set through a collapse, so the second expansion finds the children in
    // place.
    EXPECT_EQ(TCountingQuery::Opened, 2);
    EXPECT_EQ(ChildIds(a), (std::vector<std::string>{"A1", "A2"}));

    // A non-leaf without rows loses its expand button.
    Find("C")->Expand();
    // The query for C returns no row; its placeholder goes and nothing replaces it.
    EXPECT_FALSE(Find("C")->HasChildren());
    EXPECT_FALSE(Find("C")->Expanded());
    EXPECT_EQ(pending.Count(), 1);
}

// A node's whole subtree is loaded before its next sibling is added, which is why A2 comes after
// A12 and B after A2. Leaves cost no query, so the seven rows need four, and the view ends with 7
// + 1 nodes and no placeholder.
TEST_F(TDynamicTreeTest, LoadAllLoadsDepthFirstAtActivation)
{
    CreateTree(SampleRows());
    Configure();
    std::vector<std::string> order;
    Tree->OnAfterAddNode = [&](TObject*, TFields* fields, TTreeNode*, TItemInfo* item) {
        // The top node comes from no row, so its event carries null fields.
        order.push_back(fields ? item->Id : "top");
    };
    Tree->SetLoadAll(true);
    Tree->SetActive(true);
    EXPECT_EQ(order, (std::vector<std::string>{"top", "A", "A1", "A11", "A12", "A2", "B", "C"}));
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);
    EXPECT_EQ(TCountingQuery::Opened, 4); // top, A, A1, C
    EXPECT_EQ(View->NodeCount(), 8);
}

// The first level and A's children have used two queries. Switching LoadAll on asks for the two
// pending nodes, A1 and C, which makes four, and leaves loaded levels alone.
TEST_F(TDynamicTreeTest, SwitchingLoadAllOnLoadsEveryPendingLevel)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetActive(true);
    Find("A")->Expand();
    ASSERT_EQ(Tree->PendingNodes().Count(), 2);
    Tree->SetLoadAll(true);
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);
    EXPECT_EQ(View->NodeCount(), 8);
    EXPECT_EQ(ChildIds(Find("A1")), (std::vector<std::string>{"A11", "A12"}));
    EXPECT_EQ(TCountingQuery::Opened, 4);
}

// One stored leaf value, the property it is compared with, and whether the node must come out as a
// leaf.
struct TLeafCase {
    const char* Leaf;      // nullptr: NULL
    const char* ValueIsLeaf;
    bool IsLeaf;
};

class TDynamicTreeLeafTest : public TDynamicTreeTest, public testing::WithParamInterface<TLeafCase> {};

// The comparison neither trims nor converts: "0 " is no leaf when ValueIsLeaf is "0". The result
// shows in three places that must agree: the item's flag, ChildrenLoaded, and the expand button
// that a placeholder gives.
TEST_P(TDynamicTreeLeafTest, ALeafIsExactlyTheLeafValue)
{
    CreateTree({{"A", "0", GetParam().Leaf, "Alpha", 1}, {"A1", "A", "0", "Alpha1", 1}});
    Configure();
    Tree->ValueIsLeaf = GetParam().ValueIsLeaf;
    Tree->SetActive(true);
    TNodeItem* a = Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Item()->IsLeaf, GetParam().IsLeaf);
    EXPECT_EQ(a->ChildrenLoaded, GetParam().IsLeaf);
    EXPECT_EQ(a->HasChildren(), !GetParam().IsLeaf);
}

INSTANTIATE_TEST_SUITE_P(Values, TDynamicTreeLeafTest,
                         testing::Values(TLeafCase{"0", "0", true}, TLeafCase{"1", "0", false},
                                         TLeafCase{"0 ", "0", false}, TLeafCase{"", "", true},
                                         TLeafCase{nullptr, "", true}, TLeafCase{" ", "", false},
                                         TLeafCase{"0", "", false}));

TEST_F(TDynamicTreeTest, NodeTexts)
{
    CreateTree({{"001", "0", "1", "Finance", 1}, {"002", "001", "0", "Audit", 1}, {"003", "001", "0", "Tax", 2}});
    Configure();
    Tree->SetActive(true);
    EXPECT_EQ(Find("001")->Text(), "001 Finance"); // the text column

    // Without a text column: caption and id; a text the event gives stays.
    Tree->FieldText.clear();
    // The event runs before the tree fills in the text, and a text found on the node is kept. Row
    // 002 is left alone and becomes "Audit(002)".
    Tree->OnBeforAddNode = [](TObject*, TFields* fields, TTreeNode* node, TItemInfoClass&) {
        if (fields && fields->FieldByName("id")->AsString() == "003")
            node->SetText("set by the event");
    };
    Find("001")->Expand();
    EXPECT_EQ(Find("002")->Text(), "Audit(002)");
    EXPECT_EQ(Find("003")->Text(), "set by the event");
    EXPECT_EQ(Find("002")->Item()->Caption, "Audit");
    EXPECT_EQ(Find("002")->Item()->ParentId, "001");
}

// The title follows the same rule as the row texts: what the event puts on the node wins over
// TopVirNodeTitle.
TEST_F(TDynamicTreeTest, TopNodeTitleFromTheEventStays)
{
    CreateTree(SampleRows());
    Configure();
    Tree->OnBeforAddNode = [](TObject*, TFields* fields, TTreeNode* node, TItemInfoClass&) {
        if (!fields)
            node->SetText("Own title");
    };
    Tree->SetActive(true);
    EXPECT_EQ(Top()->Text(), "Own title");
}

// A spelling of the parent column with the children expected under the top and under A.
struct TPidCase {
    const char* FieldPid;
    std::vector<std::string> TopChildren;
    std::vector<std::string> ChildrenOfA;
};

class TDynamicTreePidTest : public TDynamicTreeTest, public testing::WithParamInterface<TPidCase> {};

// The spelling "Piid" switches the parent filter off, so each level lists the whole table, and A
// appears again below itself. "piid" and "PIID" name the same column to SQLite but keep the
// filter. LoadAll stays off here, since every level would bring A back.
TEST_P(TDynamicTreePidTest, OnlyPiidExactlyListsEveryRowUnderEveryNode)
{
    CreateTree(SampleRows());
    Configure();
    Tree->FieldPid = GetParam().FieldPid;
    Tree->SetActive(true);
    EXPECT_EQ(ChildIds(Top()), GetParam().TopChildren);
    Find("A")->Expand();
    EXPECT_EQ(ChildIds(Find("A")), GetParam().ChildrenOfA);
}

const std::vector<std::string> AllRows{"A", "A1", "A11", "A12", "A2", "B", "C"};

INSTANTIATE_TEST_SUITE_P(Names, TDynamicTreePidTest,
                         testing::Values(TPidCase{"Piid", AllRows, AllRows},
                                         TPidCase{"piid", {"A", "B", "C"}, {"A1", "A2"}},
                                         TPidCase{"PIID", {"A", "B", "C"}, {"A1", "A2"}}));

// Configure sets no AutoExpandKind, so this is the default: the top node is selected and opened,
// and the levels below stay closed. AutoExpanded marks that it has been done, so a later load does
// not open it again.
TEST_F(TDynamicTreeTest, TitleNodeIsOpenedOnce)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetActive(true);
    TNodeItem* top = Top();
    EXPECT_TRUE(top->Selected());
    EXPECT_TRUE(top->Expanded());
    EXPECT_TRUE(top->AutoExpanded);
    EXPECT_FALSE(Find("A")->Expanded());

    top->Collapse();
    Find("A")->Expand(); // more rows arrive: the top stays as the user left it
    EXPECT_FALSE(top->Expanded());
}

// The search goes down through the first child each time, A > A1 > A11, and loads a level when it
// meets a placeholder. C lies off that path and is not asked for, hence three queries instead of
// the four of LoadAll.
TEST_F(TDynamicTreeTest, FirstLeafOpensEveryFirstNodeAndSelectsTheLeaf)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetAutoExpandKind(aekFirstLeaf);
    Tree->SetActive(true);
    for (const char* id : {"A", "A1"})
        EXPECT_TRUE(Find(id)->Expanded()) << id;
    EXPECT_TRUE(Top()->Expanded());
    EXPECT_TRUE(Find("A11")->Selected());
    EXPECT_TRUE(Find("A11")->AutoExpanded);
    EXPECT_EQ(Tree->FirstLeafNode(), Find("A11"));
    EXPECT_EQ(TCountingQuery::Opened, 3); // top, A, A1
}

// With aekNone nothing is selected or opened at activation. The setter then does the same work on
// the tree as it stands, loading the levels it needs.
TEST_F(TDynamicTreeTest, SettingTheKindWhileActiveExpandsAtOnce)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetAutoExpandKind(aekNone);
    Tree->SetActive(true);
    EXPECT_EQ(View->Selected(), nullptr);
    EXPECT_FALSE(Top()->Expanded());
    Tree->SetAutoExpandKind(aekFirstLeaf);
    EXPECT_TRUE(Find("A11")->Selected());
}

// With no row there is no leaf to find, and the selection falls back to the title node.
TEST_F(TDynamicTreeTest, FirstLeafOfAnEmptyTreeIsTheTopNode)
{
    CreateTree({});
    Configure();
    Tree->SetAutoExpandKind(aekFirstLeaf);
    Tree->SetActive(true);
    EXPECT_EQ(View->NodeCount(), 1);
    EXPECT_TRUE(Top()->Selected());
}

// The query itself succeeds and the failure comes from reading each row, so rows are dropped one
// by one and the top node stays. A failing query, in contrast, leaves no node at all.
TEST_F(TDynamicTreeTest, AMisspeltCaptionColumnLeavesOnlyTheTopNode)
{
    CreateTree(SampleRows());
    Configure();
    Tree->FieldCaption = "captoin";
    EXPECT_NO_THROW(Tree->SetActive(true));
    EXPECT_TRUE(Tree->Active());
    EXPECT_EQ(View->NodeCount(), 1);
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);
}

// OnLoadError is not set here, so where an error ends up depends on the step that failed: the
// first query's error is swallowed, an event's error and a later level's error reach the caller.
TEST_F(TDynamicTreeTest, LoadErrors)
{
    CreateTree(SampleRows());
    Configure();

    // The first level: discarded, the tree stays empty and active.
    Tree->SqlTable().SetText("select * from no_such_table");
    EXPECT_NO_THROW(Tree->SetActive(true));
    EXPECT_TRUE(Tree->Active());
    EXPECT_EQ(View->NodeCount(), 0);
    Tree->SetActive(false);

    // The top node's OnBeforAddNode: its error reaches whoever activated.
    Tree->OnBeforAddNode = [](TObject*, TFields* fields, TTreeNode*, TItemInfoClass&) {
        if (!fields)
            throw Exception("refused");
    };
    EXPECT_THROW(Tree->SetActive(true), Exception);
    EXPECT_EQ(View->NodeCount(), 0);
    // The failed activations leave no nodes behind, but the tree is switched off explicitly so
    // that the next SetActive(true) starts a new load.
    Tree->SetActive(false);
    Tree->OnBeforAddNode = nullptr;

    // A later level: the error reaches whoever expanded, the node stays loaded.
    Tree->SqlTable().SetText("select * from tree");
    Tree->SetActive(true);
    Exec("drop table tree");
    TNodeItem* a = Find("A");
    EXPECT_THROW(a->Expand(), EDatabaseError);
    // Without OnLoadError the placeholder is gone and the node counts as loaded, so the second
    // Expand sends no query and has nothing to throw.
    EXPECT_TRUE(a->ChildrenLoaded);
    EXPECT_FALSE(a->HasChildren());
    EXPECT_NO_THROW(a->Expand());
    EXPECT_TRUE(Tree->Active());
}

// The handler runs after A1 has been added under A and takes A's item away. The next row, A2,
// needs that item for its parent and fails, so A1 remains as the one child.
TEST_F(TDynamicTreeTest, AParentThatLostItsItemIsReported)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetActive(true);
    TNodeItem* a = Find("A");
    Tree->OnAfterAddNode = [a](TObject*, TFields*, TTreeNode* node, TItemInfo*) {
        if (node->Parent() == a && a->Data) {
            TObject::Free(a->Item());
            // Data must be cleared along with the free, or the node would keep a pointer to a
            // destroyed item; it also makes the handler act once.
            a->Data = nullptr;
        }
    };
    try {
        a->Expand();
        FAIL() << "no error";
    } catch (const TExceptDynamicTree& error) {
        EXPECT_EQ(error.Message(), "节点信息丢失！");
    }
    EXPECT_EQ(ChildIds(a), (std::vector<std::string>{"A1"}));
}

// The statement ends in a line comment. The tree puts its closing bracket on a new line, so the
// comment cannot swallow it.
TEST_F(TDynamicTreeTest, SourceParametersAreBound)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SqlTable().SetText("select * from tree where caption like :pattern -- a comment");
    Tree->SqlParameters = {{"pattern", "Alpha%"}};
    Tree->SetLoadAll(true);
    Tree->SetActive(true);
    EXPECT_EQ(View->NodeCount(), 6); // top and the five Alpha rows
    EXPECT_EQ(Find("B"), nullptr);
}

// What the handler does in the middle of a load, and the state and node count that must remain
// afterwards.
struct THandlerCase {
    const char* Name;
    std::function<void(TDynamicTree&)> Act; // run once, after the first row node
    bool Active;
    int Nodes;
};

class TDynamicTreeHandlerTest : public TDynamicTreeTest, public testing::WithParamInterface<THandlerCase> {};

// The load that called the handler is still on the stack when the tree is emptied or rebuilt under
// it, so it must notice this and add nothing more. For "Rebuild", eight nodes are one complete
// tree, the top and seven rows, without leftovers of the interrupted load.
TEST_P(TDynamicTreeHandlerTest, AHandlerMayDeactivateOrRebuildDuringALoad)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetLoadAll(true);
    Tree->SetAutoExpandKind(aekFirstLeaf);
    bool done = false;
    Tree->OnAfterAddNode = [&](TObject*, TFields* fields, TTreeNode*, TItemInfo*) {
        // The flag is set before the action, because a rebuild adds rows and so calls this handler
        // again from within.
        if (fields && !done) {
            done = true;
            GetParam().Act(*Tree);
        }
    };
    Tree->SetActive(true);
    EXPECT_EQ(Tree->Active(), GetParam().Active);
    EXPECT_EQ(View->NodeCount(), GetParam().Nodes);
    // The two cases that end inactive have no node left to look for.
    if (GetParam().Nodes) {
        EXPECT_TRUE(Find("A11")->Selected());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, TDynamicTreeHandlerTest,
    testing::Values(THandlerCase{"Deactivate", [](TDynamicTree& t) { t.SetActive(false); }, false, 0},
                    THandlerCase{"Rebuild", [](TDynamicTree& t) { t.SetTopVirNodeTitle("Again"); }, true, 8},
                    THandlerCase{"CloseConnection", [](TDynamicTree& t) { t.AdoConn()->Close(); }, false, 0}),
    [](const testing::TestParamInfo<THandlerCase>& info) { return std::string(info.param.Name); });

} // namespace
