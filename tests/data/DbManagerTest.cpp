// Named connections, self-releasing queries, the "Def" shortcuts and bound values.
#include "tests/data/DbTestSupport.h"

#include "data/untDataBase.h"
#include "plugin/PlugInState.h"
#include "platform/db/ConnectionString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

namespace {

// Hears of the destruction of the components it watches.
class TWatcher : public TComponent {
public:
    TWatcher() : TComponent(nullptr) {}
    // Asks the component to report its destruction to this watcher, so a test can see that an
    // object is gone without touching its memory.
    void Watch(TComponent* component) { component->FreeNotification(this); }
    std::atomic<int> Removed{0};

protected:
    // Counts removals and lets other operations pass. The base class still has to be called for
    // its own bookkeeping.
    void Notification(TComponent* component, TOperation operation) override
    {
        if (operation == opRemove)
            ++Removed;
        TComponent::Notification(component, operation);
    }
};

} // namespace

class DbManager : public TDefDbTest {};

TEST_P(DbManager, NamedConnections)
{
    // Created without an owner and held by this pointer. The manager's list refers to the
    // connection but does not keep it alive, which the reset further down relies on.
    std::unique_ptr<TAdoConn, TFree> registered(Manager->CreateConnection(nullptr));
    Manager->AddConnection(registered.get(), "Def");
    EXPECT_EQ(Manager->GetConnection("dEF"), registered.get());
    EXPECT_EQ(Manager->IndexOfConnection("DEF"), 0);

    // A missing name: created closed from the manager's settings, then kept.
    Manager->LoginPrompt = true;
    TAdoConn* made = Manager->GetConnection("Report");
    EXPECT_FALSE(made->Connected());
    EXPECT_EQ(made->ConnectionString(), ConnectionString);
    EXPECT_TRUE(made->LoginPrompt);
    EXPECT_EQ(Manager->GetConnection("REPORT"), made);

    try {
        // "report" and "Report" count as the same name. The message quotes the name as it was
        // passed, and the failed call adds nothing, so the count stays at 2.
        Manager->AddConnection(registered.get(), "report");
        FAIL();
    } catch (const TExceptDbManager& e) {
        EXPECT_EQ(e.Message(), "一个名为report的TAdoConn对象已经存在！");
    }
    EXPECT_EQ(Manager->Connections->Count(), 2);

    // A destroyed connection leaves the list.
    registered.reset();
    EXPECT_EQ(Manager->IndexOfConnection("Def"), -1);
    // With the old "Def" gone, "Report" has moved up to index 0, so the new "Def" is added at
    // index 1.
    TAdoConn* fresh = Manager->GetConnection("Def");
    EXPECT_EQ(Manager->IndexOfConnection("Def"), 1);
    EXPECT_EQ(fresh->ConnectionString(), ConnectionString);
}

TEST_P(DbManager, CreatedConnectionsPromptThroughTheApplication)
{
    std::unique_ptr<TApplication, TFree> application(Create<TApplication>(nullptr));
    auto presenter = std::make_unique<TRecordingPresenter>();
    // The application takes over the presenter, so a plain pointer is kept to add answers later.
    // It is valid as long as the application lives.
    TRecordingPresenter* answers = presenter.get();
    application->SetPresenter(std::move(presenter));
    Application = application.get();
    Manager->LoginPrompt = true;
    TAdoConn* connection = Manager->GetConnection("Prompted");
    // Cleared before the first Open. The connection can reach the presenter only through what it
    // was given when it was created.
    Application = nullptr;

    EXPECT_THROW(connection->Open(), EDatabaseError); // no answer: cancelled
    TConnectionProperties written = TConnectionProperties::Parse(ConnectionString);
    answers->Logins.push_back({written.Value("User ID"), written.Value("Password")});
    ExecSql(connection, "SELECT 1", {});
    // The answer was taken from the list, which shows that the login really went through this
    // presenter.
    EXPECT_TRUE(answers->Logins.empty());
    Manager.reset(); // frees the connection before the application
}

TEST_P(DbManager, QueriesLiveAsLongAsTheirReferences)
{
    TWatcher watcher;
    IPtr<IARQuery> query;
    OpenSql(DefConnection(), "SELECT 1 AS one", {}, query);
    ASSERT_TRUE(query);
    // A plain pointer that adds no reference, so the count below is 1 for query alone. The test
    // must not use it once the last reference is gone.
    auto* object = static_cast<TARQuery*>(query->GetDataSet());
    watcher.Watch(object);
    EXPECT_EQ(object->RefCount.load(), 1);
    EXPECT_EQ(query->GetDataSet()->FieldByName("ONE")->Value().AsInteger(), 1);

    // The copy raises the count to 2, and ReleaseQuery leaves a query alone while references to it
    // exist.
    IPtr<IARQuery> second = query;
    ReleaseQuery(object); // still referenced: nothing happens
    EXPECT_EQ(object->RefCount.load(), 2);
    query.reset();
    EXPECT_EQ(watcher.Removed.load(), 0);
    EXPECT_TRUE(second->GetDataSet()->Active());
    second.reset(); // the last one
    EXPECT_EQ(watcher.Removed.load(), 1);

    // Nothing has taken a reference to this query, so here ReleaseQuery destroys it. The watcher
    // goes from 1 to 2.
    TARQuery* unreferenced = Create<TARQuery>(nullptr);
    watcher.Watch(unreferenced);
    ReleaseQuery(unreferenced);
    EXPECT_EQ(watcher.Removed.load(), 2);

    // second is empty by now. Asking an empty reference for another interface gives an empty one
    // and does not fail.
    IPtr<IInterface> plain = second.Query<IInterface>();
    EXPECT_FALSE(plain);
}

TEST_P(DbManager, FailedOpenLeavesTheReferenceEmpty)
{
    IPtr<IARQuery> query;
    // Filled first, so the check at the end shows that a failed OpenSql clears the reference and
    // does not leave the old query in it.
    OpenSql(DefConnection(), "SELECT 1", {}, query);
    EXPECT_THROW(OpenSql(DefConnection(), "SELECT * FROM no_such_table", {}, query), EDatabaseError);
    EXPECT_FALSE(query);
}

TEST_P(DbManager, DefShortcutsReturnFalseSilently)
{
    IPtr<IARQuery> kept;
    ASSERT_TRUE(OpenDefSql("SELECT 1 AS one", {}, kept));
    // Kept to compare identity. Unlike OpenSql, a failed OpenDefSql must leave the caller's query
    // as it was, whether the table or a bound value is missing.
    IARQuery* before = kept.get();
    EXPECT_FALSE(OpenDefSql("SELECT * FROM no_such_table", {}, kept));
    EXPECT_EQ(kept.get(), before);
    EXPECT_FALSE(OpenDefSql("SELECT :missing", {}, kept));
    EXPECT_EQ(kept.get(), before);
    EXPECT_FALSE(ExecDefSql("UPDATE no_such_table SET a = 1", {}));
    EXPECT_TRUE(ExecDefSql("SELECT 1 UNION SELECT 2", {})); // rows discarded

    // Without the global variables the shortcuts have no default connection to use. They must
    // still return false, and kept must still hold its query.
    PubVariables = nullptr;
    EXPECT_FALSE(ExecDefSql("SELECT 1", {}));
    EXPECT_FALSE(OpenDefSql("SELECT 1", {}, kept));
    EXPECT_EQ(kept.get(), before);
}

TEST_P(DbManager, ValuesAreDataNotSql)
{
    const std::string t = Table("names");
    ExecSql(DefConnection(), "CREATE TABLE " + t + " (id INTEGER, name VARCHAR(40), status VARCHAR(1))", {});
    // Names that would change the statement if they were pasted into the SQL text: one makes a
    // condition true for every row, one consists of wildcards, and one carries a DELETE for this
    // very table.
    const std::vector<std::string> names = {"a", "' or '1'='1", "%_", "'); DELETE FROM " + t + "; --"};
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(ExecDefSql("INSERT INTO " + t + " (id, name, status) VALUES (:id, :name, '0')",
                               {{"id", int(i)}, {"name", names[i]}}));

    for (const std::string& name : names) {
        IPtr<IARQuery> query;
        OpenSql(DefConnection(), "SELECT name FROM " + t + " WHERE name = :name", {{"name", name}}, query);
        // Pasted into the text, "' or '1'='1" would match all four rows. As a bound value it
        // matches the one row that has this name.
        ASSERT_EQ(query->GetDataSet()->RecordCount(), 1) << name;
        EXPECT_EQ(query->GetDataSet()->FieldByName("name")->AsString(), name);
    }
    ExecSql(DefConnection(), "UPDATE " + t + " SET status = '1' WHERE name = :name", {{"name", "' or '1'='1"}});
    IPtr<IARQuery> changed;
    OpenSql(DefConnection(), "SELECT id FROM " + t + " WHERE status = :s ORDER BY id", {{"s", "1"}}, changed);
    ASSERT_EQ(changed->GetDataSet()->RecordCount(), 1); // only the row of that very name
    // The id is the name's index in the list, and "' or '1'='1" stands at index 1.
    EXPECT_EQ(changed->GetDataSet()->FieldByName("id")->Value().AsInteger(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, DbManager, DB_BACKENDS);

TEST(FieldValueToStr, NullIsEmptyAndNumbersAreText)
{
    TFieldItem item;
    // Starts with text in it, to show that Null overwrites the old content with an empty string.
    std::string text = "old";
    item.Value = Variant::Null();
    FieldValueToStr(item, text);
    EXPECT_EQ(text, "");
    item.Value = Variant(7);
    FieldValueToStr(item, text);
    EXPECT_EQ(text, "7");
}
