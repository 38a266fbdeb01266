/*
 * Gives each test a database of its own, a SQLite file or a newly created PostgreSQL database, and
 * drives the budget window opened on it. SetUp opens a test-side Qt connection under
 * FConnectionName, builds the tables through it and fills Options; Open then starts the host from
 * those Options, so a test changes them in between. Helpers that add or read rows use the
 * test-side connection and bypass the window, which lets a test act as another user and see what
 * is stored. Helpers that click wait for the list to load before they return.
 */
#include "tests/e2e/BudgetWindowFixture.h"

#include "demo/Catalog.h"
#include "demo/Connection.h"
#include "demo/Schema.h"
#include "host/HostFrame.h"

#include "platform/grid/NextGrid.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TreeView.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <unistd.h>

namespace {

// Counted up by every SetUp and never reset, so connection and database names do not repeat within
// one process.
int Sequence = 0;

// PgServer wins over the environment variable; an empty result means there is no server, which
// SetUp turns into a skip or a failure.
QString PgAdminString()
{
    if (!BudgetWindowTest::PgServer.empty())
        return QString::fromStdString(BudgetWindowTest::PgServer);
    return qEnvironmentVariable("BUDGET_TEST_PG");
}

// The server's connection string with another database.
QString WithDatabase(const QString& connection, const std::string& database)
{
    QString text = connection;
    // The match ends before the next semicolon, so "Initial Catalog=a;X=1" with database "b"
    // becomes "Initial Catalog=b;X=1". A string without that key comes back unchanged.
    text.replace(QRegularExpression(QStringLiteral("Initial Catalog=[^;]*")),
                 QStringLiteral("Initial Catalog=") + QString::fromStdString(database));
    return text;
}

// The query lives only inside this call, so no statement is left active when a caller closes the
// connection. The error is written only on failure and carries the SQL with it.
bool RunOn(QSqlDatabase db, const QString& sql, QString* error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    *error = query.lastError().text() + " in " + sql;
    return false;
}

// The name is registered before the server is contacted, so it stays registered when opening
// fails, and removing it is up to the caller. A connection string that does not parse registers
// nothing.
bool OpenPg(const QString& name, const QString& connection, QString* error)
{
    PgConnectionParams params;
    if (!ParsePgConnection(connection, &params, error))
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    return OpenPostgres(db, params, error);
}

} // namespace

// Becomes the last part of the test's name, after the slash. GoogleTest accepts only letters,
// digits and underscores there.
std::string WindowBackendName(const testing::TestParamInfo<TWindowBackend>& info)
{
    return info.param == TWindowBackend::SQLite ? "SQLite" : "PostgreSQL";
}

// A failed ASSERT or a skip ends SetUp early and the test body does not run, but TearDown still
// does, so it has to cope with a half-finished setup.
void BudgetWindowTest::SetUp()
{
    FConnectionName = QStringLiteral("budget-window-test-%1").arg(++Sequence);
    QString error;
    DemoDialect dialect = DemoDialect::SQLite;
    if (GetParam() == TWindowBackend::SQLite) {
        const QString path = FDir.filePath(QStringLiteral("budget.db"));
        FSqlitePath = path;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnectionName);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        Options.ConnectionString = "Provider=SQLite;Data Source=" + path.toStdString();
    } else {
        if (PgAdminString().isEmpty()) {
            // With CI set a missing server is a failure, so the PostgreSQL tests cannot drop out
            // unnoticed there; elsewhere they are skipped.
            if (std::getenv("CI"))
                FAIL() << "BUDGET_TEST_PG is not set: the PostgreSQL test server is missing";
            GTEST_SKIP() << "no PostgreSQL test server (BUDGET_TEST_PG)";
        }
        dialect = DemoDialect::PostgreSQL;
        // The process id keeps test programs running side by side apart, the sequence the tests of
        // one process: process 4711, third SetUp, gives budget_window_4711_3. The name is set
        // before the database exists, so TearDown also tries the drop after a failed create.
        FPgDatabase = "budget_window_" + std::to_string(getpid()) + "_" + std::to_string(Sequence);
        {
            const QString admin = FConnectionName + "-admin";
            ASSERT_TRUE(OpenPg(admin, PgAdminString(), &error)) << error.toStdString();
            const bool created =
                RunOn(QSqlDatabase::database(admin), QString::fromStdString("CREATE DATABASE " + FPgDatabase), &error);
            // The outcome is kept and asserted only after the admin connection is removed, so a
            // failed create leaves no connection registered. The handles here are temporaries
            // because Qt wants none alive when a connection is removed.
            QSqlDatabase::database(admin).close();
            QSqlDatabase::removeDatabase(admin);
            ASSERT_TRUE(created) << error.toStdString();
        }
        const QString connection = WithDatabase(PgAdminString(), FPgDatabase);
        ASSERT_TRUE(OpenPg(FConnectionName, connection, &error)) << error.toStdString();
        Options.ConnectionString = connection.toStdString();
    }
    // From here on both backends take the same path; only the dialect of the statements differs.
    QSqlDatabase db = QSqlDatabase::database(FConnectionName);
    for (const QString& statement : DemoTableStatements(dialect))
        ASSERT_TRUE(RunOn(db, statement, &error)) << error.toStdString();
    for (const CodeTable& table : DemoCodeTables())
        for (const CodeName& row : table.Rows) {
            QSqlQuery insert(db);
            // A table name cannot be a bound parameter, so it goes into the text, while code and
            // name are bound.
            insert.prepare(QStringLiteral("insert into %1 values (?, ?)").arg(QLatin1String(table.Table)));
            insert.addBindValue(QString::fromUtf8(row.Code));
            insert.addBindValue(QString::fromUtf8(row.Name));
            ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        }
    for (const QString& statement : DemoIndexStatements(dialect))
        ASSERT_TRUE(RunOn(db, statement, &error)) << error.toStdString();

    Options.UnitCode = "320001";
    Options.DeptClass = "1";
    Options.Office = "06";
    Options.Year = 2025;
    Options.SysParam = THostSystemParameters{};
}

void BudgetWindowTest::TearDown()
{
    // Window points to a child of the host's frame, so it is cleared before the host is destroyed.
    // The host goes before the connection and the database its window worked on.
    Window = nullptr;
    Host.reset();
    // Not registered when SetUp skipped or failed before adding it.
    if (QSqlDatabase::contains(FConnectionName)) {
        QSqlDatabase::database(FConnectionName).close();
        QSqlDatabase::removeDatabase(FConnectionName);
    }
    // The drop needs the admin connection because PostgreSQL refuses to drop the database a
    // session is connected to. IF EXISTS covers a create that failed, and FORCE ends sessions
    // still open on it, which would otherwise block the drop.
    if (!FPgDatabase.empty()) {
        QString error;
        const QString admin = FConnectionName + "-admin";
        if (OpenPg(admin, PgAdminString(), &error))
            RunOn(QSqlDatabase::database(admin),
                  QString::fromStdString("DROP DATABASE IF EXISTS " + FPgDatabase + " WITH (FORCE)"), &error);
        QSqlDatabase::database(admin).close();
        QSqlDatabase::removeDatabase(admin);
    }
}

// Every call runs on the same connection, so a "begin" in one call holds its locks until a later
// call sends "rollback"; the busy database test relies on this. A failing statement fails the test
// but does not stop it.
void BudgetWindowTest::Exec(const std::string& sql)
{
    QString error;
    EXPECT_TRUE(RunOn(QSqlDatabase::database(FConnectionName), QString::fromStdString(sql), &error))
        << error.toStdString();
}

void BudgetWindowTest::AddUnits(const std::vector<TUnitRow>& units)
{
    for (const TUnitRow& u : units) {
        QSqlQuery insert(QSqlDatabase::database(FConnectionName));
        insert.prepare(QStringLiteral("insert into pubdept (eid, peid, ename, ecode, leafflag, useflag, replaceflag, "
                                      "deptclass) values (?, ?, ?, ?, ?, ?, ?, '1')"));
        // The order follows the column list; Eid is bound twice, once as eid and once as ecode.
        for (const std::string* value : {&u.Eid, &u.Peid, &u.Name, &u.Eid, &u.LeafFlag, &u.UseFlag, &u.ReplaceFlag})
            insert.addBindValue(QString::fromStdString(*value));
        EXPECT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
}

// Values are bound by position, so a change to the column list needs the same change in the
// bindings below.
void BudgetWindowTest::AddBudgets(const std::vector<TBudgetRow>& rows)
{
    for (const TBudgetRow& r : rows) {
        QSqlQuery insert(QSqlDatabase::database(FConnectionName));
        insert.prepare(QStringLiteral(
            "insert into BusiBudget (budgid, datayear, BType, btypechild, deptclass, eid, mid, bid, iid, bkid, ipid, "
            "pid, ekid, burid, filename, vid, duemoney, budgmoney, balamoney, inputdate, status, issecret, secret) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0', '')"));
        insert.addBindValue(r.BudgId);
        insert.addBindValue(r.Year);
        for (const std::string* value : {&r.BType, &r.BTypeChild, &r.DeptClass, &r.Eid, &r.Mid, &r.Bid, &r.Iid,
                                         &r.Bkid, &r.Ipid, &r.Pid, &r.Ekid, &r.Burid})
            insert.addBindValue(QString::fromStdString(*value));
        insert.addBindValue(QStringLiteral("财预[2025]%1号").arg(r.BudgId));
        insert.addBindValue(QString::number(r.BudgId));
        insert.addBindValue(r.Due);
        insert.addBindValue(r.Budg);
        // The balance is derived, not given: a budget of 1000 with 0.2 due is stored with 999.8. A
        // test that updates one amount by SQL has to set the others itself.
        insert.addBindValue(r.Budg - r.Due);
        insert.addBindValue(QStringLiteral("2025-01-15"));
        insert.addBindValue(QString::fromStdString(r.Status));
        EXPECT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
}

// Two roots with an empty parent, 320 and 330. A unit's id starts with its parent's, so 320001001
// lies under 320001 and that under 320; selecting 320 takes in 320002 but not 330001.
void BudgetWindowTest::AddStandardUnits()
{
    AddUnits({{"320", "", "南京市", "1"},
              {"320001", "320", "财政局", "1"},
              {"320001001", "320001", "机关"},
              {"320001002", "320001", "国库中心", "0", "0", "1"},
              {"320001009", "320001", "撤销单位", "0", "1"},
              {"320002", "320", "教育局"},
              {"330", "", "无锡市", "1"},
              {"330001", "330", "无锡财政局"}});
}

// Makes budgid and datayear the key together, so one budget id can occur in several years.
void BudgetWindowTest::KeyBudgetRowsByYear()
{
    if (GetParam() == TWindowBackend::PostgreSQL) {
        Exec("alter table BusiBudget drop constraint busibudget_pkey, add primary key (budgid, datayear)");
        return;
    }
    // The budget id is SQLite's row id there: rebuild the table, the view keeps its name.
    Exec("pragma legacy_alter_table = on");
    Exec("alter table BusiBudget rename to BusiBudgetByBudgid");
    // The false condition copies the columns but no rows, so on SQLite this has to run before
    // AddBudgets. Keys, indexes and triggers are not copied either, which is why the unique index
    // is added below and RefuseChanges must come later.
    Exec("create table BusiBudget as select * from BusiBudgetByBudgid where 0 = 1");
    Exec("drop table BusiBudgetByBudgid");
    Exec("create unique index ix_busibudget_key on BusiBudget (budgid, datayear)");
}

// Makes the database itself reject any update or delete of one row, to test a write that fails
// partway. The id is part of the trigger names, so several rows can be refused in one test.
void BudgetWindowTest::RefuseChanges(int budgId)
{
    const std::string id = std::to_string(budgId);
    if (GetParam() == TWindowBackend::SQLite) {
        // A SQLite trigger handles a single kind of change, so id 3 gets refuse_update_3 and
        // refuse_delete_3; PostgreSQL needs one trigger for both.
        for (const char* change : {"update", "delete"})
            Exec(std::string("create trigger refuse_") + change + "_" + id + " before " + change +
                 " on BusiBudget when old.budgid = " + id + " begin select raise(abort, 'refused'); end");
        return;
    }
    // The function is shared by the triggers of all refused rows, hence "or replace" for a second
    // call.
    Exec("create or replace function refuse_row() returns trigger language plpgsql as "
         "$$ begin raise exception 'refused'; end $$");
    Exec("create trigger refuse_" + id + " before update or delete on BusiBudget for each row when (old.budgid = " +
         id + ") execute function refuse_row()");
}

// An empty result means no such row, or a row whose status is empty or null.
std::string BudgetWindowTest::StatusOf(int budgId, int year)
{
    QSqlQuery query(QSqlDatabase::database(FConnectionName));
    query.prepare(QStringLiteral("select status from BusiBudget where budgid = ? and datayear = ?"));
    query.addBindValue(budgId);
    query.addBindValue(year);
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    return query.next() ? query.value(0).toString().toStdString() : std::string();
}

// Keyed by budget id alone; where two years share an id, StatusOf tells them apart.
std::map<int, std::string> BudgetWindowTest::Statuses()
{
    std::map<int, std::string> statuses;
    QSqlQuery query(QSqlDatabase::database(FConnectionName));
    EXPECT_TRUE(query.exec(QStringLiteral("select budgid, status from BusiBudget")));
    while (query.next())
        statuses[query.value(0).toInt()] = query.value(1).toString().toStdString();
    return statuses;
}

// Every value comes back as text and null as an empty string. Rows keep the order of the query, so
// a comparison of several rows needs an "order by".
std::vector<std::vector<std::string>> BudgetWindowTest::Select(const std::string& sql)
{
    std::vector<std::vector<std::string>> rows;
    QSqlQuery query(QSqlDatabase::database(FConnectionName));
    EXPECT_TRUE(query.exec(QString::fromStdString(sql))) << query.lastError().text().toStdString() << " in " << sql;
    while (query.next()) {
        std::vector<std::string> row;
        for (int i = 0; i < query.record().count(); ++i)
            row.push_back(query.value(i).toString().toStdString());
        rows.push_back(std::move(row));
    }
    return rows;
}

void BudgetWindowTest::ReopenTestConnection()
{
    if (GetParam() == TWindowBackend::PostgreSQL) {
        // The false argument fetches the handle without trying to open a connection that may be
        // dead. The name is removed first because OpenPg registers it again.
        QSqlDatabase::database(FConnectionName, false).close();
        QSqlDatabase::removeDatabase(FConnectionName);
        QString error;
        EXPECT_TRUE(OpenPg(FConnectionName, WithDatabase(PgAdminString(), FPgDatabase), &error)) << error.toStdString();
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    db.close();
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
}

// Opens the same database under another name, for a test that needs a second session. TearDown
// removes only FConnectionName, so this one is the caller's to remove.
bool BudgetWindowTest::OpenSecondConnection(const QString& name)
{
    QString error;
    if (GetParam() == TWindowBackend::PostgreSQL) {
        if (OpenPg(name, WithDatabase(PgAdminString(), FPgDatabase), &error))
            return true;
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(FSqlitePath);
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    return db.isOpen();
}

TCustomForm* BudgetWindowTest::Open()
{
    Options.PlugInPath = BUDGET_PLUGIN;
    auto presenter = std::make_unique<TRecordingPresenter>();
    // The host takes ownership of the presenter; Shown stays a plain pointer to it, so that the
    // test can read the messages.
    Shown = presenter.get();
    Host = std::make_unique<THost>(Options, ExePath, std::move(presenter));
    std::string error;
    EXPECT_TRUE(Host->PrepareDatabase(error)) << error;
    Host->Frame()->SetBounds(0, 0, 1024, 768);
    Host->Frame()->Show();
    EXPECT_EQ(Host->OpenWindow(THostFrame::BudgetWindowClass), 0);
    // Null when no window opened, which the tests assert on before going further.
    Window = Host->Frame()->MDIChildCount() > 0 ? Host->Frame()->MDIChildren(0) : nullptr;
    WholeList();
    return Window;
}

void BudgetWindowTest::WholeList()
{
    // Only a window still open: a closed one may be gone.
    bool open = false;
    // Compares addresses only and never follows Window until it is found among the open children,
    // since a click may have closed and freed it.
    for (int i = 0; Host && Window && i < Host->Frame()->MDIChildCount(); ++i)
        open = open || Host->Frame()->MDIChildren(i) == Window;
    auto* grid = open ? As<TNextGrid>(Window->FindComponent("ngdBudget")) : nullptr;
    // Rows arrive while events are processed, so without this loop a test could read a list that
    // is only partly filled.
    while (grid && grid->RowsArriving())
        Host->App()->ProcessMessages();
}

void BudgetWindowTest::Click(const std::string& name)
{
    if (auto* control = Get<TControl>(name))
        control->Click();
    WholeList();
}

void BudgetWindowTest::Choose(const std::string& radioButton)
{
    if (auto* button = Get<TRadioButton>(radioButton))
        button->SetChecked(true);
    WholeList();
}

TNextGrid* BudgetWindowTest::Grid()
{
    return Get<TNextGrid>("ngdBudget");
}

// Counts the totals row too: 20 groups give 21. The -1 tells a missing grid from an empty list.
int BudgetWindowTest::Rows()
{
    return Grid() ? Grid()->RowCount() : -1;
}

// Has one text per row, with the totals row last in the list. An unknown column fails the test and
// yields an empty result.
std::vector<std::string> BudgetWindowTest::Column(const std::string& name)
{
    std::vector<std::string> texts;
    TNextGrid* grid = Grid();
    TNxColumn* column = grid ? grid->Columns().FindColumn(name) : nullptr;
    EXPECT_NE(column, nullptr) << name;
    if (column)
        for (int row = 0; row < grid->RowCount(); ++row)
            texts.push_back(grid->Cells(column->Index(), row));
    return texts;
}

// Toggles the tick column, so a second call on the same row clears it again.
bool BudgetWindowTest::Tick(int row)
{
    return Grid() && Grid()->UserToggleCell(0, row);
}

std::vector<std::string> BudgetWindowTest::ShownColumnNames()
{
    std::vector<std::string> names;
    TNextGrid* grid = Grid();
    for (int i = 0; grid && i < grid->Columns().Count(); ++i)
        if (grid->Columns()[i]->Visible())
            names.push_back(grid->Columns()[i]->Name());
    return names;
}

TTreeView* BudgetWindowTest::Tree()
{
    return Get<TTreeView>("trvList");
}

std::vector<std::string> BudgetWindowTest::TreeLines()
{
    std::vector<std::string> lines;
    TTreeView* tree = Tree();
    for (int i = 0; tree && i < tree->NodeCount(); ++i) {
        TTreeNode* node = tree->NodeAt(i);
        // Two spaces per level, so a node at level 2 is indented by four.
        lines.push_back(std::string(2 * static_cast<size_t>(node->Level()), ' ') + node->Text());
    }
    return lines;
}

// The whole text must match, code and name, as in "320001 财政局"; the first match wins. A miss fails
// the test and returns null.
TTreeNode* BudgetWindowTest::Node(const std::string& text)
{
    TTreeView* tree = Tree();
    for (int i = 0; tree && i < tree->NodeCount(); ++i)
        if (tree->NodeAt(i)->Text() == text)
            return tree->NodeAt(i);
    ADD_FAILURE() << "no node " << text;
    return nullptr;
}

std::string BudgetWindowTest::SelectedText()
{
    TTreeView* tree = Tree();
    return tree && tree->Selected() ? tree->Selected()->Text() : std::string();
}
