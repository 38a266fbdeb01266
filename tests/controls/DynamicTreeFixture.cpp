/*
 * Gives each test its own SQLite file, application object and component tree, and takes them down
 * in the reverse order. SetUp builds the objects but loads nothing: a test fills the table with
 * CreateTree, sets the properties with Configure and activates the tree itself. Find and ChildIds
 * then read the loaded nodes back from the view, and WaitFor and WaitIdle pump the event loop
 * while loading threads or queries are still at work. The counters are static, so they are shared
 * by all trees of a test and checked once more in TearDown.
 */
#include "tests/controls/DynamicTreeFixture.h"

#include "platform/ui/Globals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <unistd.h>
#include <fstream>

// The ord values run against the ids on purpose of comparison: A2 (1) sorts before A1 (2) and A12
// (3) before A11 (4), so a test can tell which column orders the children.
std::vector<TTreeRow> SampleRows()
{
    return {
        {"A", "0", "1", "Alpha", 1},   {"A1", "A", "1", "Alpha1", 2}, {"A11", "A1", "0", "Alpha11", 4},
        {"A12", "A1", "0", "Alpha12", 3}, {"A2", "A", "0", "Alpha2", 1}, {"B", "0", "0", "Beta", 2},
        {"C", "0", "1", "Gamma", 3},
    };
}

void TDynamicTreeTest::SetUp()
{
    static int counter = 0;
    // The process id separates test programs running side by side, the counter the tests within
    // one process.
    Dir = std::filesystem::temp_directory_path() /
          ("budget-tree-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);

    FApplication.reset(Create<TApplication>(nullptr));
    FApplication->SetPresenter(std::make_unique<TRecordingPresenter>());
    Application = FApplication.get();

    FOwner.reset(Create<TComponent>(nullptr));
    Owner = FOwner.get();
    View = Create<TTreeView>(Owner);
    Conn = Create<TADOConnection>(Owner);
    std::ofstream(Dir / "tree.db"); // an empty file is an empty database
    Conn->SetConnectionString("Provider=SQLite;Data Source=" + (Dir / "tree.db").string());
    Conn->Open();
    Tree = Create<TCountingTree>(Owner);
    // Static counters outlive a test, so what the previous one opened must not count here.
    TCountingQuery::Opened = 0;
    TCountedItem::Alive = 0;
}

void TDynamicTreeTest::TearDown()
{
    // Threads and queries must end before the owner frees the tree and the connection they use. A
    // test that frees the tree itself sets Tree to nullptr, which WaitIdle accepts.
    WaitIdle();
    // Frees what the owner still holds while the application object exists; the counts below are
    // meaningful only after this.
    FOwner.reset();
    Application = nullptr;
    FApplication.reset();
    EXPECT_EQ(TCountingQuery::Alive, 0);
    EXPECT_EQ(TCountedItem::Alive, 0);
    std::filesystem::remove_all(Dir);
}

void TDynamicTreeTest::Exec(const std::string& sql, const TParamValues& params)
{
    TADOCommand command(nullptr);
    command.SetConnection(Conn);
    command.CommandText = sql;
    command.SetParamValues(params);
    command.Execute();
}

void TDynamicTreeTest::CreateTree(const std::vector<TTreeRow>& rows)
{
    Exec("drop table if exists tree");
    Exec("create table tree (id text, piid text, leaf text, caption text, txt text, ord integer)");
    for (const auto& row : rows)
        Exec("insert into tree values (:id, :pid, :leaf, :caption, :txt, :ord)",
             {{"id", row.Id},
              {"pid", row.Pid},
              {"leaf", row.Leaf ? Variant(row.Leaf) : Variant::Null()},
              {"caption", row.Caption},
              {"txt", std::string(row.Id) + " " + row.Caption},
              {"ord", row.Ord}});
}

void TDynamicTreeTest::Configure()
{
    Tree->SetAdoConn(Conn);
    Tree->SqlTable().Clear();
    Tree->SqlTable().Add("select * from tree");
    Tree->SetFieldId("id");
    Tree->FieldPid = "piid";
    Tree->FieldIsLeaf = "leaf";
    Tree->ValueIsLeaf = "0";
    Tree->FieldCaption = "caption";
    Tree->FieldText = "txt";
    Tree->TopVirNodeIdValue = "0";
    Tree->SetTopVirNodeTitle("Top");
    Tree->SetTreeView(View);
}

bool TDynamicTreeTest::WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // Each round pumps events for at most 10 ms, and the limit of 5000 ms is checked between
    // rounds.
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks again, so a condition that became true in the last round still counts.
    return done();
}

bool TDynamicTreeTest::WaitIdle()
{
    return WaitFor([this] { return (!Tree || Tree->Threads().Count() == 0) && TCountingQuery::Alive == 0; });
}

TNodeItem* TDynamicTreeTest::Find(const std::string& id) const
{
    for (int i = 0; TTreeNode* node = View->NodeAt(i); ++i) {
        auto* item = As<TNodeItem>(node);
        // Placeholders share one and the same Id, and a node may have lost its item, so both are
        // passed over before the ids are compared.
        if (item && item->Item() && item->Item()->Kind != ikPlaceholder && item->Item()->Id == id)
            return item;
    }
    return nullptr;
}

std::vector<std::string> TDynamicTreeTest::ChildIds(TTreeNode* node) const
{
    std::vector<std::string> ids;
    for (TTreeNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* item = As<TNodeItem>(child)->Item();
        ids.push_back(item->Kind == ikPlaceholder ? child->Text() : item->Id);
    }
    return ids;
}
