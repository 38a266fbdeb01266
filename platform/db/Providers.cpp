/*
 * Translates an ADO-style connection string into the settings of a Qt driver. MapProvider looks
 * the provider up in a fixed table, reads the time limits and then fills the settings by family:
 * SQLite and PostgreSQL get separate fields, while the others get a whole ODBC connection string
 * as their database name, built up attribute by attribute. The ODBC driver names are the one piece
 * of state that changes; they are shared by all callers and guarded by DriverNamesLock.
 */
#include "platform/db/Providers.h"

#include "platform/core/StringList.h"
#include "platform/db/DataSet.h"
#include "platform/db/PgServers.h"
#include "platform/db/ProviderFamily.h"

#include <map>
#include <mutex>

namespace {

struct TProviderEntry {
    const char* Name;
    TProviderFamily Family;
};

// FindProvider hands out pointers into this table, which stay valid because it is constant and
// static.
const TProviderEntry Providers[] = {
    {"SQLite", TProviderFamily::SQLite},
    {"PostgreSQL", TProviderFamily::PostgreSQL},
    {"MSDASQL", TProviderFamily::Odbc},
    {"SQLOLEDB", TProviderFamily::SqlServer},
    {"MSOLEDBSQL", TProviderFamily::SqlServer},
    {"OraOLEDB.Oracle", TProviderFamily::Oracle},
    {"MSDAORA", TProviderFamily::Oracle},
    {"Microsoft.Jet.OLEDB.4.0", TProviderFamily::Access},
    {"Microsoft.ACE.OLEDB.12.0", TProviderFamily::Access},
};

// The ODBC drivers of the mapped providers, by upper-case provider name.
std::mutex DriverNamesLock;
// Keys have to equal UpperCaseAscii of the Name in Providers, since lookups go through the table
// entry: "msdaora.1" finds MSDAORA. Touch the map only with DriverNamesLock held.
std::map<std::string, std::string> DriverNames = {
    {"SQLOLEDB", "ODBC Driver 18 for SQL Server"},
    {"MSOLEDBSQL", "ODBC Driver 18 for SQL Server"},
    {"ORAOLEDB.ORACLE", "Oracle 21 ODBC driver"},
    {"MSDAORA", "Oracle 21 ODBC driver"},
    {"MICROSOFT.JET.OLEDB.4.0", "Microsoft Access Driver (*.mdb, *.accdb)"},
    {"MICROSOFT.ACE.OLEDB.12.0", "Microsoft Access Driver (*.mdb, *.accdb)"},
};

// The entry of a provider name; a version suffix such as ".1" is allowed.
const TProviderEntry* FindProvider(const std::string& name)
{
    // Whole names come first because some end in digits themselves: cutting
    // "Microsoft.Jet.OLEDB.4.0" at its last dot would leave a name that is not in the table.
    // "SQLOLEDB.1" fails here and is found below as "SQLOLEDB".
    for (const auto& entry : Providers)
        if (SameTextAscii(entry.Name, name))
            return &entry;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot + 1 < name.size() &&
        name.find_first_not_of("0123456789", dot + 1) == std::string::npos)
        for (const auto& entry : Providers)
            if (SameTextAscii(entry.Name, name.substr(0, dot)))
                return &entry;
    return nullptr;
}

const TProviderEntry& ProviderOf(const TConnectionProperties& properties)
{
    std::string name = properties.Value("Provider");
    if (name.empty())
        throw EDatabaseError("The connection string names no Provider");
    const TProviderEntry* entry = FindProvider(name);
    if (!entry)
        throw EDatabaseError("Unknown provider '" + name + "'");
    return *entry;
}

// An empty value counts as missing.
std::string Required(const TConnectionProperties& properties, const char* key, const TProviderEntry& provider)
{
    std::string value = properties.Value(key);
    if (value.empty())
        throw EDatabaseError(std::string("The connection string of provider ") + provider.Name + " has no " + key);
    return value;
}

// -1 stands for no port. Only a single port will do here; a list fails in PortNumber on its comma.
int PortOf(const TConnectionProperties& properties)
{
    std::string text = properties.Value("Port");
    return text.empty() ? -1 : PortNumber(text);
}

// A closing brace inside is doubled so that it does not end the value: "a}b" becomes "{a}}b}".
std::string Braced(const std::string& value)
{
    std::string braced = "{";
    for (char c : value) {
        braced += c;
        if (c == '}')
            braced += '}';
    }
    return braced + "}";
}

// An ODBC attribute value, braced when it would not survive as plain text.
std::string OdbcValue(const std::string& value)
{
    // A semicolon would end the attribute early, so "p;w" is written as "{p;w}"; an empty value
    // becomes "{}". The test for empty must stay first, as front() and back() need a character.
    if (!value.empty() && value.find_first_of(";{}") == std::string::npos && value.front() != ' ' &&
        value.back() != ' ')
        return value;
    return Braced(value);
}

void AppendOdbc(std::string& text, const std::string& key, const std::string& value)
{
    if (!text.empty())
        text += ';';
    text += key + "=" + OdbcValue(value);
}

// An empty user name or password adds no attribute at all, rather than a blank one.
void AppendCredentials(std::string& text, const TCredentials& credentials)
{
    if (!credentials.UserName.empty())
        AppendOdbc(text, "UID", credentials.UserName);
    if (!credentials.Password.empty())
        AppendOdbc(text, "PWD", credentials.Password);
}

// TimeLimitsOf picks these by index, so their order must match the fields it fills.
const char* const TimeLimitKeys[] = {"Connect Timeout", "Lock Timeout", "Command Timeout"};

bool IsTimeLimitKey(const std::string& key)
{
    for (const char* name : TimeLimitKeys)
        if (SameTextAscii(key, name))
            return true;
    return false;
}

// Without the key, seconds keeps the default it came with; a key with an empty value is an error.
// Six digits at most keep std::stoi in range and also leave room for the SQLite family's
// conversion to milliseconds: 999999 * 1000 still fits a 32-bit int.
void ReadSeconds(const TConnectionProperties& properties, const char* key, int& seconds)
{
    if (!properties.Has(key))
        return;
    const std::string text = properties.Value(key);
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        throw EDatabaseError(std::string("The ") + key + " of the connection string is not a number of seconds");
    seconds = std::stoi(text);
}

// The limits come in by value, so the caller's defaults stay as they were.
TTimeLimits TimeLimitsOf(const TConnectionProperties& properties, TTimeLimits limits)
{
    ReadSeconds(properties, TimeLimitKeys[0], limits.ConnectSeconds);
    ReadSeconds(properties, TimeLimitKeys[1], limits.LockSeconds);
    ReadSeconds(properties, TimeLimitKeys[2], limits.CommandSeconds);
    return limits;
}

bool IsCredentialKey(const std::string& key)
{
    return SameTextAscii(key, "User ID") || SameTextAscii(key, "UID") || SameTextAscii(key, "Password") ||
           SameTextAscii(key, "PWD");
}

// MSDASQL: the attributes passed on, with the ADO names of data source,
// catalog and credentials given their ODBC names.
std::string OdbcPassThrough(const TConnectionProperties& properties, const TCredentials& credentials)
{
    // A DSN key wins over Data Source even when its value is empty.
    std::string dsn = properties.Has("DSN") ? properties.Value("DSN") : properties.Value("Data Source");
    if (dsn.empty() && !properties.Has("Driver") && !properties.Has("FILEDSN"))
        throw EDatabaseError("The connection string of provider MSDASQL names neither a DSN nor a Driver");
    std::string text;
    // The DSN goes first because ForQtOdbc recognises a DSN string by its beginning.
    if (!dsn.empty())
        AppendOdbc(text, "DSN", dsn);
    // Left out are the keys handled elsewhere: the provider, the data source written above, the
    // time limits, and the credentials, which are appended last from the argument and not from the
    // string.
    for (const auto& item : properties.Items()) {
        const std::string& key = item.Key;
        if (SameTextAscii(key, "Provider") || SameTextAscii(key, "DSN") || SameTextAscii(key, "Data Source") ||
            IsCredentialKey(key) || IsTimeLimitKey(key))
            continue;
        if (SameTextAscii(key, "Driver"))
            text += (text.empty() ? "DRIVER=" : ";DRIVER=") + Braced(item.Value);
        else
            AppendOdbc(text, SameTextAscii(key, "Initial Catalog") ? "DATABASE" : key, item.Value);
    }
    AppendCredentials(text, credentials);
    return text;
}

// Throws for a provider without an entry in DriverNames, and takes DriverNamesLock while it looks,
// so do not call it with the lock held.
std::string DriverAttribute(const TProviderEntry& provider)
{
    return "DRIVER=" + Braced(OdbcDriverNameOf(provider.Name));
}

// QODBC reads a name without DRIVER= or SERVER= as a DSN and puts "DSN=" in
// front itself, so a DSN string goes to it without its own "DSN=".
std::string ForQtOdbc(const std::string& text)
{
    // The upper-case copy serves only the tests; the result keeps its letter case.
    // "DSN=Sales;DATABASE=x" becomes "Sales;DATABASE=x", while a text that also has SERVER= is
    // returned whole.
    std::string upper = UpperCaseAscii(text);
    if (upper.rfind("DSN=", 0) == 0 && upper.find("DRIVER=") == std::string::npos &&
        upper.find("SERVER=") == std::string::npos)
        return text.substr(4);
    return text;
}

} // namespace

TProviderFamily ProviderFamilyOf(const std::string& provider)
{
    const TProviderEntry* entry = FindProvider(provider);
    return entry ? entry->Family : TProviderFamily::Unknown;
}

// The ADO name wins over the ODBC one whenever its key is present, even with an empty value.
TCredentials WrittenCredentials(const TConnectionProperties& properties)
{
    TCredentials credentials;
    credentials.UserName = properties.Has("User ID") ? properties.Value("User ID") : properties.Value("UID");
    credentials.Password = properties.Has("Password") ? properties.Value("Password") : properties.Value("PWD");
    return credentials;
}

// The credentials used are those of the argument; any written in the string count only if the
// caller passes them in, for instance from WrittenCredentials.
TDriverSettings MapProvider(const TConnectionProperties& properties, const TCredentials& credentials,
                            const TTimeLimits& defaults)
{
    const TProviderEntry& provider = ProviderOf(properties);
    TDriverSettings settings;
    settings.Limits = TimeLimitsOf(properties, defaults);
    switch (provider.Family) {
    case TProviderFamily::SQLite:
        settings.QtDriver = "QSQLITE";
        settings.DatabaseName = Required(properties, "Data Source", provider);
        return settings;
    case TProviderFamily::PostgreSQL:
        settings.QtDriver = "QPSQL";
        {
            const TPgServers servers = PgServersOf(properties);
            settings.HostName = servers.Hosts;
            settings.Port = servers.Port;
            settings.ConnectOptions = servers.ConnectOptions;
        }
        // The catalog is optional here, unlike the Data Source of the SQLite, SQL Server, Oracle
        // and Access providers.
        settings.DatabaseName = properties.Value("Initial Catalog");
        settings.UserName = credentials.UserName;
        settings.Password = credentials.Password;
        return settings;
    case TProviderFamily::Odbc:
        settings.QtDriver = "QODBC";
        settings.DatabaseName = ForQtOdbc(OdbcPassThrough(properties, credentials));
        settings.Password = credentials.Password;
        return settings;
    case TProviderFamily::SqlServer: {
        std::string server = Required(properties, "Data Source", provider);
        int port = PortOf(properties);
        // SQL Server's ODBC driver takes the port after a comma: "db1" with port 1433 becomes
        // "db1,1433".
        if (port > 0)
            server += "," + std::to_string(port);
        std::string text = DriverAttribute(provider);
        AppendOdbc(text, "SERVER", server);
        if (!properties.Value("Initial Catalog").empty())
            AppendOdbc(text, "DATABASE", properties.Value("Initial Catalog"));
        AppendCredentials(text, credentials);
        settings.QtDriver = "QODBC";
        settings.DatabaseName = text;
        settings.Password = credentials.Password;
        return settings;
    }
    case TProviderFamily::Oracle:
    case TProviderFamily::Access: {
        std::string text = DriverAttribute(provider);
        // DBQ names the database file for Access and the service to connect to for Oracle.
        AppendOdbc(text, "DBQ", Required(properties, "Data Source", provider));
        AppendCredentials(text, credentials);
        settings.QtDriver = "QODBC";
        settings.DatabaseName = text;
        settings.Password = credentials.Password;
        return settings;
    }
    // No table entry has this family; the case completes the switch, and the throw below ends the
    // path that returns no settings.
    case TProviderFamily::Unknown:
        break;
    }
    throw EDatabaseError("Unknown provider");
}

std::string OdbcDriverNameOf(const std::string& provider)
{
    const TProviderEntry* entry = FindProvider(provider);
    // FindProvider reads only the constant table and needs no lock. The name is returned as a copy
    // made under the lock, so a later SetOdbcDriverNameOf does not disturb it.
    std::lock_guard<std::mutex> lock(DriverNamesLock);
    auto found = entry ? DriverNames.find(UpperCaseAscii(entry->Name)) : DriverNames.end();
    if (found == DriverNames.end())
        throw EDatabaseError("Provider '" + provider + "' is not mapped onto an ODBC driver");
    return found->second;
}

void SetOdbcDriverNameOf(const std::string& provider, const std::string& driver)
{
    // Throws for an unmapped provider, which is why FindProvider cannot return null below. It has
    // to run before the lock is taken: it locks the same non-recursive mutex itself and would
    // deadlock.
    OdbcDriverNameOf(provider); // only the mapped providers
    std::lock_guard<std::mutex> lock(DriverNamesLock);
    DriverNames[UpperCaseAscii(FindProvider(provider)->Name)] = driver;
}
