// Automatic expansion and selection of a dynamic tree.
#include "controls/untDynamicTree.h"

#include <vector>

TTreeNode* TDynamicTree::FirstLeafNode() const
{
    TTreeNode* node = FTreeView ? FTreeView->GetFirstNode() : nullptr;
    while (node && node->GetFirstChild())
        node = node->GetFirstChild();
    return node;
}

void TDynamicTree::AutoExpand()
{
    if (!FActive || !FTreeView)
        return;
    switch (FAutoExpandKind) {
    case aekNone:
        break;
    case aekTitleNode:
        AutoExpandTitleNode();
        break;
    case aekFirstLeaf:
        AutoExpandFirstLeaf();
        break;
    }
}

// Selects and opens the top node once.
void TDynamicTree::AutoExpandTitleNode()
{
    auto* top = As<TNodeItem>(FTreeView->GetFirstNode());
    if (!top || top->AutoExpanded || (top->Expanded() && top->Selected()))
        return;
    const unsigned build = FBuild;
    top->SetSelected(true);
    if (!SameBuild(build))
        return;
    top->Expand();
    if (!SameBuild(build))
        return;
    top->AutoExpanded = true;
    // Children still loading in the background: open it when the first arrives.
    if (!top->HasChildren())
        top->ExpandOnLoad = true;
}

// Opens the first node of every level down from the top and selects the node
// where the walk ends. Expanding loads children, so on the main thread the walk
// reaches a node without children; where children are still loading it stops,
// and the run after the next row carries on.
void TDynamicTree::AutoExpandFirstLeaf()
{
    TTreeNode* leaf = FirstLeafNode();
    auto* first = As<TNodeItem>(leaf);
    if (!first || first->AutoExpanded || first->Selected())
        return;
    const unsigned build = FBuild;
    TTreeNode* target = leaf;
    TTreeNode* current = leaf;
    while (TTreeNode* parent = current->Parent()) {
        parent->Expand(); // may delete current, a placeholder
        if (!SameBuild(build))
            return;
        TTreeNode* child = parent->GetFirstChild();
        if (!child)
            return;
        target = child;
        child->Expand();
        if (!SameBuild(build))
            return;
        current = child->GetFirstChild();
        if (!current)
            break;
    }
    // Selecting does not open the parents: open them top first, so the target shows.
    std::vector<TTreeNode*> parents;
    for (TTreeNode* p = target->Parent(); p; p = p->Parent())
        parents.push_back(p);
    for (auto p = parents.rbegin(); p != parents.rend(); ++p) {
        (*p)->Expand();
        if (!SameBuild(build))
            return;
    }
    // A placeholder left by a failed load stands for no unit.
    if (auto* node = As<TNodeItem>(target); node && node->Item() && node->Item()->Kind == ikPlaceholder)
        return;
    target->SetSelected(true);
    if (SameBuild(build))
        if (auto* node = As<TNodeItem>(target))
            node->AutoExpanded = true;
}
