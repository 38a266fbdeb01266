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
    TTreeView* FOwner;
    TTreeNode* FParent = nullptr;
    std::vector<TTreeNode*> FChildren; // owned
    std::string FText;
    bool FExpanded = false;
};

using TTVExpandingEvent = std::function<void(TObject* sender, TTreeNode* node, bool& allowExpansion)>;
using TTVChangedEvent = std::function<void(TObject* sender, TTreeNode* node)>;

class PLATFORM_API TTreeView : public TWinControl {
    T_CLASS(TTreeView, TWinControl)
public:
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override; // frees every node

    // Inserts a node made by the caller (of any TTreeNode class, created for this
    // tree view) as the last child of parent, or at the top level for nullptr.
    TTreeNode* AddChild(TTreeNode* parent, TTreeNode* node, const std::string& text, void* data = nullptr);
    // Convenience: a plain TTreeNode.
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text, void* data = nullptr);
    void ClearNodes(); // frees every node

    int NodeCount() const;                    // all nodes
    int TopCount() const { return static_cast<int>(FTop.size()); }
    TTreeNode* TopItem(int index) const;
    TTreeNode* GetFirstNode() const { return FTop.empty() ? nullptr : FTop.front(); }
    // The node at an absolute index, depth first; nullptr outside the tree.
    TTreeNode* NodeAt(int absoluteIndex) const;

    TTreeNode* Selected() const { return FSelected; }
    void SetSelected(TTreeNode* node); // raises OnChange when the selection changes

    bool ReadOnly = false;
    bool HideSelection = true;
    int Indent = 19;
    TImageList* Images = nullptr;

    TTVExpandingEvent OnExpanding;
    TTVChangedEvent OnChange;

    // The tree's Qt model and view keep in step with the nodes; these are the
    // entry points the view calls (a click on the expand button, a key, a click).
    bool RequestExpand(TTreeNode* node);

private:
    friend class TTreeNode;
    std::vector<TTreeNode*> FTop; // owned
    TTreeNode* FSelected = nullptr;
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};
