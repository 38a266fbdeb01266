/*
 * Opens, closes and recovers a database connection that several threads may use. The creating
 * thread holds the original Qt connection; another thread that works through a TConnectionLink
 * gets its own clone, kept until a later generation replaces it or the thread ends. Connection and
 * links share one state block, so a link can outlive the connection and find out that it is gone.
 * A lost server moves the state from connected to dropped; the next use on the creating thread
 * opens it again under a new name. Run wraps a statement in all this and decides whether it may be
 * repeated.
 */
#include "platform/db/ADO.h"

#include "platform/core/Log.h"
#include "platform/core/Secrets.h"
#include "platform/db/ConnectionState.h"
#include "platform/db/ConnectionString.h"
#include "platform/ui/Application.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Clones and transactions are filed under this number rather than the object's address, which a
// later connection could reuse.
std::atomic<uint64_t> NextSerial{1};
std::atomic<uint64_t> NextThreadSerial{1};

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

void RemoveQtConnection(const std::string& name)
{
    {
        // The handle has to go out of scope before removeDatabase, which otherwise finds the
        // connection still in use; hence the inner block. Passing false keeps the lookup from
        // opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(Q(name), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(Q(name));
}

// The clones this thread made of connections owned by other threads; removed
// when the thread ends.
class TThreadClones {
public:
    ~TThreadClones()
    {
        for (const auto& clone : FClones)
            RemoveQtConnection(clone.Name);
    }

    // Both numbers must match: a clone of an earlier generation counts as missing. The pointer
    // leads into the vector, so it holds until the next Add or Forget.
    const std::string* Find(uint64_t serial, uint64_t generation) const
    {
        for (const auto& clone : FClones)
            if (clone.Serial == serial && clone.Generation == generation)
                return &clone.Name;
        return nullptr;
    }

    // Drops the clones of earlier openings of the connection.
    void Forget(uint64_t serial)
    {
        // Runs backwards so that an erase shifts only entries already looked at.
        for (size_t i = FClones.size(); i-- > 0;)
            if (FClones[i].Serial == serial) {
                RemoveQtConnection(FClones[i].Name);
                FClones.erase(FClones.begin() + static_cast<std::ptrdiff_t>(i));
            }
    }

    const std::string& Add(uint64_t serial, uint64_t generation, std::string name)
    {
        FClones.push_back({serial, generation, std::move(name)});
        return FClones.back().Name;
    }

    uint64_t ThreadSerial = NextThreadSerial.fetch_add(1);

private:
    struct TClone {
        uint64_t Serial;
        uint64_t Generation;
        std::string Name;
    };
    std::vector<TClone> FClones;
};

// A Qt connection belongs to the thread that made it, so each thread keeps and removes its own
// clones.
thread_local TThreadClones Clones;

} // namespace

TADOConnection::TImpl::TImpl() : Serial(NextSerial.fetch_add(1)) {}

T_CLASS_IMPL(TADOConnection)

TADOConnection::TADOConnection(TComponent* owner) : TComponent(owner), FImpl(std::make_shared<TImpl>()) {}

// Close throws on a foreign thread while the connection is open or dropped; the destructor goes on
// regardless, because links learn of the destruction from Alive. The state block itself lives on
// while a link holds it.
TADOConnection::~TADOConnection()
{
    try {
        Close();
    } catch (...) {
        // Destroyed on a foreign thread: the Qt connection stays with its thread.
    }
    EndThreadTransaction(FImpl->Serial);
    std::lock_guard<std::mutex> lock(FImpl->Lock);
    FImpl->Alive = false;
}

const std::string& TADOConnection::ConnectionString() const
{
    return FImpl->ConnectionString;
}

// Closing comes first, so an open connection never runs with the family of another string; if
// Close refuses, the old string stays. A string that cannot be parsed leaves the kind Unknown,
// which still yields a family.
void TADOConnection::SetConnectionString(const std::string& text)
{
    Close();
    FImpl->ConnectionString = text;
    TProviderFamily kind = TProviderFamily::Unknown;
    try {
        kind = ProviderFamilyOf(Provider());
    } catch (const EDatabaseError&) {
        // A malformed string is refused at Open.
    }
    std::lock_guard<std::mutex> lock(FImpl->Lock);
    FImpl->Kind = kind;
    FImpl->Family = &DatabaseFamily(kind);
}

std::string TADOConnection::Provider() const
{
    return TConnectionProperties::Parse(FImpl->ConnectionString).Value("Provider");
}

TProviderFamily TADOConnection::ProviderFamily() const
{
    std::lock_guard<std::mutex> lock(FImpl->Lock);
    return FImpl->Kind;
}

// CodePointOrder keeps the value of the last opening after a close, so it counts only while
// connected.
bool TADOConnection::TextsInCodePointOrder() const
{
    std::lock_guard<std::mutex> lock(FImpl->Lock);
    return FImpl->Connected && FImpl->CodePointOrder;
}

bool TADOConnection::Connected() const
{
    std::lock_guard<std::mutex> lock(FImpl->Lock);
    return FImpl->Connected;
}

namespace {
std::mutex DefaultLimitsLock;
// Read at each opening that reaches the driver settings: a change does not touch connections
// already open, which keep the limits stored in their state.
TTimeLimits DefaultLimits;

// The text of a failed connect; one that ran out of time says so.
std::string ConnectFailure(const std::string& error, const TDriverError& driver, const TTimeLimits& limits,
                           std::chrono::steady_clock::duration waited)
{
    using namespace std::chrono;
    // A driver may fail without naming the timeout, so the time waited counts too, with 250 ms of
    // tolerance: with a limit of 15 s, a failure after 14.8 s is a timeout and one after 14.5 s is
    // not. A limit of 0 switches this test off.
    const bool timedOut = driver.SqlState == "HYT00" || error.find("timeout expired") != std::string::npos ||
                          (limits.ConnectSeconds > 0 && waited >= seconds(limits.ConnectSeconds) - milliseconds(250));
    if (!timedOut)
        return error;
    return "the connection timed out: no answer within the connect time limit of " +
           std::to_string(limits.ConnectSeconds) + " s (" + error + ")";
}
} // namespace

TTimeLimits TADOConnection::DefaultTimeLimits()
{
    std::lock_guard<std::mutex> lock(DefaultLimitsLock);
    return DefaultLimits;
}

void TADOConnection::SetDefaultTimeLimits(const TTimeLimits& limits)
{
    std::lock_guard<std::mutex> lock(DefaultLimitsLock);
    DefaultLimits = limits;
}

void TADOConnection::Open()
{
    // Tested before Connected, so a foreign thread is refused even when the connection is already
    // open.
    if (std::this_thread::get_id() != FImpl->Creator)
        throw EDatabaseError("A connection opens only on the thread that created it");
    // OpenThreadConnection calls Open for each use on the creating thread and relies on this early
    // return.
    if (Connected())
        return;
    if (Trim(FImpl->ConnectionString).empty())
        throw EDatabaseError("The connection has no connection string");
    TConnectionProperties properties = TConnectionProperties::Parse(FImpl->ConnectionString);
    TCredentials credentials = WrittenCredentials(properties);
    MapProvider(properties, credentials); // reject a bad string before any prompt
    // With LoginPrompt set but no presenter, the credentials written in the string are used.
    if (LoginPrompt && LoginPresenter) {
        std::string password;
        if (!LoginPresenter->Login(credentials.UserName, password))
            throw EDatabaseError("Login cancelled");
        credentials.Password = password;
    }
    // Mapped a second time because the prompt may have changed the password; this time the time
    // limits go in as well.
    TDriverSettings settings = MapProvider(properties, credentials, DefaultTimeLimits());
    AddLogSecret(credentials.Password);
    if (!QSqlDatabase::isDriverAvailable(Q(settings.QtDriver)))
        throw EDatabaseError("The database driver " + settings.QtDriver + " is not installed");
    // Only the pointer is fetched under the lock. Connecting can take as long as the time limit,
    // and other threads must not wait for it.
    const TDatabaseFamily& family = [this]() -> const TDatabaseFamily& {
        std::lock_guard<std::mutex> lock(FImpl->Lock);
        return *FImpl->Family;
    }();
    family.CheckBeforeConnect(settings);

    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(FImpl->Lock);
        // Failed attempts count too, so each attempt gets a fresh name: the second one of serial 3
        // is "ado.3.2". Raising the number also makes the clones of other threads stale.
        generation = ++FImpl->Generation;
    }
    std::string name = "ado." + std::to_string(FImpl->Serial) + "." + std::to_string(generation);
    std::string error;
    TDriverError driver;
    bool codePoints = false;
    {
        // This handle too must be gone before removeDatabase below, hence the block.
        QSqlDatabase db = QSqlDatabase::addDatabase(Q(settings.QtDriver), Q(name));
        AttachFamily(db, family);
        family.Configure(db, settings);
        const auto started = std::chrono::steady_clock::now();
        if (!db.open()) {
            driver = family.ErrorOf(db, db.lastError(), nullptr);
            error = ConnectFailure(HideSecret(db.lastError().text().toStdString(), settings.Password), driver,
                                   settings.Limits, std::chrono::steady_clock::now() - started);
        } else {
            // An empty text means success; a setting that fails makes the whole opening fail.
            error = family.ApplySessionSettings(db, settings.Limits);
        }
        if (!error.empty())
            db.close();
        else
            codePoints = family.TextsInCodePointOrder(name);
    }
    if (!error.empty()) {
        QSqlDatabase::removeDatabase(Q(name));
        std::lock_guard<std::mutex> lock(FImpl->Lock);
        // Overwrites what the family reported: a failed connect counts as a lost connection only
        // when an earlier one was dropped. The dropped name stays in the state, so other threads
        // can go on cloning it.
        driver.ConnectionLost = FImpl->Dropped; // still gone
        throw EDatabaseError("Cannot connect to the database (" + properties.Value("Provider") + "): " + error,
                             std::move(driver));
    }
    std::string dropped;
    {
        std::lock_guard<std::mutex> lock(FImpl->Lock);
        // The old Qt connection was kept for cloning. Once QtName is replaced under the lock no
        // thread can pick up the old name, so it can be removed after the lock is released.
        if (FImpl->Dropped)
            dropped = FImpl->QtName;
        FImpl->QtName = name;
        FImpl->Limits = settings.Limits;
        FImpl->Connected = true;
        FImpl->Dropped = false;
        FImpl->CodePointOrder = codePoints;
    }
    if (!dropped.empty())
        RemoveQtConnection(dropped);
}

void TADOConnection::Close()
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(FImpl->Lock);
        // A dropped connection still has a Qt connection to remove. When there is nothing to
        // close, the call returns before the thread test, so any thread may make it.
        if (!FImpl->Connected && !FImpl->Dropped)
            return;
        if (std::this_thread::get_id() != FImpl->Creator)
            throw EDatabaseError("A connection closes only on the thread that created it");
        // Taken and cleared under the lock, so that no thread starts cloning a connection about to
        // be removed. Clones already made stay open until their own threads discard them.
        name = FImpl->QtName;
        FImpl->Connected = false;
        FImpl->Dropped = false;
        FImpl->QtName.clear();
    }
    // The record is marked, not ended: a later statement of that transaction then fails instead of
    // running outside it on a new connection.
    if (TThreadTransaction* transaction = ThreadTransaction(FImpl->Serial))
        transaction->Lost = true; // rolled back by the close
    RemoveQtConnection(name);
}

void TConnectionLink::Set(TADOConnection* connection)
{
    FConnection = connection;
    FState = connection ? connection->FImpl : nullptr;
}

// FConnection may point to a destroyed object; Alive, kept in the shared state, tells without
// touching it.
TADOConnection* TConnectionLink::Get() const
{
    if (!FState)
        return nullptr;
    std::lock_guard<std::mutex> lock(FState->Lock);
    return FState->Alive ? FConnection : nullptr;
}

std::string TConnectionLink::ThreadConnectionName(const char* user) const
{
    // May reopen the connection, so the transaction is compared afterwards. A new opening has a
    // new name: a transaction begun on "ado.3.1" is lost once the name is "ado.3.2". This call
    // also throws when FState is null, before it is used below.
    std::string name = OpenThreadConnection(user);
    if (TThreadTransaction* transaction = ThreadTransaction(FState->Serial))
        if (transaction->Lost || transaction->QtName != name) {
            transaction->Lost = true;
            throw LostTransactionError();
        }
    return name;
}

// Work may be called twice for a read, so it must cope with a first call that broke off midway.
void TConnectionLink::Run(const char* user, TStatementKind kind, const std::function<void(const std::string&)>& work) const
{
    std::string name = ThreadConnectionName(user);
    try {
        work(name);
        return;
    } catch (const EDatabaseError& e) {
        if (e.Busy())
            throw BusyError(e);
        if (!e.ConnectionLost())
            throw;
        TThreadTransaction* transaction = ThreadTransaction(FState->Serial);
        if (transaction)
            transaction->Lost = true;
        DropThreadConnection();
        // A write may have reached the server before the connection went, and a transaction's
        // earlier statements are gone with it; neither can be repeated. A read outside a
        // transaction gets one more try.
        if (transaction || kind == TStatementKind::Write)
            throw;
        try {
            name = ThreadConnectionName(user);
        } catch (const EDatabaseError&) {
            throw e; // the server is still away
        }
    }
    // Outside the try block: a second failure goes straight to the caller, so there is no endless
    // retrying.
    work(name);
}

EDatabaseError TConnectionLink::BusyError(const EDatabaseError& error) const
{
    int seconds;
    {
        std::lock_guard<std::mutex> lock(FState->Lock);
        seconds = FState->Limits.LockSeconds;
    }
    // A conflict is not a matter of waiting, so its text leaves out the time limit. Both errors
    // carry the driver details on, so callers can still test Busy.
    if (error.Driver().Conflict)
        return EDatabaseError("The database is busy: another writer changed the same rows (" + error.Message() + ")",
                              error.Driver());
    return EDatabaseError("The database is busy: the lock time limit of " + std::to_string(seconds) +
                              " s ran out (" + error.Message() + ")",
                          error.Driver());
}

void TConnectionLink::DropThreadConnection() const
{
    TADOConnection::TImpl& state = *FState;
    // Another thread gives up just its own clone; the shared state stays as it is, and the
    // thread's next use makes a new clone.
    if (std::this_thread::get_id() != state.Creator) {
        std::lock_guard<std::mutex> lock(state.Lock);
        Clones.Forget(state.Serial);
        return;
    }
    std::lock_guard<std::mutex> lock(state.Lock);
    if (!state.Connected)
        return;
    state.Connected = false;
    state.Dropped = true;
    if (TThreadTransaction* transaction = ThreadTransaction(state.Serial))
        transaction->Lost = true;
    // Kept, closed, until the next opening: the other threads clone it meanwhile.
    QSqlDatabase::database(Q(state.QtName), false).close();
}

std::string TConnectionLink::OpenThreadConnection(const char* user) const
{
    if (!FState)
        throw EDatabaseError(std::string(user) + ": no connection");
    TADOConnection::TImpl& state = *FState;
    // The creating thread opens on demand, both the first time and after a drop; the other threads
    // can only clone.
    if (std::this_thread::get_id() == state.Creator) {
        TADOConnection* connection = Get();
        if (!connection)
            throw EDatabaseError(std::string(user) + ": the connection has been destroyed");
        connection->Open();
        std::lock_guard<std::mutex> lock(state.Lock);
        return state.QtName;
    }
    std::string name;
    TTimeLimits limits;
    const TDatabaseFamily* family;
    {
        std::lock_guard<std::mutex> lock(state.Lock);
        if (!state.Alive)
            throw EDatabaseError(std::string(user) + ": the connection has been destroyed");
        // A dropped connection passes: its closed original can still be cloned, and the clone
        // makes its own attempt to reach the server.
        if (!state.Connected && !state.Dropped)
            throw EDatabaseError("The connection is closed; it opens only on the thread that created it");
        // Returned without testing that the server still answers; a loss shows when the statement
        // fails, and Run then drops the clone.
        if (const std::string* existing = Clones.Find(state.Serial, state.Generation))
            return *existing;
        // Must precede the new clone, whose name can be the same: after a failed reopening the
        // generation has grown but QtName has not, so thread 5 would again use "ado.3.1.t5".
        Clones.Forget(state.Serial);
        name = state.QtName + ".t" + std::to_string(Clones.ThreadSerial);
        // Under the lock, so that the original is not removed meanwhile.
        QSqlDatabase clone = QSqlDatabase::cloneDatabase(Q(state.QtName), Q(name));
        // The clone has a driver object of its own, without the property set on the original's.
        AttachFamily(clone, *state.Family);
        Clones.Add(state.Serial, state.Generation, name);
        // Copied so that the slow connect below runs without the lock.
        limits = state.Limits;
        family = state.Family;
    }
    QSqlDatabase db = QSqlDatabase::database(Q(name), false);
    std::string error = db.open() ? family->ApplySessionSettings(db, limits) : db.lastError().text().toStdString();
    if (!error.empty()) {
        // The connection was there for the owning thread: the server has gone away since.
        TDriverError driver = family->ErrorOf(db, db.lastError(), nullptr);
        driver.ConnectionLost = true;
        // Lets go of the handle before Forget removes the connection under it.
        db = QSqlDatabase();
        Clones.Forget(state.Serial);
        throw EDatabaseError("Cannot connect to the database on this thread: " + error, std::move(driver));
    }
    return name;
}

std::string TADOConnection::OdbcDriverName(const std::string& provider)
{
    return OdbcDriverNameOf(provider);
}

void TADOConnection::SetOdbcDriverName(const std::string& provider, const std::string& driver)
{
    SetOdbcDriverNameOf(provider, driver);
}
