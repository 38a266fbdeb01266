/*
 * Parses PostgreSQL connection strings and opens Qt connections under names of their own.
 * ParsePgConnection decides which of two grammars the text follows, lets SplitAdo or SplitKeywords
 * cut it into key/value pairs, and maps those onto PgConnectionParams, which OpenPostgres then
 * copies into a QSqlDatabase. Parse errors name parts by position, counted from 1, because the
 * text may hold a password. ScopedConnection ties a registered connection name to its handle and
 * gives both up in the order Qt needs.
 */
#include "demo/Connection.h"

#include "demo/Durability.h"

#include <QSqlError>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace {

using KeyValues = std::vector<std::pair<QString, QString>>;

// "Key=Value;Key='Value';..." with values optionally quoted by ' or " (a
// doubled quote stands for itself).
bool SplitAdo(const QString& text, KeyValues* pairs, QString* error)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        // A ';' ahead of the next '=', or no '=' at all, means this part is not a pair. Blank
        // parts, as left by ';;' or a trailing ';', are skipped; anything else is an error.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            const QString rest = text.mid(i, semi < 0 ? -1 : semi - i).trimmed();
            if (!rest.isEmpty()) {
                *error = QStringLiteral("part %1 of the connection string has no '='").arg(pairs->size() + 1);
                return false;
            }
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && (text[i] == QLatin1Char('\'') || text[i] == QLatin1Char('"'))) {
            const QChar quote = text[i++];
            bool closed = false;
            while (i < n) {
                // Only the kind of quote that opened the value can close it, so "it's" needs no
                // doubling, while 'it''s' does; both read as it's.
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text[i++];
            }
            if (!closed) {
                *error = QStringLiteral("the value of part %1 has no closing quote").arg(pairs->size() + 1);
                return false;
            }
            while (i < n && text[i].isSpace())
                ++i;
            // Only spaces may stand between the closing quote and the ';', so 'a'b is refused
            // instead of being joined or cut short.
            if (i < n && text[i] != QLatin1Char(';')) {
                *error = QStringLiteral("text after the quoted value of part %1").arg(pairs->size() + 1);
                return false;
            }
        } else {
            // An unquoted value runs to the next ';', so a further '=' belongs to it: Password=a=b
            // gives the value a=b. It may also be empty.
            const qsizetype end = text.indexOf(QLatin1Char(';'), i);
            value = text.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end < 0 ? n : end;
        }
        if (i < n)
            ++i; // the ';'
        pairs->emplace_back(key, value);
    }
    return true;
}

// "key=value key='va lue'" as libpq reads it: \' and \\ escape inside quotes.
bool SplitKeywords(const QString& text, KeyValues* pairs, QString* error)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && text[i].isSpace())
            ++i;
        // Running out of text between pairs is the normal end, so an empty or blank string
        // succeeds with no pairs.
        if (i >= n)
            return true;
        const qsizetype start = i;
        while (i < n && text[i] != QLatin1Char('=') && !text[i].isSpace())
            ++i;
        const QString key = text.mid(start, i - start);
        const bool word = !key.isEmpty() && !key[0].isDigit() &&
                          std::all_of(key.begin(), key.end(), [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); });
        if (!word) {
            *error = QStringLiteral("part %1 of the connection string has no valid key").arg(pairs->size() + 1);
            return false;
        }
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n || text[i] != QLatin1Char('=')) {
            *error = QStringLiteral("part %1 of the connection string has no '='").arg(pairs->size() + 1);
            return false;
        }
        ++i;
        // Because spaces after '=' are skipped, an empty value has to be written as ''. In "host=
        // port=1" the host becomes "port=1" and no port is read.
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == QLatin1Char('\'')) {
                    closed = true;
                    ++i;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed) {
                *error = QStringLiteral("the value of part %1 has no closing quote").arg(pairs->size() + 1);
                return false;
            }
        } else {
            while (i < n && !text[i].isSpace()) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text[i++];
            }
        }
        pairs->emplace_back(key, value);
    }
}

// ADO form names a provider first or separates its parts by ';'; the keyword
// form has ';' only inside quoted values.
bool IsAdoForm(const QString& text)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq > 0 && text.left(eq).trimmed().compare(QLatin1String("provider"), Qt::CaseInsensitive) == 0)
        return true;
    bool quoted = false;
    // Quotes are followed by the keyword form's rules: password='a;b' user=x stays in keyword
    // form, while Server=x;Port=1 is ADO. Skipping the character after a backslash keeps \' from
    // ending the quoted stretch early.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (quoted && text[i] == QLatin1Char('\\'))
            ++i;
        else if (text[i] == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && text[i] == QLatin1Char(';'))
            return true;
    }
    return false;
}

// Accepts 1 to 65535 and leaves params alone otherwise. The default of -1 can therefore only mean
// that no port was given. The message leaves out the offending value, like the other parse errors.
bool SetPort(const QString& value, PgConnectionParams* params, QString* error)
{
    bool ok = false;
    const int port = value.toInt(&ok);
    if (!ok || port <= 0 || port > 65535) {
        *error = QStringLiteral("the port is not a port number");
        return false;
    }
    params->Port = port;
    return true;
}

// Numbers the connection names. It is atomic so that connections made on different threads at once
// cannot draw the same number.
std::atomic<int> ConnectionCounter{0};

} // namespace

bool ParsePgConnection(const QString& text, PgConnectionParams* params, QString* error)
{
    KeyValues pairs;
    // Filled separately and moved out only at the end, so a failed parse leaves the caller's
    // *params untouched.
    PgConnectionParams result;
    const bool ado = IsAdoForm(text);
    if (!(ado ? SplitAdo(text, &pairs, error) : SplitKeywords(text, &pairs, error)))
        return false;
    QStringList options;
    int part = 0;
    for (const auto& [key, value] : pairs) {
        ++part;
        // Keys compare without regard to case. When a key for the same field is repeated, the
        // later value replaces the earlier one.
        const QString k = key.toLower();
        if (ado) {
            if (k == QLatin1String("provider")) {
                // A prefix test, so both "postgres" and "PostgreSQL" pass. The provider is only
                // checked, not stored.
                if (!value.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive)) {
                    *error = QStringLiteral("the provider is not PostgreSQL");
                    return false;
                }
            } else if (k == QLatin1String("data source") || k == QLatin1String("server") || k == QLatin1String("host")) {
                result.Host = value;
            } else if (k == QLatin1String("port")) {
                if (!SetPort(value, &result, error))
                    return false;
            } else if (k == QLatin1String("initial catalog") || k == QLatin1String("database")) {
                result.Database = value;
            } else if (k == QLatin1String("user id") || k == QLatin1String("uid") || k == QLatin1String("user")) {
                result.User = value;
            } else if (k == QLatin1String("password") || k == QLatin1String("pwd")) {
                result.Password = value;
            } else {
                *error = QStringLiteral("part %1 of the connection string has an unknown key").arg(part);
                return false;
            }
        } else if (k == QLatin1String("host")) {
            result.Host = value;
        } else if (k == QLatin1String("port")) {
            if (!SetPort(value, &result, error))
                return false;
        } else if (k == QLatin1String("dbname")) {
            result.Database = value;
        } else if (k == QLatin1String("user")) {
            result.User = value;
        } else if (k == QLatin1String("password")) {
            result.Password = value;
        } else if (!value.contains(QLatin1Char(';'))) {
            // Other keywords pass through to the driver unchecked: "sslmode=require
            // connect_timeout=5" becomes "sslmode=require;connect_timeout=5". Since ';' separates
            // the options there, a value containing one would be split, which is why it is refused
            // below.
            options << key + QLatin1Char('=') + value;
        } else {
            *error = QStringLiteral("the value of part %1 holds a ';'").arg(part);
            return false;
        }
    }
    result.Options = options.join(QLatin1Char(';'));
    *params = std::move(result);
    return true;
}

// Registers the connection in Qt's global list without opening it. FName must stay declared before
// FDb, because members are initialized in declaration order and FDb is built from the name.
ScopedConnection::ScopedConnection(const QString& driver)
    : FName(QStringLiteral("budget-demo-%1").arg(ConnectionCounter.fetch_add(1))),
      FDb(QSqlDatabase::addDatabase(driver, FName))
{
}

ScopedConnection::~ScopedConnection()
{
    FDb.close();
    // removeDatabase expects no handle to the connection to be left, and Qt warns that it is still
    // in use otherwise. Assigning an empty QSqlDatabase lets go of this one; copies taken from
    // Db() must be gone by then as well.
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
}

bool OpenPostgres(QSqlDatabase& db, const PgConnectionParams& params, QString* error)
{
    db.setHostName(params.Host);
    // An unset port (-1) is not passed on, which leaves the choice to the driver.
    if (params.Port > 0)
        db.setPort(params.Port);
    db.setDatabaseName(params.Database);
    db.setUserName(params.User);
    db.setPassword(params.Password);
    db.setConnectOptions(params.Options);
    if (!db.open()) {
        *error = QStringLiteral("cannot connect to PostgreSQL: %1").arg(db.lastError().text());
        return false;
    }
    return true;
}

bool ScopedConnection::OpenSqlite(const QString& path, QString* error)
{
    FDb.setDatabaseName(path);
    if (!FDb.open()) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, FDb.lastError().text());
        return false;
    }
    // When the settings fail this returns false with the file still open; the destructor closes
    // it.
    return ApplyDurablePragmas(FDb, error);
}

bool ScopedConnection::OpenPostgres(const PgConnectionParams& params, QString* error)
{
    // The leading :: is needed because the member of the same name hides the free function inside
    // the class.
    return ::OpenPostgres(FDb, params, error);
}
