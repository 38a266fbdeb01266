#include "platform/db/ADO.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/Providers.h"
#include "platform/ui/Application.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<uint64_t> NextSerial{1};
std::atomic<uint64_t> NextThreadSerial{1};

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The message of a Qt error with every occurrence of the password hidden.
std::string Hidden(std::string message, const std::string& password)
{
    if (password.empty())
        return message;
    for (size_t at = message.find(password); at != std::string::npos; at = message.find(password, at + 3))
        message.replace(at, password.size(), "***");
    return message;
}

void RemoveQtConnection(const std::string& name)
{
    {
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

thread_local TThreadClones Clones;

} // namespace

struct TADOConnection::TImpl {
    std::string ConnectionString;
    const uint64_t Serial = NextSerial.fetch_add(1);
    const std::thread::id Creator = std::this_thread::get_id();
    std::mutex Lock; // guards the fields below, which other threads read
    bool Connected = false;
    uint64_t Generation = 0; // counts the openings
    std::string QtName;      // the creating thread's Qt connection while connected
};

T_CLASS_IMPL(TADOConnection)

TADOConnection::TADOConnection(TComponent* owner) : TComponent(owner), FImpl(std::make_unique<TImpl>()) {}

TADOConnection::~TADOConnection()
{
    try {
        Close();
    } catch (...) {
        // Destroyed on a foreign thread: the Qt connection stays with its thread.
    }
}

const std::string& TADOConnection::ConnectionString() const
{
    return FImpl->ConnectionString;
}

void TADOConnection::SetConnectionString(const std::string& text)
{
    Close();
    FImpl->ConnectionString = text;
}

std::string TADOConnection::Provider() const
{
    return TConnectionProperties::Parse(FImpl->ConnectionString).Value("Provider");
}

bool TADOConnection::Connected() const
{
    std::lock_guard<std::mutex> lock(FImpl->Lock);
    return FImpl->Connected;
}

void TADOConnection::Open()
{
    if (std::this_thread::get_id() != FImpl->Creator)
        throw EDatabaseError("A connection opens only on the thread that created it");
    if (Connected())
        return;
    if (Trim(FImpl->ConnectionString).empty())
        throw EDatabaseError("The connection has no connection string");
    TConnectionProperties properties = TConnectionProperties::Parse(FImpl->ConnectionString);
    TCredentials credentials = WrittenCredentials(properties);
    MapProvider(properties, credentials); // reject a bad string before any prompt
    if (LoginPrompt && LoginPresenter) {
        std::string password;
        if (!LoginPresenter->Login(credentials.UserName, password))
            throw EDatabaseError("Login cancelled");
        credentials.Password = password;
    }
    TDriverSpec spec = MapProvider(properties, credentials);
    if (!QSqlDatabase::isDriverAvailable(Q(spec.QtDriver)))
        throw EDatabaseError("The database driver " + spec.QtDriver + " is not installed");

    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(FImpl->Lock);
        generation = ++FImpl->Generation;
    }
    std::string name = "ado." + std::to_string(FImpl->Serial) + "." + std::to_string(generation);
    std::string error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Q(spec.QtDriver), Q(name));
        db.setDatabaseName(Q(spec.DatabaseName));
        if (!spec.HostName.empty())
            db.setHostName(Q(spec.HostName));
        if (spec.Port > 0)
            db.setPort(spec.Port);
        if (spec.QtDriver != "QODBC") {
            db.setUserName(Q(spec.UserName));
            db.setPassword(Q(spec.Password));
        }
        if (!db.open())
            error = Hidden(db.lastError().text().toStdString(), spec.Password);
    }
    if (!error.empty()) {
        QSqlDatabase::removeDatabase(Q(name));
        throw EDatabaseError("Cannot connect to the database (" + properties.Value("Provider") + "): " + error);
    }
    std::lock_guard<std::mutex> lock(FImpl->Lock);
    FImpl->QtName = name;
    FImpl->Connected = true;
}

void TADOConnection::Close()
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(FImpl->Lock);
        if (!FImpl->Connected)
            return;
        if (std::this_thread::get_id() != FImpl->Creator)
            throw EDatabaseError("A connection closes only on the thread that created it");
        name = FImpl->QtName;
        FImpl->Connected = false;
        FImpl->QtName.clear();
    }
    RemoveQtConnection(name);
}

std::string TADOConnection::ThreadConnectionName()
{
    if (std::this_thread::get_id() == FImpl->Creator) {
        Open();
        std::lock_guard<std::mutex> lock(FImpl->Lock);
        return FImpl->QtName;
    }
    std::string name;
    {
        std::lock_guard<std::mutex> lock(FImpl->Lock);
        if (!FImpl->Connected)
            throw EDatabaseError("The connection is closed; it opens only on the thread that created it");
        if (const std::string* existing = Clones.Find(FImpl->Serial, FImpl->Generation))
            return *existing;
        Clones.Forget(FImpl->Serial);
        name = FImpl->QtName + ".t" + std::to_string(Clones.ThreadSerial);
        // Under the lock, so that the original is not removed meanwhile.
        QSqlDatabase::cloneDatabase(Q(FImpl->QtName), Q(name));
        Clones.Add(FImpl->Serial, FImpl->Generation, name);
    }
    QSqlDatabase db = QSqlDatabase::database(Q(name), false);
    if (!db.open()) {
        std::string error = db.lastError().text().toStdString();
        db = QSqlDatabase();
        Clones.Forget(FImpl->Serial);
        throw EDatabaseError("Cannot connect to the database on this thread: " + error);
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
