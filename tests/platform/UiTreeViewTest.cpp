/*
 * Tests the tree from two sides, through its nodes and through the QTreeView that displays them,
 * and checks that both agree. The fixture's nodes write their text to a list when destroyed, so
 * tests can see which nodes were released and in what order. Most tests act on one side, by
 * expanding, selecting or deleting, and then compare the events raised with the state on the
 * other. A node is matched to its row by walking up its parents.
 */
#include "platform/core/Exception.h"
#include "platform/ui/TreeView.h"

#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Points at the running fixture's list between SetUp and TearDown and is null otherwise. The nodes
// still in the tree are destroyed after TearDown with the fixture's members, and log nothing.
std::vector<std::string>* gFreed = nullptr;

// A node class of the caller's own, as a data-driven tree uses.
class TLoggedNode : public TTreeNode {
public:
    using TTreeNode::TTreeNode;
    ~TLoggedNode() override
    {
        if (gFreed)
            gFreed->push_back(Text());
    }
};

class TreeView : public testing::Test {
protected:
    void SetUp() override { gFreed = &Freed; }
    void TearDown() override { gFreed = nullptr; }
    // A null parent adds at the top level. The node is made for this same tree, as AddChild
    // refuses nodes of another one, and once added it is freed by the tree.
    TTreeNode* Add(TTreeNode* parent, const std::string& text)
    {
        return Tree.AddChild(parent, new TLoggedNode(&Tree), text);
    }
    QTreeView* View() const { return static_cast<QTreeView*>(Tree.Widget()); }
    // Builds the parent's index first, recursing up to the top level, where the parent index is
    // invalid. Tests ask for it afresh instead of storing it, since a plain QModelIndex does not
    // survive changes to the model.
    QModelIndex IndexOf(TTreeNode* node) const
    {
        QModelIndex parent = node->Parent() ? IndexOf(node->Parent()) : QModelIndex();
        return View()->model()->index(node->Index(), 0, parent);
    }
    std::vector<std::string> Freed;
    TTreeView Tree{nullptr};
};

TEST_F(TreeView, ExpandingCanBeRefusedFromCodeAndFromTheView)
{
    TTreeNode* top = Add(nullptr, "top");
    Add(top, "child");
    // Runs all four combinations of origin and answer. The Collapse at the end closes the node
    // again, so each round starts from the same state.
    for (bool fromView : {false, true}) {
        for (bool allow : {false, true}) {
            int asked = 0;
            Tree.OnExpanding = [&](TObject*, TTreeNode* node, bool& allowExpansion) {
                ++asked;
                EXPECT_EQ(node, top);
                EXPECT_FALSE(node->Expanded()); // before the node opens
                allowExpansion = allow;
            };
            if (fromView)
                View()->expand(IndexOf(top));
            else
                top->Expand();
            // Exactly one question per attempt: opening the node from code also updates the view,
            // and that must not ask a second time.
            EXPECT_EQ(asked, 1) << fromView << allow;
            EXPECT_EQ(top->Expanded(), allow) << fromView << allow;
            EXPECT_EQ(View()->isExpanded(IndexOf(top)), allow) << fromView << allow;
            top->Collapse();
            EXPECT_FALSE(View()->isExpanded(IndexOf(top)));
        }
    }
}

TEST_F(TreeView, ExpandingHandlerMayReplaceThePlaceholder)
{
    TTreeNode* top = Add(nullptr, "top");
    // The placeholder is what makes the node expandable at all, since a node without children
    // neither opens nor raises OnExpanding.
    Add(top, "【】");
    Tree.OnExpanding = [&](TObject*, TTreeNode* node, bool&) {
        // Keeps the loading to one run. By the time the nested Expand below is called the first
        // child is "a", so if the handler is entered again it returns without deleting the new
        // rows.
        if (node->GetFirstChild()->Text() != "【】")
            return;
        node->DeleteChildren();
        Add(node, "a");
        Add(node, "b")->Parent()->Expand(); // a loader may open the node as rows arrive
    };
    // Starts from the view, the harder direction: the rows are replaced while Qt is in the middle
    // of expanding their parent.
    View()->expand(IndexOf(top));
    EXPECT_TRUE(top->Expanded());
    EXPECT_TRUE(View()->isExpanded(IndexOf(top)));
    ASSERT_EQ(top->Count(), 2);
    EXPECT_EQ(top->Item(1)->Text(), "b");
    EXPECT_EQ(Freed, (std::vector<std::string>{"【】"}));
    EXPECT_EQ(View()->model()->rowCount(IndexOf(top)), 2);
}

TEST_F(TreeView, NodeWithoutChildrenDoesNotExpand)
{
    TTreeNode* leaf = Add(nullptr, "leaf");
    int asked = 0;
    Tree.OnExpanding = [&](TObject*, TTreeNode*, bool&) { ++asked; };
    leaf->Expand();
    EXPECT_FALSE(leaf->Expanded());
    EXPECT_EQ(asked, 0);
}

TEST_F(TreeView, AbsoluteIndexCountsDepthFirst)
{
    TTreeNode* a = Add(nullptr, "a");
    TTreeNode* a1 = Add(a, "a1");
    TTreeNode* a1x = Add(a1, "a1x");
    TTreeNode* a2 = Add(a, "a2");
    TTreeNode* b = Add(nullptr, "b");
    TTreeNode* b1 = Add(b, "b1");
    // Parents come before their children and a whole subtree before the next sibling, so a1x at 2
    // precedes a2 at 3.
    const std::vector<TTreeNode*> order{a, a1, a1x, a2, b, b1};
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        EXPECT_EQ(order[static_cast<size_t>(i)]->AbsoluteIndex(), i);
        EXPECT_EQ(Tree.NodeAt(i), order[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(Tree.NodeAt(6), nullptr);
    EXPECT_EQ(Tree.NodeAt(-1), nullptr);
    EXPECT_EQ(Tree.NodeCount(), 6);
    EXPECT_EQ(a1x->Level(), 2);
    EXPECT_EQ(a1->GetNextSibling(), a2);
    // Made for the tree but never added to it, so it has no position.
    TLoggedNode loose(&Tree);
    EXPECT_EQ(loose.AbsoluteIndex(), -1);
    // Deleting a1 takes a1x with it, so a2 moves from absolute index 3 to 1 and from second to
    // first among its siblings.
    a1->Delete();
    EXPECT_EQ(a2->AbsoluteIndex(), 1);
    EXPECT_EQ(a2->Index(), 0);
}

TEST_F(TreeView, DeletingFreesNodesChildrenFirstAndReportsLostSelection)
{
    TTreeNode* a = Add(nullptr, "a");
    TTreeNode* a1 = Add(a, "a1");
    Add(a1, "a1x");
    TTreeNode* b = Add(nullptr, "b");
    std::vector<TTreeNode*> changes;
    Tree.OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node); };
    a1->SetSelected(true);
    a->Delete();
    EXPECT_EQ(Freed, (std::vector<std::string>{"a1x", "a1", "a"}));
    // The selected node is not the one deleted but lies below it. Its loss is reported once, with
    // null, not with a pointer to a node being freed.
    EXPECT_EQ(changes, (std::vector<TTreeNode*>{a1, nullptr}));
    EXPECT_EQ(Tree.Selected(), nullptr);
    EXPECT_FALSE(View()->selectionModel()->hasSelection());
    EXPECT_EQ(Tree.NodeCount(), 1);

    Tree.SetSelected(b);
    Add(b, "b1");
    Tree.ClearNodes();
    // Three nodes from the first deletion plus b1 and b make five.
    EXPECT_EQ(Freed.size(), 5u);
    EXPECT_EQ(changes.back(), nullptr);
    EXPECT_EQ(Tree.NodeCount(), 0);
    EXPECT_EQ(View()->model()->rowCount(QModelIndex()), 0);
}

// A component that empties a tree when it goes, as a data-driven tree does.
class TTreeEmptier : public TComponent {
    T_CLASS(TTreeEmptier, TComponent)
public:
    TTreeEmptier(TComponent* owner, TTreeView* tree) : TComponent(owner), FTree(tree) {}
    ~TTreeEmptier() override { FTree->ClearNodes(); }

private:
    // Not owned, but used by the destructor, so the tree has to outlive this object.
    TTreeView* FTree;
};
T_CLASS_IMPL(TTreeEmptier)

TEST(TreeViewOwner, NoChangeEventWhileTheOwnerIsDestroyed)
{
    auto* owner = new TComponent(nullptr);
    auto* tree = new TTreeView(owner);
    new TTreeEmptier(owner, tree); // destroyed before the tree: owned components go last first
    int changes = 0;
    tree->OnChange = [&](TObject*, TTreeNode*) { ++changes; };
    // A node must be selected, or emptying the tree would lose no selection and the test would
    // prove nothing.
    tree->SetSelected(tree->AddChild(nullptr, new TTreeNode(tree), "a"));
    ASSERT_EQ(changes, 1);
    // The emptier clears the tree while their common owner is being destroyed. The selected node
    // goes, yet no event may follow, as a handler could then reach components that no longer
    // exist.
    TObject::Free(owner);
    EXPECT_EQ(changes, 1);
}

TEST_F(TreeView, UserSelectionRaisesOnChange)
{
    TTreeNode* a = Add(nullptr, "a");
    TTreeNode* b = Add(nullptr, "b");
    std::vector<TTreeNode*> changes;
    Tree.OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node); };
    // Goes through Qt's own selection, as a click would, and must raise the same event as a
    // selection made from code.
    View()->setCurrentIndex(IndexOf(b));
    Tree.SetSelected(b); // unchanged: no event
    a->SetSelected(true);
    EXPECT_EQ(changes, (std::vector<TTreeNode*>{b, a}));
    EXPECT_EQ(View()->currentIndex(), IndexOf(a));
}

TEST_F(TreeView, RefusesForeignNodes)
{
    TTreeView other(nullptr);
    auto* foreign = new TLoggedNode(&other);
    EXPECT_THROW(Tree.AddChild(nullptr, foreign, "x"), Exception);
    // A refused node is not taken over by the tree, so the caller still has to free it.
    TObject::Free(foreign);
    TTreeNode* a = Add(nullptr, "a");
    // A node already in the tree cannot be added a second time, even to the tree it belongs to.
    EXPECT_THROW(Tree.AddChild(nullptr, a, "again"), Exception);
}

TEST_F(TreeView, ManyNodesUnderAnOpenNodeStayFast)
{
    Tree.SetBounds(0, 0, 200, 300);
    View()->show();
    TTreeNode* top = Add(nullptr, "top");
    Add(top, "first");
    // The view is shown and the parent open, so each added row affects what is displayed. Work
    // that grew with the number of siblings on every insertion would add up over 20000 rows.
    // Clearing them is timed as well.
    top->Expand();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i)
        Tree.AddChild(top, "n" + std::to_string(i));
    Tree.ClearNodes();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 3000);
}

} // namespace
