// Loading of a dynamic tree: the top node, the children queries on the main
// thread or through query threads, the nodes made for the rows, placeholders.
#include "controls/untDynamicTree.h"

#include "data/SqlDialect.h"
#include "data/untQueryThread.h"

#include "platform/core/Log.h"
#include "platform/db/StatementLog.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

namespace {

const char* const STopNodeCaption = "^_^";
const char* const STopNodeParentId = "★";
const char* const SPlaceholderText = "【】";
// This parent column name, exactly, lists every row of the source under every node.
const char* const SNoParentFilter = "Piid";

using TNodePtr = std::unique_ptr<TNodeItem, TFree>;
using TQueryPtr = std::unique_ptr<TADOQuery, TFree>;

// A name for the parent id parameter that neither a value of params nor a
// placeholder of the source uses.
std::string ParentParamName(const std::string& source, const TParamValues& params)
{
    const std::string text = LowerCaseAscii(source);
    auto taken = [&](const std::string& name) {
        if (text.find(":" + LowerCaseAscii(name)) != std::string::npos)
            return true;
        for (const auto& param : params)
            if (SameTextAscii(param.Name, name))
                return true;
        return false;
    };
    std::string name = "DynTreeParentId";
    while (taken(name))
        name += "_";
    return name;
}

// The text of a field of the current row; EDatabaseError when the result has no such field.
std::string ValueOf(const TField* field, const std::string& name)
{
    if (!field)
        throw EDatabaseError("Field '" + name + "' not found");
    return field->AsString();
}

// A new node of view carrying a new item of itemClass.
TNodePtr NewNode(TTreeView* view, TItemInfoClass itemClass, TItemKind kind)
{
    TNodePtr node(Create<TNodeItem>(view));
    TItemInfo* item = itemClass();
    item->Kind = kind;
    node->Data = item;
    return node;
}

// Logs the error being handled, which the tree drops with this consequence.
void LogDiscarded(const TDynamicTree& tree, const char* consequence)
{
    const std::string name = tree.Name().empty() ? "" : " " + tree.Name();
    Log(TLogLevel::Warning, tree.ClassName() + name + ": " + consequence + ": " +
                                DescribeException(std::current_exception()));
}

// The message of an error, as the user is shown it.
std::string MessageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

TADOQuery* TDynamicTree::NewQuery() const
{
    return Create<TADOQuery>(nullptr);
}

TADOQuery* TDynamicTree::ChildrenQuery(const TItemInfo& parent) const
{
    TQueryPtr query(NewQuery());
    query->SetConnection(FAdoConn);
    const std::string source = Trim(FSqlTable->Text());
    // Line breaks keep a comment at the end of the source inside the derived table.
    std::string sql = "select * from (\n" + source + "\n) a";
    TParamValues params = SqlParameters;
    if (FieldPid != SNoParentFilter) {
        const std::string column = "a." + Trim(FieldPid);
        if (parent.Id.empty()) {
            sql += " where " + DialectOf(FAdoConn).EqualsEmptyText(column); // a first level under the empty id
        } else {
            std::string name = ParentParamName(source, params);
            sql += " where " + column + " = :" + name;
            params.push_back({name, Variant(parent.Id)});
        }
    }
    const std::string orderBy = Trim(FieldOrderBy);
    if (!orderBy.empty())
        sql += " order by a." + orderBy;
    query->SQL().SetText(sql);
    query->SetParamValues(std::move(params));
    return query.release();
}

void TDynamicTree::BuildTopNode()
{
    if (!FTreeView)
        return;
    FTreeView->ClearNodes();
    ++FBuild;
    const unsigned build = FBuild;
    TNodePtr node(Create<TNodeItem>(FTreeView));
    TItemInfoClass itemClass = ItemInfoClassOf<TItemInfo>;
    if (OnBeforAddNode) // its errors reach whoever activated the tree
        OnBeforAddNode(this, nullptr, node.get(), itemClass);
    TItemInfo* item = itemClass();
    node->Data = item;
    if (!SameBuild(build))
        return;

    TNodeItem* added = nullptr;
    try {
        item->Kind = ikTopNode;
        item->Node = node.get();
        item->Id = TopVirNodeIdValue;
        item->ParentId = STopNodeParentId;
        item->Caption = STopNodeCaption;
        item->IsLeaf = false;
        if (Trim(node->Text()).empty())
            node->SetText(FTopVirNodeTitle);
        if (!CheckReady())
            return;
        FTreeView->AddChild(nullptr, node.get(), node->Text(), item);
        added = node.release();
        if (OnAfterAddNode)
            OnAfterAddNode(this, nullptr, added, item);
        if (!SameBuild(build))
            return;
        InLoad([&] {
            LoadChildren(added);
            if (SameBuild(build) && !added->ChildrenLoaded) {
                // OnLoadError took the first level's error: the tree stays empty.
                TObject::Free(added);
                added = nullptr;
                return;
            }
            AutoExpand();
        });
    } catch (...) {
        // Discarded: the tree stays empty and the component active.
        LogDiscarded(*this, "the tree stays empty");
        if (added && SameBuild(build))
            TObject::Free(added);
    }
}

void TDynamicTree::LoadChildren(TTreeNode* node)
{
    InLoad([&] { LoadChildrenNow(node); });
}

void TDynamicTree::LoadChildrenNow(TTreeNode* node)
{
    auto* parent = As<TNodeItem>(node);
    if (!CheckReady() || !parent || !parent->Item())
        return;
    if (FLoadError) { // a query of this load failed: the rest waits for the next load
        if (!parent->HasChildren())
            AddPlaceholder(parent, ItemInfoClassOf<TItemInfo>);
        return;
    }
    if (parent->HasChildren())
        parent->DeleteChildren();
    TQueryPtr query(ChildrenQuery(*parent->Item()));
    parent->ChildrenLoaded = true;

    if (SyncDataLoad) {
        const unsigned build = FBuild;
        if (!OpenChildren(*query, parent))
            return;
        for (query->First(); !query->Eof(); query->Next()) {
            if (!CheckReady() || !SameBuild(build))
                break;
            AddRowNode(parent, &query->Fields());
        }
        return;
    }

    auto* thread = Create<TQueryThread>(true, query.get());
    query.release(); // the thread's until it hands it over
    FThreads->Add(thread);
    thread->OnTerminate = [this](TObject* sender) { ThreadTerminated(sender); };
    thread->OnQueryDone = [this](TQueryThread* sender, TADOQuery* dataSet) { QueryDone(sender, dataSet); };
    thread->Data = parent;
    if (!CheckReady())
        thread->Terminate();
    thread->Resume();
}

TDynamicTree::TRowFields TDynamicTree::RowFieldsOf(TFields& fields) const
{
    TRowFields row;
    row.Id = fields.FindField(FFieldId);
    row.ParentId = fields.FindField(FieldPid);
    row.Caption = fields.FindField(FieldCaption);
    row.IsLeaf = fields.FindField(FieldIsLeaf);
    if (!FieldText.empty())
        row.Text = fields.FindField(FieldText);
    return row;
}

void TDynamicTree::AddRowNode(TObject* sender, TFields* fields)
{
    AddRowNode(sender, fields, RowFieldsOf(*fields));
}

void TDynamicTree::AddRowNode(TObject* sender, TFields* fields, const TRowFields& row)
{
    auto* thread = As<TQueryThread>(sender);
    if (!CheckReady() || (thread && thread->Terminated()))
        return;
    const unsigned build = FBuild;
    TNodePtr node(Create<TNodeItem>(FTreeView));
    TItemInfoClass itemClass = ItemInfoClassOf<TItemInfo>;
    if (OnBeforAddNode)
        OnBeforAddNode(this, fields, node.get(), itemClass);
    TItemInfo* item = itemClass();
    node->Data = item;
    if (!SameBuild(build))
        return;

    auto* parent = As<TNodeItem>(thread ? static_cast<TTreeNode*>(thread->Data) : As<TTreeNode>(sender));
    if (!parent || !parent->Item()) {
        if (CheckReady() && (!thread || !thread->Terminated()))
            throw TExceptDynamicTree(SNodeInfoLost);
        return;
    }

    TNodeItem* added = nullptr;
    try {
        item->Kind = ikRowNode;
        item->Node = node.get();
        item->Id = ValueOf(row.Id, FFieldId);
        item->ParentId = ValueOf(row.ParentId, FieldPid);
        item->Caption = ValueOf(row.Caption, FieldCaption);
        item->IsLeaf = ValueOf(row.IsLeaf, FieldIsLeaf) == ValueIsLeaf;
        if (Trim(node->Text()).empty())
            node->SetText(!FieldText.empty() ? ValueOf(row.Text, FieldText) : item->Caption + "(" + item->Id + ")");
        if (!CheckReady())
            return;
        FTreeView->AddChild(parent, node.get(), node->Text(), item);
        added = node.release();
        if (parent->ExpandOnLoad) {
            parent->ExpandOnLoad = false;
            parent->Expand();
        }
        if (OnAfterAddNode)
            OnAfterAddNode(this, fields, added, item);
        if (!SameBuild(build))
            return;

        if (item->IsLeaf) {
            added->ChildrenLoaded = true;
        } else if (FLoadAll) {
            LoadChildren(added);
        } else {
            if (!AddPlaceholder(added, itemClass))
                return;
            AutoExpand();
            if (!SameBuild(build))
                return;
        }
        AutoExpand();
    } catch (...) {
        // The row gets no node; loading goes on with the next one.
        LogDiscarded(*this, "a row gets no node");
        if (added && SameBuild(build))
            TObject::Free(added);
    }
}

bool TDynamicTree::OpenChildren(TADOQuery& query, TNodeItem* parent)
{
    try {
        query.Open();
        return true;
    } catch (...) {
        LogStatementError(ClassName(), query.SQL().Text(), query.ParamValues(), std::current_exception());
        if (!OnLoadError)
            throw; // the error reaches whoever caused the load
        if (!FLoadError)
            FLoadError = MessageOf(std::current_exception());
        parent->ChildrenLoaded = false;
        AddPlaceholder(parent, ItemInfoClassOf<TItemInfo>);
        return false;
    }
}

bool TDynamicTree::AddPlaceholder(TNodeItem* node, TItemInfoClass itemClass)
{
    TNodePtr placeholder = NewNode(FTreeView, itemClass, ikPlaceholder);
    FPendingNodes->Add(placeholder.get());
    placeholder->OwnerList = FPendingNodes.get();
    if (!CheckReady())
        return false;
    FTreeView->AddChild(node, placeholder.get(), SPlaceholderText, placeholder->Data);
    placeholder.release();
    return true;
}

void TDynamicTree::InLoad(const std::function<void()>& work)
{
    const std::shared_ptr<bool> alive = FAlive;
    ++FLoadDepth;
    try {
        work();
    } catch (...) {
        if (*alive && --FLoadDepth == 0)
            FLoadError.reset();
        throw;
    }
    if (!*alive || --FLoadDepth > 0 || !FLoadError)
        return;
    const std::string message = std::move(*FLoadError);
    FLoadError.reset();
    if (OnLoadError)
        OnLoadError(this, message);
}

void TDynamicTree::TreeViewExpanding(TObject* sender, TTreeNode* node, bool& allowExpansion)
{
    if (FSavedOnExpanding)
        FSavedOnExpanding(sender, node, allowExpansion);
    auto* item = As<TNodeItem>(node);
    if (allowExpansion && item && item->Item() && !item->ChildrenLoaded) {
        item->ExpandOnLoad = true;
        LoadChildren(item);
    }
}

void TDynamicTree::QueryDone(TQueryThread* sender, TADOQuery* dataSet)
{
    TQueryPtr owned(dataSet);
    // Pumping messages may free this component: alive tells.
    const std::shared_ptr<bool> alive = FAlive;
    if (sender->Terminated() || !CheckReady())
        return;
    const TRowFields row = RowFieldsOf(sender->Query->Fields());
    for (dataSet->First(); !dataSet->Eof() && !sender->Terminated(); dataSet->Next()) {
        if (!CheckReady())
            break;
        AddRowNode(sender, &sender->Query->Fields(), row);
        if (!CheckReady())
            break;
        if (Application)
            Application->ProcessMessages();
        if (!*alive || !CheckReady())
            break;
    }
}

void TDynamicTree::ThreadTerminated(TObject* sender)
{
    // Out of the list first, so a deactivation here leaves the running handler alone.
    FThreads->Remove(sender);
    CheckReady();
}
