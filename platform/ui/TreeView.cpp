#include "platform/ui/TreeView.h"
#include "platform/ui/EventGuard.h"

#include "platform/core/Exception.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/QtConvert.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QTreeView>

T_CLASS_IMPL(TTreeNode)
T_CLASS_IMPL(TTreeView)

// Shows the nodes of a tree view: an index's internal pointer is its node.
class TTreeModel : public QAbstractItemModel {
public:
    explicit TTreeModel(TTreeView* tree) : FTree(tree) {}

    // The row comes from FIndex, so a node's FIndex must match its place in the sibling list
    // whenever the view can ask. A null node gives the invalid index, which Qt takes as the root
    // above the top-level nodes.
    QModelIndex IndexOf(const TTreeNode* node) const
    {
        return node ? createIndex(node->FIndex, 0, const_cast<TTreeNode*>(node)) : QModelIndex();
    }
    static TTreeNode* NodeOf(const QModelIndex& index)
    {
        return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        if (column != 0 || row < 0)
            return {};
        const std::vector<TTreeNode*>& list = parent.isValid() ? NodeOf(parent)->FChildren : FTree->FTop;
        return row < static_cast<int>(list.size()) ? createIndex(row, 0, list[static_cast<size_t>(row)])
                                                   : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        const TTreeNode* node = NodeOf(child);
        return node ? IndexOf(node->FParent) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // The invalid root index has column -1 and passes this test, so it gets the top-level
        // count below.
        if (parent.column() > 0)
            return 0;
        return parent.isValid() ? NodeOf(parent)->Count() : FTree->TopCount();
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& parent) const override { return rowCount(parent) > 0; }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const TTreeNode* node = NodeOf(index);
        if (!node)
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) // the tip: the whole text of a cut one
            return ToQString(node->Text());
        if (role == Qt::DecorationRole && FTree->Images) {
            // A SelectedIndex below 0 falls back to ImageIndex. With ImageIndex 2 and
            // SelectedIndex 5 the node shows image 5 while selected and 2 otherwise; with
            // SelectedIndex -1 it shows 2 in both states.
            const int image = node == FTree->Selected() && node->SelectedIndex >= 0 ? node->SelectedIndex
                                                                                    : node->ImageIndex;
            QIcon icon = FTree->Images->Icon(image);
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        return {};
    }

    // Qt needs the begin call before the child list changes and the end call after it; each pair
    // here covers exactly one row.
    void BeginInsert(const TTreeNode* parent, int row) { beginInsertRows(IndexOf(parent), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(const TTreeNode* parent, int row) { beginRemoveRows(IndexOf(parent), row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void NodeChanged(const TTreeNode* node)
    {
        const QModelIndex index = IndexOf(node);
        emit dataChanged(index, index);
    }

private:
    TTreeView* FTree;
};

struct TTreeView::Impl {
    explicit Impl(TTreeView* tree) : Model(tree) {}
    TTreeModel Model;
    TTreeNode* ExpandingNode = nullptr; // cleared when the node goes during OnExpanding
    QTreeView* View() const { return static_cast<QTreeView*>(Tree->Widget()); }
    TTreeView* Tree = nullptr;
};

// --- TTreeNode ---

TTreeNode::TTreeNode(TTreeView* owner) : FOwner(owner) {}

// Children go while the node is still a complete object of its own class, because freeing a
// selected child raises OnChange and the handler may look at the parent.
void TTreeNode::BeforeDestruction()
{
    DeleteChildren();
    TObject::BeforeDestruction();
}

TTreeNode::~TTreeNode()
{
    // Each freed child removes itself from FChildren through RemoveNode, which ends the loop.
    // Taking the last one first means no sibling has to be renumbered.
    while (!FChildren.empty())
        TObject::Free(FChildren.back());
    // A node that was never added, such as one AddChild rejected, is in no list and has nothing to
    // undo.
    if (FInserted && FOwner)
        FOwner->RemoveNode(this);
}

void TTreeNode::SetText(const std::string& text)
{
    FText = text;
    // During ClearNodes the model is in the middle of a reset and must not report single changes.
    if (FInserted && FOwner && !FOwner->FClearing)
        FOwner->FImpl->Model.NodeChanged(this);
}

int TTreeNode::Level() const
{
    int level = 0;
    for (const TTreeNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

TTreeNode* TTreeNode::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FChildren[static_cast<size_t>(index)];
}

TTreeNode* TTreeNode::GetNextSibling() const
{
    // Outside the tree FIndex is still 0 or out of date, so it must not be used to look into a
    // list.
    if (!FInserted)
        return nullptr;
    const auto& list = FParent ? FParent->FChildren : FOwner->FTop;
    const size_t next = static_cast<size_t>(FIndex) + 1;
    return next < list.size() ? list[next] : nullptr;
}

int TTreeNode::Index() const
{
    return FInserted ? FIndex : -1;
}

namespace {

// Leaves out the node itself: a leaf gives 0, a node with two leaf children gives 2. The whole
// subtree is walked on each call.
int DescendantCount(const TTreeNode* node)
{
    int count = 0;
    for (int i = 0; i < node->Count(); ++i)
        count += 1 + DescendantCount(node->Item(i));
    return count;
}

} // namespace

int TTreeNode::AbsoluteIndex() const
{
    if (!FInserted)
        return -1;
    int index = 0;
    // Climbs to the top, adding at each level the earlier siblings with their subtrees, and 1 for
    // the parent, which comes before its children. With top nodes A and B, and a1 and a2 under A,
    // a2 gets 1 for a1 plus 1 for A, so 2; B gets 1 + 2 = 3.
    for (const TTreeNode* n = this; n; n = n->FParent) {
        const auto& list = n->FParent ? n->FParent->FChildren : FOwner->FTop;
        for (int i = 0; i < n->FIndex; ++i)
            index += 1 + DescendantCount(list[static_cast<size_t>(i)]);
        if (n->FParent)
            index += 1;
    }
    return index;
}

void TTreeNode::Expand(bool recursive)
{
    if (!FInserted)
        return;
    // A node without children raises no event. A refusal also ends a recursive call here, leaving
    // the subtree below as it was.
    if (!FExpanded && HasChildren() && !FOwner->RequestExpand(this))
        return;
    if (recursive)
        for (size_t i = 0; i < FChildren.size(); ++i)
            FChildren[i]->Expand(true);
}

void TTreeNode::Collapse(bool recursive)
{
    if (!FInserted)
        return;
    if (FExpanded) {
        FExpanded = false;
        if (QTreeView* view = FOwner->FImpl->View()) {
            FOwner->FSyncing = true;
            view->collapse(FOwner->FImpl->Model.IndexOf(this));
            FOwner->FSyncing = false;
        }
    }
    if (recursive)
        for (TTreeNode* child : FChildren)
            child->Collapse(true);
}

bool TTreeNode::Selected() const
{
    return FInserted && FOwner->Selected() == this;
}

// Deselecting a node that is not the selected one changes nothing, so another node's selection
// survives.
void TTreeNode::SetSelected(bool selected)
{
    if (!FInserted)
        return;
    if (selected)
        FOwner->SetSelected(this);
    else if (Selected())
        FOwner->SetSelected(nullptr);
}

void TTreeNode::Delete()
{
    TObject::Free(this);
}

void TTreeNode::DeleteChildren()
{
    while (!FChildren.empty())
        TObject::Free(FChildren.back());
}

// --- TTreeView ---

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner), FImpl(std::make_unique<Impl>(this))
{
    ClickOnMouseUp = false;
    FImpl->Tree = this;
    auto* view = new QTreeView;
    view->setHeaderHidden(true);
    // The view can then take one row's height for every row instead of measuring each node.
    view->setUniformRowHeights(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setModel(&FImpl->Model);
    QObject* context = SignalContext();
    // The view has already opened the row when this signal comes, so OnExpanding is asked
    // afterwards and a refusal has to close it again.
    QObject::connect(view, &QTreeView::expanded, context, [this](const QModelIndex& index) {
        TTreeNode* node = TTreeModel::NodeOf(index);
        if (!FSyncing && node && !node->FExpanded)
            RunGuarded(this, [this, node] { RequestExpand(node); }); // collapses the view again when refused
    });
    QObject::connect(view, &QTreeView::collapsed, context, [this](const QModelIndex& index) {
        if (TTreeNode* node = TTreeModel::NodeOf(index); node && !FSyncing)
            node->FExpanded = false;
    });
    // setModel creates the selection model, so this connection has to come after it.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, context,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         if (!FSyncing)
                             RunGuarded(this, [&] { SetSelected(TTreeModel::NodeOf(current)); });
                     });
    QObject::connect(view, &QTreeView::doubleClicked, context, [this](const QModelIndex&) { RunGuarded(this, [this] { DblClick(); }); });
    QObject::connect(view, &QTreeView::clicked, context, [this](const QModelIndex&) { RunGuarded(this, [this] { Click(); }); });
    SetWidget(view);
    // In a Qt scroll area mouse events arrive at the viewport, not at the view itself.
    WatchWidget(view->viewport());
    SetBounds(0, 0, 121, 97);
    ApplyViewSettings();
}

TTreeView::~TTreeView()
{
    DetachWidget();
    // Must be set before ClearNodes, so that losing the selection there does not call OnChange.
    FDestroying = true;
    ClearNodes();
    if (QTreeView* view = FImpl->View())
        view->setModel(nullptr);
}

std::vector<TTreeNode*>& TTreeView::SiblingsOf(TTreeNode* node)
{
    return node->FParent ? node->FParent->FChildren : FTop;
}

// Every check comes before the first change, so after an exception the node is untouched and still
// belongs to the caller. The overload below relies on this when it frees its own node.
TTreeNode* TTreeView::AddChild(TTreeNode* parent, TTreeNode* node, const std::string& text, void* data)
{
    if (!node)
        throw Exception("No node to add");
    if (node->FOwner != this)
        throw Exception("The node was made for another tree view");
    if (node->FInserted)
        throw Exception("The node is already in the tree");
    if (parent && (parent->FOwner != this || !parent->FInserted))
        throw Exception("The parent node is not in this tree view");
    node->FText = text;
    node->Data = data;
    auto& list = parent ? parent->FChildren : FTop;
    const int row = static_cast<int>(list.size());
    FImpl->Model.BeginInsert(parent, row);
    list.push_back(node);
    // The node's place and parent must be set before EndInsert, when the view starts asking for
    // the new row.
    node->FIndex = row;
    node->FParent = parent;
    node->FInserted = true;
    ++FNodeCount;
    FImpl->Model.EndInsert();
    return node;
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text, void* data)
{
    auto* node = new TTreeNode(this);
    try {
        return AddChild(parent, node, text, data);
    } catch (...) {
        TObject::Free(node);
        throw;
    }
}

// Called from the node's destructor, after its children have gone. It unlinks the node but does
// not free it.
void TTreeView::RemoveNode(TTreeNode* node)
{
    auto& list = SiblingsOf(node);
    TTreeNode* parent = node->FParent;
    const int row = node->FIndex;
    if (!FClearing) {
        // Qt moves the current row to a neighbour when the current one is removed. Without the
        // flag that would select the neighbour and raise OnChange for it.
        FSyncing = true;
        FImpl->Model.BeginRemove(parent, row);
    }
    list.erase(list.begin() + row);
    // Later siblings move up by one: when row 1 of 4 goes, the former rows 2 and 3 become 1 and 2.
    // This has to be done before EndRemove, since indexes are built from FIndex.
    for (size_t i = static_cast<size_t>(row); i < list.size(); ++i)
        list[i]->FIndex = static_cast<int>(i);
    node->FInserted = false;
    node->FParent = nullptr;
    --FNodeCount;
    if (!FClearing) {
        FImpl->Model.EndRemove();
        FSyncing = false;
    }
    // Tells a RequestExpand that is waiting for its handler that its node pointer is no longer
    // usable.
    if (FImpl->ExpandingNode == node)
        FImpl->ExpandingNode = nullptr;
    // If it stayed marked as open, children added later would show up without OnExpanding being
    // asked, since RequestExpand returns at once for an expanded node.
    if (parent && parent->FChildren.empty() && parent->FExpanded)
        parent->Collapse(); // a node without children is not open
    if (node == FSelected) {
        // Cleared before the event, so a handler that calls Selected() does not get the node being
        // destroyed.
        FSelected = nullptr;
        if (!FClearing)
            SelectionLost();
    }
}

void TTreeView::SelectionLost()
{
    if (QTreeView* view = FImpl->View()) {
        FSyncing = true;
        view->selectionModel()->clear();
        FSyncing = false;
    }
    // No handler while the view or its owner goes: the handler's object may be half destroyed.
    if (!FDestroying && !HasState(csDestroying) && OnChange)
        OnChange(this, nullptr);
}

void TTreeView::ClearNodes()
{
    if (FTop.empty())
        return;
    // Has to be noted now, because RemoveNode sets FSelected to null without an event while
    // FClearing is on. OnChange then comes once, after the reset, when the tree is already empty.
    const bool hadSelection = FSelected != nullptr;
    FClearing = true;
    FSyncing = true;
    FImpl->Model.BeginReset();
    while (!FTop.empty())
        TObject::Free(FTop.back());
    FImpl->Model.EndReset();
    FSyncing = false;
    FClearing = false;
    if (hadSelection)
        SelectionLost();
}

TTreeNode* TTreeView::TopItem(int index) const
{
    if (index < 0 || index >= TopCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FTop[static_cast<size_t>(index)];
}

TTreeNode* TTreeView::NodeAt(int absoluteIndex) const
{
    if (absoluteIndex < 0)
        return nullptr;
    const std::vector<TTreeNode*>* list = &FTop;
    // A subtree that cannot hold the index is skipped whole. With A (children a1, a2) and B, index
    // 3 becomes 2 after A; A has 2 descendants, so 0 is left and B is the answer. Index 2 becomes
    // 1, which is below 2, so the search goes down and finds a2.
    for (size_t i = 0; i < list->size();) {
        TTreeNode* node = (*list)[i];
        if (absoluteIndex == 0)
            return node;
        --absoluteIndex;
        const int below = DescendantCount(node);
        if (absoluteIndex < below) {
            list = &node->FChildren;
            i = 0;
        } else {
            absoluteIndex -= below;
            ++i;
        }
    }
    return nullptr;
}

void TTreeView::SetSelected(TTreeNode* node)
{
    // Setting the same node again raises no event. This also stops a handler that selects the node
    // it was just given from looping.
    if (node == FSelected)
        return;
    if (node && (node->FOwner != this || !node->FInserted))
        throw Exception("The node is not in this tree view");
    TTreeNode* old = FSelected;
    // Set before the view is told, because the model compares with Selected() to choose a node's
    // icon while the view repaints.
    FSelected = node;
    if (QTreeView* view = FImpl->View()) {
        FSyncing = true;
        if (node) {
            const QModelIndex index = FImpl->Model.IndexOf(node);
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            // An open parent is not enough: the node is still hidden if any ancestor further up is
            // closed.
            bool open = true;
            for (const TTreeNode* p = node->FParent; p && open; p = p->FParent)
                open = p->FExpanded;
            if (open) // scrolling would open the parents behind OnExpanding's back
                view->scrollTo(index);
        } else {
            view->selectionModel()->clear();
        }
        FSyncing = false;
    }
    // The icon can depend on the selection, so both the node that lost it and the one that gained
    // it must be redrawn.
    if (Images) {
        if (old)
            FImpl->Model.NodeChanged(old);
        if (node)
            FImpl->Model.NodeChanged(node);
    }
    // Comes last, with the selection and the view already settled; nothing here touches the node
    // afterwards, so the handler may delete it.
    if (OnChange)
        OnChange(this, node);
}

bool TTreeView::RequestExpand(TTreeNode* node)
{
    if (!node || node->FOwner != this || !node->FInserted)
        return false;
    if (node->FExpanded)
        return true;
    TTreeNode* outer = FImpl->ExpandingNode;
    FImpl->ExpandingNode = node;
    bool allow = true;
    try {
        if (OnExpanding)
            OnExpanding(this, node, allow);
    } catch (...) {
        FImpl->ExpandingNode = outer;
        if (node->FInserted && !node->FExpanded)
            node->Collapse();
        throw;
    }
    // Compares pointer values without reading the node, which may be freed by now; RemoveNode
    // cleared ExpandingNode in that case.
    const bool alive = FImpl->ExpandingNode == node;
    FImpl->ExpandingNode = outer;
    if (!alive)
        return false; // the handler deleted the node
    QTreeView* view = FImpl->View();
    // Built after the event, because the handler may have added or removed siblings and so changed
    // the node's row.
    const QModelIndex index = FImpl->Model.IndexOf(node);
    FSyncing = true;
    if (node->FExpanded) {
        // Expanded by the handler itself (children that arrived during the event).
    } else if (allow && node->HasChildren()) {
        node->FExpanded = true;
        if (view)
            view->expand(index);
    } else if (view) {
        // Refused, or no children left: a row that the user's click has already opened is closed
        // again.
        view->collapse(index);
    }
    FSyncing = false;
    return node->FExpanded;
}

int TTreeView::WidestNodeWidth() const
{
    const QTreeView* view = FImpl->View();
    if (!view)
        return 0;
    const QScrollBar* bar = view->verticalScrollBar();
    return static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(0) + 2 * view->frameWidth() +
           (bar->isVisible() ? bar->width() : 0);
}

void TTreeView::ApplyViewSettings()
{
    QTreeView* view = FImpl->View();
    if (!view)
        return;
    if (view->indentation() != Indent)
        view->setIndentation(Indent);
    QPalette palette = view->palette();
    const QPalette::ColorGroup active = QPalette::Active;
    // With HideSelection the inactive colours of a selected row become those of an ordinary row.
    // The node stays selected and is marked again once the active colours apply.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     HideSelection ? palette.color(active, QPalette::Base) : palette.color(active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     HideSelection ? palette.color(active, QPalette::Text)
                                   : palette.color(active, QPalette::HighlightedText));
    view->setPalette(palette);
}

bool TTreeView::WidgetEvent(QObject* watched, QEvent* event)
{
    if (watched == Widget()) {
        const auto type = event->type();
        // Changes to Indent or HideSelection call no code, so they take effect at the next show or
        // focus change. The event still goes on to the base class.
        if (type == QEvent::Show || type == QEvent::FocusIn || type == QEvent::FocusOut)
            ApplyViewSettings(); // the settings are plain fields
    }
    return TWinControl::WidgetEvent(watched, event);
}
