#pragma once
// TDynamicTree: fills a tree view from rows that point to their parent row,
// under one virtual top node, level by level on expansion or all at once, on
// the main thread or with the queries opened by TQueryThread.

#include "controls/DynamicTreeItems.h"

#include "platform/core/Exception.h"
#include "platform/core/List.h"
#include "platform/core/StringList.h"
#include "platform/db/ADO.h"
#include "platform/ui/TreeView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TQueryThread;

enum TAutoExpandKind { aekNone, aekTitleNode, aekFirstLeaf };

// Before a node is added: fields of its row (nullptr for the top node), the new
// node (not yet in the tree view, its text may be set) and the item class.
using TOnBeforAddNode =
    std::function<void(TObject* sender, TFields* fields, TTreeNode* node, TItemInfoClass& itemInfoClass)>;
// After a node is in the tree view.
using TOnAfterAddNode =
    std::function<void(TObject* sender, TFields* fields, TTreeNode* node, TItemInfo* itemInfo)>;
// The first children query that failed during one load: an activation, an
// expansion, switching LoadAll on.
using TOnLoadError = std::function<void(TObject* sender, const std::string& message)>;

DECLARE_EXCEPTION(TExceptDynamicTree, Exception);

extern const char* const SPropertyNotSet;   // %S: the property's name
extern const char* const SConnectionClosed;
extern const char* const SNodeInfoLost;

class TDynamicTree : public TComponent {
    T_CLASS(TDynamicTree, TComponent)
public:
    explicit TDynamicTree(TComponent* owner);
    ~TDynamicTree() override; // deactivates

    // Plain settings: they take effect at the next load.
    std::string TopVirNodeIdValue;
    TOnBeforAddNode OnBeforAddNode;
    TOnAfterAddNode OnAfterAddNode;
    // Set, it takes over the errors of children queries on the main thread: a
    // node whose children cannot be read keeps a placeholder and can be opened
    // again, the rest of that load adds placeholders without asking the
    // database, and the handler hears the first error once the load is over.
    TOnLoadError OnLoadError;
    std::string FieldPid;       // "Piid" exactly: no filter by parent
    std::string FieldIsLeaf;
    std::string ValueIsLeaf;    // the leaf column's text of a leaf, compared exactly
    std::string FieldCaption;
    std::string FieldText;      // empty: a row node reads Caption(Id)
    std::string FieldOrderBy;   // blank: the source's order
    bool SyncDataLoad = true;   // false: children queries open on a worker thread
    // Values for the :name parameters of the SqlTable text.
    TParamValues SqlParameters;

    // A different title rebuilds an active tree.
    const std::string& TopVirNodeTitle() const { return FTopVirNodeTitle; }
    void SetTopVirNodeTitle(const std::string& title);

    // The source query; the component keeps its own lines.
    TStrings& SqlTable() { return *FSqlTable; }
    void SetSqlTable(const TStrings& lines) { FSqlTable->Assign(lines); }

    // Also sets FieldOrderBy.
    const std::string& FieldId() const { return FFieldId; }
    void SetFieldId(const std::string& name);

    // A different connection leaves the component inactive.
    TADOConnection* AdoConn() const { return FAdoConn; }
    void SetAdoConn(TADOConnection* connection);

    // A different tree view: an active tree moves to it; none leaves it inactive.
    TTreeView* TreeView() const { return FTreeView; }
    void SetTreeView(TTreeView* treeView);

    // Activation checks the settings and builds the tree; deactivation stops
    // the loads and empties the tree view.
    bool Active() const { return FActive; }
    void SetActive(bool active);

    // Switching on loads every pending level at once.
    bool LoadAll() const { return FLoadAll; }
    void SetLoadAll(bool loadAll);

    // A different kind runs the automatic expansion of an active tree.
    TAutoExpandKind AutoExpandKind() const { return FAutoExpandKind; }
    void SetAutoExpandKind(TAutoExpandKind kind);

    // The placeholder nodes whose parents have not loaded their children.
    const TList& PendingNodes() const { return *FPendingNodes; }
    // The query threads started and not yet finished.
    const TList& Threads() const { return *FThreads; }

    // Raises TExceptDynamicTree for the first missing setting or a closed connection.
    void CheckProperties() const;
    // Whether loading may go on; when not, deactivates first.
    bool CheckReady();

    // Loading.
    void BuildTopNode();
    void LoadChildren(TTreeNode* node);
    // sender: the parent node on the main thread, the TQueryThread in the background.
    void AddRowNode(TObject* sender, TFields* fields);
    void AutoExpand();
    TTreeNode* FirstLeafNode() const;

    // Handlers installed on the tree view and the query threads.
    void TreeViewExpanding(TObject* sender, TTreeNode* node, bool& allowExpansion);
    void QueryDone(TQueryThread* sender, TADOQuery* dataSet);
    void ThreadTerminated(TObject* sender);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // The query a load runs on (the caller owns it).
    virtual TADOQuery* NewQuery() const;

private:
    // The fields a row node reads, looked up once per query; null: not in the result.
    struct TRowFields {
        TField* Id = nullptr;
        TField* ParentId = nullptr;
        TField* Caption = nullptr;
        TField* IsLeaf = nullptr;
        TField* Text = nullptr;
    };
    TRowFields RowFieldsOf(TFields& fields) const;
    void AddRowNode(TObject* sender, TFields* fields, const TRowFields& row);
    void Activate();
    void Deactivate();
    void ResetProperties();
    // The children query of an item, with every value bound.
    TADOQuery* ChildrenQuery(const TItemInfo& parent) const;
    void LoadChildrenNow(TTreeNode* node);
    // Opens a children query; false when OnLoadError took its error over.
    bool OpenChildren(TADOQuery& query, TNodeItem* parent);
    // A placeholder "【】" as the last child of node; false when loading must stop.
    bool AddPlaceholder(TNodeItem* node, TItemInfoClass itemClass);
    // Runs work as one load, or as part of the load running; the outermost
    // reports the first failure to OnLoadError.
    void InLoad(const std::function<void()>& work);
    void AutoExpandTitleNode();
    void AutoExpandFirstLeaf();
    // Nodes taken from the tree view since build was read are gone.
    bool SameBuild(unsigned build) const { return build == FBuild; }

    std::string FTopVirNodeTitle;
    std::unique_ptr<TStringList, TFree> FSqlTable;
    std::string FFieldId;
    TADOConnection* FAdoConn = nullptr;
    TTreeView* FTreeView = nullptr;
    bool FActive = false;
    bool FLoadAll = false;
    TAutoExpandKind FAutoExpandKind = aekTitleNode;

    TTVExpandingEvent FSavedOnExpanding;
    std::unique_ptr<TList, TFree> FPendingNodes; // of TNodeItem, owned by the tree view
    std::unique_ptr<TList, TFree> FThreads;      // of TQueryThread, each frees itself
    unsigned FBuild = 0;                         // counts the emptyings of the tree view
    int FLoadDepth = 0;                          // loads running, nested
    std::optional<std::string> FLoadError;       // the first failure of the running load
    // Cleared by the destructor, so a handler that pumped messages sees it went.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
