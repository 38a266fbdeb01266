/*
 * Holds the settings and the on/off switch of a component that fills a tree view from a
 * parent-child query. SetActive is the gate: switching on checks the settings, hooks the view's
 * OnExpanding and builds the top node; switching off detaches the query threads, puts the old
 * handler back and empties the view. The setters for title, view and connection switch off first,
 * so the old nodes are gone before the setting changes. The view and connection are not owned;
 * free notifications clear the pointers.
 */
#include "controls/untDynamicTree.h"

#include "data/untQueryThread.h"

#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

T_CLASS_IMPL(TDynamicTree)

const char* const SPropertyNotSet = "没有指定%S属性值！";
const char* const SConnectionClosed = "指定的AdoConnection没有打开！";
const char* const SNodeInfoLost = "节点信息丢失！";

TDynamicTree::TDynamicTree(TComponent* owner)
    : TComponent(owner),
      FSqlTable(Create<TStringList>()),
      FPendingNodes(Create<TList>()),
      FThreads(Create<TList>())
{
    ResetProperties();
}

TDynamicTree::~TDynamicTree()
{
    *FAlive = false;
    SetActive(false);
}

// Assigns the fields without the setters, so nothing is switched off or unregistered; that fits
// the constructor, where nothing is attached yet.
void TDynamicTree::ResetProperties()
{
    TopVirNodeIdValue.clear();
    FTopVirNodeTitle.clear();
    FSqlTable->Clear();
    SqlParameters.clear();
    FFieldId.clear();
    FieldPid.clear();
    FieldIsLeaf.clear();
    ValueIsLeaf.clear();
    FieldCaption.clear();
    FieldText.clear();
    FieldOrderBy.clear();
    FAdoConn = nullptr;
    FTreeView = nullptr;
    FActive = false;
    FLoadAll = false;
    FAutoExpandKind = aekTitleNode;
}

void TDynamicTree::SetTopVirNodeTitle(const std::string& title)
{
    if (title == FTopVirNodeTitle)
        return;
    bool wasActive = FActive;
    SetActive(false);
    FTopVirNodeTitle = title;
    // If the checks fail here, the exception leaves the tree inactive with the new title already
    // stored.
    SetActive(wasActive);
}

// Overwrites any order set before, so a different FieldOrderBy has to be assigned after this call.
void TDynamicTree::SetFieldId(const std::string& name)
{
    FFieldId = name;
    FieldOrderBy = name;
}

void TDynamicTree::SetAdoConn(TADOConnection* connection)
{
    if (connection == FAdoConn)
        return;
    SetActive(false);
    if (FAdoConn)
        FAdoConn->RemoveFreeNotification(this);
    FAdoConn = connection;
    if (FAdoConn)
        FAdoConn->FreeNotification(this);
}

void TDynamicTree::SetTreeView(TTreeView* treeView)
{
    if (treeView == FTreeView)
        return;
    bool wasActive = FActive;
    SetActive(false);
    if (FTreeView)
        FTreeView->RemoveFreeNotification(this);
    FTreeView = treeView;
    if (FTreeView) {
        // Asked for before activating, so a failed activation leaves no dangling view.
        FTreeView->FreeNotification(this);
        SetActive(wasActive);
    }
}

void TDynamicTree::SetActive(bool active)
{
    if (active == FActive)
        return;
    if (active)
        Activate();
    else
        Deactivate();
}

void TDynamicTree::Activate()
{
    // Throws before anything is changed, so a refused activation leaves the view and its handler
    // untouched.
    CheckProperties();
    FSavedOnExpanding = FTreeView->OnExpanding;
    FTreeView->OnExpanding = [this](TObject* sender, TTreeNode* node, bool& allow) {
        TreeViewExpanding(sender, node, allow);
    };
    // CheckReady answers false while this is unset, so it comes before the building.
    FActive = true;
    BuildTopNode();
}

void TDynamicTree::Deactivate()
{
    FActive = false;
    while (FThreads->Count() > 0) {
        auto* thread = static_cast<TQueryThread*>(FThreads->Last());
        // The thread is not waited for: with both handlers cleared it no longer calls into this
        // component when it finishes, so its list entry is removed here.
        thread->Terminate();
        thread->OnQueryDone = nullptr;
        thread->OnTerminate = nullptr;
        FThreads->Delete(FThreads->Count() - 1);
    }
    if (FTreeView) {
        FTreeView->OnExpanding = FSavedOnExpanding;
        FSavedOnExpanding = nullptr;
        FTreeView->ClearNodes();
    }
    // Counted even when the view is already gone, so SameBuild can tell a load still running that
    // its nodes are stale.
    ++FBuild;
}

void TDynamicTree::SetLoadAll(bool loadAll)
{
    bool switchedOn = loadAll && !FLoadAll;
    FLoadAll = loadAll;
    if (!switchedOn)
        return;
    // Each load deletes the placeholder, which leaves the list; a failed one puts it back.
    InLoad([&] {
        // Loading a node can add placeholders for its children, so one level feeds the next until
        // the list is empty. Without the FLoadError test, a failed node's restored placeholder
        // would keep the loop going.
        while (FPendingNodes->Count() > 0 && !FLoadError) {
            auto* placeholder = static_cast<TTreeNode*>(FPendingNodes->First());
            LoadChildren(placeholder->Parent());
        }
    });
}

void TDynamicTree::SetAutoExpandKind(TAutoExpandKind kind)
{
    if (kind == FAutoExpandKind)
        return;
    FAutoExpandKind = kind;
    if (FActive)
        AutoExpand();
}

void TDynamicTree::CheckProperties() const
{
    auto missing = [](const char* property) {
        return TExceptDynamicTree(Format(SPropertyNotSet, {property}));
    };
    if (!FTreeView)
        throw missing("TreeView");
    if (!FAdoConn)
        throw missing("AdoConn");
    if (!FAdoConn->Connected())
        throw TExceptDynamicTree(SConnectionClosed);
    if (Trim(FSqlTable->Text()).empty())
        throw missing("SqlTable");
    if (Trim(FFieldId).empty())
        throw missing("FieldId");
    if (Trim(FieldPid).empty())
        throw missing("FieldPid");
    if (Trim(FieldIsLeaf).empty())
        throw missing("FieldIsLeaf");
    if (Trim(FieldCaption).empty())
        throw missing("FieldCaption");
    if (Trim(FieldText).empty())
        throw missing("FieldText");
}

// A false answer may have emptied the tree, so the caller must not use node pointers it still
// holds.
bool TDynamicTree::CheckReady()
{
    bool ready = FActive && FAdoConn && FAdoConn->Connected() && FTreeView &&
                 !(Application && Application->Terminated()) && !HasState(csDesigning) &&
                 !(Owner() && Owner()->HasState(csDesigning));
    if (!ready)
        SetActive(false);
    return ready;
}

void TDynamicTree::Notification(TComponent* component, TOperation operation)
{
    inherited::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == FTreeView) {
        if (component->HasState(csDestroying)) {
            // The view has freed its nodes and handlers: only let go of it.
            FTreeView = nullptr;
            FSavedOnExpanding = nullptr;
            // With FTreeView null, Deactivate skips the view and only drops the threads and
            // advances FBuild.
            SetActive(false);
        } else {
            SetTreeView(nullptr); // it only moved to another owner
        }
    }
    if (component == FAdoConn)
        SetAdoConn(nullptr);
}
