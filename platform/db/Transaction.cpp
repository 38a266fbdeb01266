#include "platform/db/Transaction.h"

#include "platform/db/ConnectionState.h"
#include "platform/db/DriverErrors.h"
#include "platform/db/Statement.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <map>

namespace {

// This thread's transactions, by connection serial.
thread_local std::map<uint64_t, TThreadTransaction> Transactions;

QSqlDatabase Database(const std::string& name)
{
    return QSqlDatabase::database(QString::fromStdString(name), false);
}

// Runs a transaction statement: ODBC through the driver's own calls, the
// others as SQL.
void Control(const std::string& name, const char* sql, bool (QSqlDatabase::*odbc)(), const char* who)
{
    QSqlDatabase db = Database(name);
    if (db.driverName() != "QODBC") {
        RunStatement(name, sql, {}, who).finish();
        return;
    }
    if (!(db.*odbc)())
        throw EDatabaseError(db.lastError().text().toStdString(), DriverErrorOf(db, db.lastError(), nullptr));
}

std::string Named(const char* pattern, int depth)
{
    std::string text = pattern;
    text.replace(text.find("%s"), 2, "sp" + std::to_string(depth));
    return text;
}

TConnectionLink LinkTo(TADOConnection& connection)
{
    TConnectionLink link;
    link.Set(&connection);
    return link;
}

} // namespace

TThreadTransaction* ThreadTransaction(uint64_t serial)
{
    auto found = Transactions.find(serial);
    return found == Transactions.end() ? nullptr : &found->second;
}

void StartThreadTransaction(uint64_t serial, std::string qtName)
{
    Transactions[serial] = TThreadTransaction{std::move(qtName)};
}

void EndThreadTransaction(uint64_t serial)
{
    Transactions.erase(serial);
}

EDatabaseError LostTransactionError()
{
    TDriverError driver;
    driver.ConnectionLost = true;
    return EDatabaseError("The connection to the database was lost during the transaction; nothing of it was saved",
                          driver);
}

void TADOConnection::BeginTrans()
{
    if (ThreadTransaction(FImpl->Serial))
        throw EDatabaseError("A transaction is already active on this connection");
    std::string used;
    try {
        // Nothing is done yet: a lost connection is opened again and the start tried once more.
        LinkTo(*this).Run("BeginTrans", TStatementKind::Read, [&](const std::string& name) {
            const bool sqlite = Database(name).driverName() == "QSQLITE";
            Control(name, sqlite ? "BEGIN IMMEDIATE" : "BEGIN", &QSqlDatabase::transaction, "BeginTrans");
            used = name;
        });
    } catch (const EDatabaseError& e) {
        if (!e.Busy())
            throw;
        throw EDatabaseError("No transaction was started. " + e.Message(), e.Driver());
    }
    StartThreadTransaction(FImpl->Serial, used);
}

void TADOConnection::CommitTrans()
{
    TThreadTransaction* transaction = ThreadTransaction(FImpl->Serial);
    if (!transaction)
        throw EDatabaseError("CommitTrans: no transaction is active");
    if (transaction->Lost) {
        EndThreadTransaction(FImpl->Serial);
        throw LostTransactionError();
    }
    try {
        LinkTo(*this).Run("CommitTrans", TStatementKind::Write, [](const std::string& name) {
            Control(name, "COMMIT", &QSqlDatabase::commit, "CommitTrans");
        });
    } catch (const EDatabaseError&) {
        RollbackTrans();
        throw;
    }
    EndThreadTransaction(FImpl->Serial);
}

void TADOConnection::RollbackTrans()
{
    TThreadTransaction* transaction = ThreadTransaction(FImpl->Serial);
    if (!transaction)
        return;
    const bool lost = transaction->Lost;
    EndThreadTransaction(FImpl->Serial);
    if (lost)
        return; // the server rolled it back when the connection went
    try {
        LinkTo(*this).Run("RollbackTrans", TStatementKind::Write, [](const std::string& name) {
            Control(name, "ROLLBACK", &QSqlDatabase::rollback, "RollbackTrans");
        });
    } catch (const EDatabaseError& e) {
        if (!e.ConnectionLost())
            throw;
    }
}

bool TADOConnection::InTransaction() const
{
    return ThreadTransaction(FImpl->Serial) != nullptr;
}

TTransaction::TTransaction(TADOConnection& connection) : FConnection(connection)
{
    FConnection.BeginTrans();
}

TTransaction::~TTransaction()
{
    if (FDone)
        return;
    try {
        FConnection.RollbackTrans();
    } catch (...) {
        // The transaction ends with the connection all the same.
    }
}

void TTransaction::Commit()
{
    FDone = true;
    FConnection.CommitTrans();
}

TSavepoint::TSavepoint(TADOConnection& connection) : FConnection(connection)
{
    TThreadTransaction* transaction = ThreadTransaction(FConnection.FImpl->Serial);
    if (!transaction)
        throw EDatabaseError("A savepoint needs an active transaction");
    TSavepointSql sql;
    {
        std::lock_guard<std::mutex> lock(FConnection.FImpl->Lock);
        sql = FConnection.FImpl->Savepoints;
    }
    if (!sql.Save)
        throw EDatabaseError("The provider of this connection has no savepoints");
    FDepth = transaction->Savepoints + 1;
    LinkTo(FConnection).Run("TSavepoint", TStatementKind::Write, [&](const std::string& name) {
        RunStatement(name, Named(sql.Save, FDepth), {}, "TSavepoint").finish();
    });
    transaction->Savepoints = FDepth;
}

TSavepoint::~TSavepoint()
{
    if (FDone)
        return;
    try {
        End(false);
    } catch (...) {
        // A failed rollback to a savepoint leaves the transaction to its own guard.
    }
}

void TSavepoint::Release()
{
    End(true);
}

void TSavepoint::Rollback()
{
    End(false);
}

void TSavepoint::End(bool keep)
{
    if (FDone)
        throw EDatabaseError("The savepoint has already ended");
    FDone = true;
    TThreadTransaction* transaction = ThreadTransaction(FConnection.FImpl->Serial);
    if (!transaction || transaction->Savepoints != FDepth)
        throw EDatabaseError("Savepoints end innermost first, inside their transaction");
    transaction->Savepoints = FDepth - 1;
    TSavepointSql sql;
    {
        std::lock_guard<std::mutex> lock(FConnection.FImpl->Lock);
        sql = FConnection.FImpl->Savepoints;
    }
    LinkTo(FConnection).Run("TSavepoint", TStatementKind::Write, [&](const std::string& name) {
        if (!keep)
            RunStatement(name, Named(sql.RollbackTo, FDepth), {}, "TSavepoint").finish();
        if (sql.Release)
            RunStatement(name, Named(sql.Release, FDepth), {}, "TSavepoint").finish();
    });
}
