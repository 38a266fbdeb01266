#pragma once
// The nodes a dynamic tree puts into its tree view and the item each node carries.

#include "platform/core/List.h"
#include "platform/ui/TreeView.h"

#include <cstdint>
#include <string>
#include <type_traits>

enum TItemKind : uint8_t { ikTopNode = 0, ikRowNode = 1, ikPlaceholder = 2 };

// What one node stands for; all values are the row's columns as text.
class TItemInfo : public TObject {
    T_CLASS(TItemInfo, TObject)
public:
    std::string Caption;
    std::string Id;
    std::string ParentId;
    TTreeNode* Node = nullptr; // the node carrying the item; not set for a placeholder
    TItemKind Kind = ikRowNode;
    bool IsLeaf = false;
};

// Class reference of TItemInfo and its descendants: makes a new, empty item.
// Descendants add fields, not constructor logic.
using TItemInfoClass = TItemInfo* (*)();

template <class T>
TItemInfo* NewItemInfo()
{
    static_assert(std::is_base_of_v<TItemInfo, T>);
    return new T();
}

template <class T>
constexpr TItemInfoClass ItemInfoClassOf = &NewItemInfo<T>;

// A node of a dynamic tree. It owns the TItemInfo in its Data.
class TNodeItem : public TTreeNode {
    T_CLASS(TNodeItem, TTreeNode)
public:
    explicit TNodeItem(TTreeView* owner) : TTreeNode(owner) {}
    // Takes a placeholder out of OwnerList, then frees the item.
    ~TNodeItem() override;

    TItemInfo* Item() const { return static_cast<TItemInfo*>(Data); }

    TList* OwnerList = nullptr;  // a placeholder's pending list (not owned)
    bool ExpandOnLoad = false;   // expand when the first child arrives
    bool ChildrenLoaded = false; // children requested, or a leaf
    bool AutoExpanded = false;   // already opened or selected by the automatic expansion
};
