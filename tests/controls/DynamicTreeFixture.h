#pragma once
// A dynamic tree over a real SQLite table: an owner component holding a tree
// view, an open connection and the tree, whose queries and items are counted.

#include "controls/untDynamicTree.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Counts the children queries a tree opens and the ones still alive.
class TCountingQuery : public TADOQuery {
public:
    TCountingQuery() : TADOQuery(nullptr) { ++Alive; }
    ~TCountingQuery() override { --Alive; }
    void Open() override
    {
        ++Opened;
        TADOQuery::Open();
    }
    static inline std::atomic<int> Alive{0};
    static inline std::atomic<int> Opened{0};
};

class TCountingTree : public TDynamicTree {
public:
    using TDynamicTree::TDynamicTree;

protected:
    TADOQuery* NewQuery() const override { return new TCountingQuery(); }
};

// An item class whose instances are counted.
class TCountedItem : public TItemInfo {
public:
    TCountedItem() { ++Alive; }
    ~TCountedItem() override { --Alive; }
    static inline int Alive = 0;
};

// One row of the tree table.
struct TTreeRow {
    const char* Id;
    const char* Pid;
    const char* Leaf; // nullptr for NULL
    const char* Caption;
    int Ord;
};

// Top id "0":
//   A (1)  > A1 (1) > A11 (0), A12 (0);  A2 (0)
//   B (0)
//   C (1, no children)
std::vector<TTreeRow> SampleRows();

class TDynamicTreeTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates table "tree" (id, piid, leaf, caption, txt, ord) with the rows; txt is "<id> <caption>".
    void CreateTree(const std::vector<TTreeRow>& rows);
    void Exec(const std::string& sql, const TParamValues& params = {});
    // Sets every property for table "tree" (leaf "0", top id "0", title "Top").
    void Configure();
    // Pumps events until done() holds or a few seconds pass; returns done().
    bool WaitFor(const std::function<bool()>& done);
    // Pumps until no thread runs and no query is alive.
    bool WaitIdle();

    // A node by its item's Id among all nodes; nullptr when none.
    TNodeItem* Find(const std::string& id) const;
    // The ids of node's children in order ("【】" for a placeholder).
    std::vector<std::string> ChildIds(TTreeNode* node) const;
    TNodeItem* Top() const { return As<TNodeItem>(View->GetFirstNode()); }

    std::filesystem::path Dir;
    TComponent* Owner = nullptr;       // owns View, Conn and Tree
    TTreeView* View = nullptr;
    TADOConnection* Conn = nullptr;
    TCountingTree* Tree = nullptr;

private:
    std::unique_ptr<TComponent, TFree> FOwner;
    std::unique_ptr<TApplication, TFree> FApplication;
};
