#pragma once
// A tree view whose nodes live in our own structures and are shown through a Qt
// model and view. The caller may choose the node class (a TTreeNode descendant)
// when it creates a node, so that nodes can carry fields of their own.

#include "platform/ui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TTreeView;
class TImageList;

class PLATFORM_API TTreeNode : public TObject {
    T_CLASS(TTreeNode, TObject)
public:
    // A node of the tree view, not yet in the tree (see TTreeView::AddChild).
    explicit TTreeNode(TTreeView* owner);
    // Removes the node's children and the node from its parent first.
    ~TTreeNode() override;
    // Frees the children before any destructor of the node runs.
    void BeforeDestruction() override;

    TTreeView* TreeView() const { return FOwner; }
    const std::string& Text() const { return FText; }
    void SetText(const std::string& text);
    void* Data = nullptr; // caller's data; never freed by the tree view
    int ImageIndex = -1;
    int SelectedIndex = -1;

    TTreeNode* Parent() const { return FParent; }
    int Level() const;                  // 0 at the top level
    int Count() const { return static_cast<int>(FChildren.size()); }
    TTreeNode* Item(int index) const;   // a child; EListError when out of range
    TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
    TTreeNode* GetNextSibling() const;
    bool HasChildren() const { return !FChildren.empty(); }
    int Index() const;                  // position among its siblings
    // Position in the whole tree, counting every node before it depth first.
    int AbsoluteIndex() const;

    bool Expanded() const { return FExpanded; }
    // Expanding raises OnExpanding first, which may refuse; recursive expands the subtree.
    void Expand(bool recursive = false);
    void Collapse(bool recursive = false);
    bool Selected() const;
    void SetSelected(bool selected);
    // Frees the node (and its children): the same as TObject::Free on it.
    void Delete();
    void DeleteChildren();

private:
    friend class TTreeView;
    friend class TTreeModel;
    TTreeView* FOwner;
    TTreeNode* FParent = nullptr;
    std::vector<TTreeNode*> FChildren; // owned
    std::string FText;
    int FIndex = 0;          // position among the siblings, kept up to date
    bool FInserted = false;  // in the tree
    bool FExpanded = false;
};

using TTVExpandingEvent = std::function<void(TObject* sender, TTreeNode* node, bool& allowExpansion)>;
using TTVChangedEvent = std::function<void(TObject* sender, TTreeNode* node)>;

class PLATFORM_API TTreeView : public TWinControl {
    T_CLASS(TTreeView, TWinControl)
public:
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override; // frees every node, raising no events

    // Inserts a node made by the caller (of any TTreeNode class, created for this
    // tree view) as the last child of parent, or at the top level for nullptr.
    // Exception when the node is already in a tree, was made for another tree view,
    // or parent is not in this one.
    TTreeNode* AddChild(TTreeNode* parent, TTreeNode* node, const std::string& text, void* data = nullptr);
    // Convenience: a plain TTreeNode.
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text, void* data = nullptr);
    void ClearNodes(); // frees every node; OnChange when a node was selected

    int NodeCount() const { return FNodeCount; } // all nodes
    int TopCount() const { return static_cast<int>(FTop.size()); }
    TTreeNode* TopItem(int index) const;      // EListError when out of range
    TTreeNode* GetFirstNode() const { return FTop.empty() ? nullptr : FTop.front(); }
    // The node at an absolute index, depth first; nullptr outside the tree.
    TTreeNode* NodeAt(int absoluteIndex) const;

    // The width the view needs to show the whole text of every node in sight
    // (those whose parents are expanded), with their indent and icon, its
    // frame and its scroll bar; 0 before the view exists.
    int WidestNodeWidth() const;

    TTreeNode* Selected() const { return FSelected; }
    // Raises OnChange when the selection changes; the node must be in this tree.
    void SetSelected(TTreeNode* node);

    // Node texts cannot be edited in place either way.
    bool ReadOnly = false;
    // false keeps the selection marked while the view has no focus.
    bool HideSelection = true;
    int Indent = 19;
    // Icons for the nodes' ImageIndex (SelectedIndex when selected); not owned.
    TImageList* Images = nullptr;

    TTVExpandingEvent OnExpanding;
    TTVChangedEvent OnChange;

    // The tree's Qt model and view keep in step with the nodes; these are the
    // entry points the view calls (a click on the expand button, a key, a click).
    // Raises OnExpanding; true when the node is expanded afterwards.
    bool RequestExpand(TTreeNode* node);

protected:
    bool WidgetEvent(QObject* watched, QEvent* event) override;

private:
    friend class TTreeNode;
    friend class TTreeModel;
    void RemoveNode(TTreeNode* node);
    void SelectionLost();
    void ApplyViewSettings();
    std::vector<TTreeNode*>& SiblingsOf(TTreeNode* node);
    std::vector<TTreeNode*> FTop; // owned
    TTreeNode* FSelected = nullptr;
    int FNodeCount = 0;
    bool FClearing = false;     // nodes go without a model update each
    bool FSyncing = false;      // the view follows a change made here
    bool FDestroying = false;
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};
