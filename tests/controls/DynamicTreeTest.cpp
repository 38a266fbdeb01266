// The dynamic tree component: checks, activation, setters and notifications.
#include "tests/controls/DynamicTreeFixture.h"

namespace {

// Break undoes one setting of a complete configuration; Message is the text the activation must
// then report.
struct TMissing {
    const char* Name;
    std::function<void(TDynamicTree&, TADOConnection&)> Break;
    const char* Message;
};

class TDynamicTreeCheckTest : public TDynamicTreeTest, public testing::WithParamInterface<TMissing> {};

// The settings are checked before the view is touched: the node that was there beforehand must
// survive the refused activation, and the tree must stay inactive.
TEST_P(TDynamicTreeCheckTest, ActivationReportsTheFirstMissingSetting)
{
    CreateTree(SampleRows());
    Configure();
    View->AddChild(nullptr, "foreign");
    GetParam().Break(*Tree, *Conn);
    try {
        Tree->SetActive(true);
        FAIL() << "no error";
    } catch (const TExceptDynamicTree& error) {
        EXPECT_EQ(error.Message(), GetParam().Message);
    }
    EXPECT_FALSE(Tree->Active());
    ASSERT_EQ(View->NodeCount(), 1);
    EXPECT_EQ(View->GetFirstNode()->Text(), "foreign");
}

// Blank counts as missing for SqlTable and FieldId: spaces and a line break alone are refused.
INSTANTIATE_TEST_SUITE_P(
    Settings, TDynamicTreeCheckTest,
    testing::Values(
        TMissing{"TreeView", [](TDynamicTree& t, TADOConnection&) { t.SetTreeView(nullptr); },
                 "没有指定TreeView属性值！"},
        TMissing{"AdoConn", [](TDynamicTree& t, TADOConnection&) { t.SetAdoConn(nullptr); }, "没有指定AdoConn属性值！"},
        TMissing{"Closed", [](TDynamicTree&, TADOConnection& c) { c.Close(); }, "指定的AdoConnection没有打开！"},
        TMissing{"SqlTable", [](TDynamicTree& t, TADOConnection&) { t.SqlTable().SetText("  \n "); },
                 "没有指定SqlTable属性值！"},
        TMissing{"FieldId", [](TDynamicTree& t, TADOConnection&) { t.SetFieldId(" "); }, "没有指定FieldId属性值！"},
        TMissing{"FieldPid", [](TDynamicTree& t, TADOConnection&) { t.FieldPid = ""; }, "没有指定FieldPid属性值！"},
        TMissing{"FieldIsLeaf", [](TDynamicTree& t, TADOConnection&) { t.FieldIsLeaf = ""; },
                 "没有指定FieldIsLeaf属性值！"},
        TMissing{"FieldCaption", [](TDynamicTree& t, TADOConnection&) { t.FieldCaption = ""; },
                 "没有指定FieldCaption属性值！"},
        TMissing{"FieldText", [](TDynamicTree& t, TADOConnection&) { t.FieldText = ""; },
                 "没有指定FieldText属性值！"}),
    [](const testing::TestParamInfo<TMissing>& info) { return std::string(info.param.Name); });

// Follows one activation through to its end: the top node's fixed item values, the order of the
// two expansion handlers, and the view handed back with its own handler.
TEST_F(TDynamicTreeTest, ActivationBuildsTheTopNodeAndRestoresTheViewOnDeactivation)
{
    CreateTree(SampleRows());
    std::vector<std::string> asked;
    View->OnExpanding = [&](TObject*, TTreeNode* node, bool& allow) {
        asked.push_back(node->Text());
        // Refuses C by its text, so one handler covers both the refused and the allowed expansion.
        allow = node->Text() != "C Gamma";
    };
    Configure();
    // Keeps the automatic expansion out of the way, so that the handler is asked just for the
    // nodes the test expands.
    Tree->SetAutoExpandKind(aekNone);
    Tree->SetActive(true);

    TNodeItem* top = Top();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(View->TopCount(), 1);
    EXPECT_EQ(top->Text(), "Top");
    EXPECT_EQ(top->Item()->Kind, ikTopNode);
    EXPECT_EQ(top->Item()->Id, "0");
    EXPECT_EQ(top->Item()->ParentId, "★");
    EXPECT_EQ(top->Item()->Caption, "^_^");
    EXPECT_EQ(top->Item()->Node, top);
    EXPECT_TRUE(top->ChildrenLoaded);
    EXPECT_EQ(ChildIds(top), (std::vector<std::string>{"A", "B", "C"}));

    // The view's own handler runs first and may refuse: then nothing loads.
    Find("C")->Expand();
    EXPECT_EQ(asked, (std::vector<std::string>{"C Gamma"}));
    EXPECT_FALSE(Find("C")->ChildrenLoaded);
    // The refusal came before any query: the count is still that of the first level.
    EXPECT_EQ(TCountingQuery::Opened, 1);
    Find("A")->Expand();
    EXPECT_EQ(asked.at(1), "A Alpha");
    EXPECT_EQ(TCountingQuery::Opened, 2);

    Tree->SetActive(false);
    EXPECT_EQ(View->NodeCount(), 0);
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);
    asked.clear();
    // A plain node with a child, added after deactivation, shows that expanding no longer reaches
    // the tree's handler.
    TTreeNode* plain = View->AddChild(nullptr, "x");
    View->AddChild(plain, "y");
    plain->Expand();
    EXPECT_EQ(asked, (std::vector<std::string>{"x"})); // only the view's handler is left
}

// SetFieldId("id") in Configure also chose the order, so A11 comes before A12 although their ord
// values are 4 and 3. Setting FieldOrderBy afterwards changes the order and leaves FieldId as it
// was.
TEST_F(TDynamicTreeTest, FieldIdAlsoSetsTheOrderButNotTheOtherWayRound)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetActive(true);
    Find("A")->Expand();
    Find("A1")->Expand();
    EXPECT_EQ(ChildIds(Find("A1")), (std::vector<std::string>{"A11", "A12"}));

    Tree->FieldOrderBy = "ord";
    EXPECT_EQ(Tree->FieldId(), "id");
    // A changed title rebuilds an active tree, and the new queries use the new order: A2 (1) now
    // stands before A1 (2).
    Tree->SetTopVirNodeTitle("Rebuilt");
    EXPECT_EQ(ChildIds(Top()), (std::vector<std::string>{"A", "B", "C"}));
    Find("A")->Expand();
    EXPECT_EQ(ChildIds(Find("A")), (std::vector<std::string>{"A2", "A1"}));
}

// The steps build on each other: each setter meets the tree in the state the previous one left,
// with the title "Units" carried along to the second view.
TEST_F(TDynamicTreeTest, SettersWhileActive)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetActive(true);

    // The same title changes nothing; another one rebuilds.
    Find("A")->Expand();
    Tree->SetTopVirNodeTitle("Top");
    EXPECT_TRUE(Find("A")->Expanded());
    Tree->SetTopVirNodeTitle("Units");
    EXPECT_TRUE(Tree->Active());
    EXPECT_EQ(Top()->Text(), "Units");
    // The rebuild starts from new nodes, so the earlier expansion of A is lost.
    EXPECT_FALSE(Find("A")->ChildrenLoaded);

    // Another tree view: the tree moves there.
    auto* other = Create<TTreeView>(Owner);
    Tree->SetTreeView(other);
    EXPECT_TRUE(Tree->Active());
    EXPECT_EQ(View->NodeCount(), 0);
    ASSERT_NE(other->GetFirstNode(), nullptr);
    EXPECT_EQ(other->GetFirstNode()->Text(), "Units");

    // Another connection: inactive and empty.
    auto* second = Create<TADOConnection>(Owner);
    // Unlike a new view, a new connection does not restart the tree; it has to be activated again.
    Tree->SetAdoConn(second);
    EXPECT_FALSE(Tree->Active());
    EXPECT_EQ(other->NodeCount(), 0);

    // No tree view: stays inactive even when it was active.
    Tree->SetAdoConn(Conn);
    Tree->SetActive(true);
    Tree->SetTreeView(nullptr);
    EXPECT_FALSE(Tree->Active());
    EXPECT_EQ(other->NodeCount(), 0);
}

// Closing does not tell the tree, which still shows its nodes and reports itself active. The next
// expansion that needs a query finds the connection closed, and the tree then deactivates and
// clears the view.
TEST_F(TDynamicTreeTest, ClosingTheConnectionEmptiesTheTreeAtTheNextLoad)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetActive(true);
    Conn->Close();
    EXPECT_TRUE(Tree->Active());
    Find("A")->Expand();
    EXPECT_FALSE(Tree->Active());
    EXPECT_EQ(View->NodeCount(), 0);
}

// The tree shares its owner with other views and connections and hears of their destruction too.
// It must react to its own two and drop its pointers to them, as the null checks show.
TEST_F(TDynamicTreeTest, DestroyingItsViewOrConnectionDeactivatesButNotAnotherOfTheOwner)
{
    CreateTree(SampleRows());
    Configure();
    Tree->SetActive(true);

    TObject::Free(Create<TTreeView>(Owner));
    TObject::Free(Create<TADOConnection>(Owner));
    EXPECT_TRUE(Tree->Active());

    TObject::Free(View);
    // The fixture's pointer would otherwise refer to a destroyed view.
    View = nullptr;
    EXPECT_FALSE(Tree->Active());
    EXPECT_EQ(Tree->TreeView(), nullptr);
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);

    View = Create<TTreeView>(Owner);
    Tree->SetTreeView(View);
    Tree->SetActive(true);
    TObject::Free(Conn);
    Conn = nullptr;
    EXPECT_FALSE(Tree->Active());
    EXPECT_EQ(Tree->AdoConn(), nullptr);
    // This time the view outlives the connection, so the nodes must be cleared from it.
    EXPECT_EQ(View->NodeCount(), 0);
}

// Moving the view to another owner takes it out of the tree's reach without destroying it. The
// tree must give it up as on destruction, but also clean up after itself: no nodes, and the view's
// own handler back in place.
TEST_F(TDynamicTreeTest, AViewMovedToAnotherOwnerIsLetGoAndLeftAsBefore)
{
    CreateTree(SampleRows());
    int asked = 0;
    View->OnExpanding = [&](TObject*, TTreeNode*, bool&) { ++asked; };
    Configure();
    Tree->SetActive(true);
    ASSERT_GT(Tree->PendingNodes().Count(), 0);

    std::unique_ptr<TComponent, TFree> other(Create<TComponent>(nullptr));
    other->InsertComponent(View);
    // Activation has already expanded the top node, so the handler's count is taken here as a
    // starting point.
    const int before = asked;
    EXPECT_FALSE(Tree->Active());
    EXPECT_EQ(Tree->TreeView(), nullptr);
    EXPECT_EQ(View->NodeCount(), 0);
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);
    TTreeNode* plain = View->AddChild(nullptr, "x");
    View->AddChild(plain, "y");
    plain->Expand();
    EXPECT_EQ(asked, before + 1); // the view's own handler alone is back
    // The tree goes first while the view still exists; the other owner then frees the view at the
    // end of the test.
    TObject::Free(Tree);
    Tree = nullptr;
}

// The event picks the item class for the top node, rows and placeholders alike, so the live items
// must equal the nodes: top, A, A1, A2, B, C and two placeholders make eight.
TEST_F(TDynamicTreeTest, DeletingAllNodesFreesEveryItem)
{
    CreateTree(SampleRows());
    Configure();
    Tree->OnBeforAddNode = [](TObject*, TFields*, TTreeNode*, TItemInfoClass& itemClass) {
        itemClass = ItemInfoClassOf<TCountedItem>;
    };
    Tree->SetActive(true);
    Find("A")->Expand();
    EXPECT_EQ(Tree->PendingNodes().Count(), 2); // under A1 and C
    EXPECT_EQ(TCountedItem::Alive, View->NodeCount());
    EXPECT_NE(dynamic_cast<TCountedItem*>(Find("A")->Item()), nullptr);

    // The nodes are deleted through the view and not the tree, so each must free its item and each
    // placeholder must leave the pending list by itself.
    View->ClearNodes();
    EXPECT_EQ(TCountedItem::Alive, 0);
    EXPECT_EQ(Tree->PendingNodes().Count(), 0);
}

// Neither the setters nor the destructor of a tree that was not activated may clear or select
// anything in the view.
TEST_F(TDynamicTreeTest, AnInactiveTreeLeavesTheViewAlone)
{
    CreateTree(SampleRows());
    Configure();
    View->AddChild(nullptr, "foreign");
    Tree->SetLoadAll(true);
    Tree->SetAutoExpandKind(aekFirstLeaf);
    TObject::Free(Tree);
    Tree = nullptr;
    ASSERT_EQ(View->NodeCount(), 1);
    EXPECT_EQ(View->Selected(), nullptr);
}

} // namespace
