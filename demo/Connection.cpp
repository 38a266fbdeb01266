#include "demo/Connection.h"

#include "demo/Durability.h"

#include <QSqlError>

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
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            const QString rest = text.mid(i, semi < 0 ? -1 : semi - i).trimmed();
            if (!rest.isEmpty()) {
                *error = QStringLiteral("a part of the connection string has no '='");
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
                *error = QStringLiteral("the value of %1 has no closing quote").arg(key);
                return false;
            }
            while (i < n && text[i].isSpace())
                ++i;
            if (i < n && text[i] != QLatin1Char(';')) {
                *error = QStringLiteral("text after the quoted value of %1").arg(key);
                return false;
            }
        } else {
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
        if (i >= n)
            return true;
        const qsizetype start = i;
        while (i < n && text[i] != QLatin1Char('=') && !text[i].isSpace())
            ++i;
        const QString key = text.mid(start, i - start);
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n || text[i] != QLatin1Char('=')) {
            *error = QStringLiteral("%1 has no '='").arg(key);
            return false;
        }
        ++i;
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
                *error = QStringLiteral("the value of %1 has no closing quote").arg(key);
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

bool IsAdoForm(const QString& text)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return text.contains(QLatin1Char(';')) ||
           (eq > 0 && text.left(eq).trimmed().compare(QLatin1String("provider"), Qt::CaseInsensitive) == 0);
}

bool SetPort(const QString& key, const QString& value, PgConnectionParams* params, QString* error)
{
    bool ok = false;
    const int port = value.toInt(&ok);
    if (!ok || port <= 0 || port > 65535) {
        *error = QStringLiteral("%1 is not a port number").arg(key);
        return false;
    }
    params->Port = port;
    return true;
}

std::atomic<int> ConnectionCounter{0};

} // namespace

bool ParsePgConnection(const QString& text, PgConnectionParams* params, QString* error)
{
    KeyValues pairs;
    PgConnectionParams result;
    const bool ado = IsAdoForm(text);
    if (!(ado ? SplitAdo(text, &pairs, error) : SplitKeywords(text, &pairs, error)))
        return false;
    QStringList options;
    for (const auto& [key, value] : pairs) {
        const QString k = key.toLower();
        if (ado) {
            if (k == QLatin1String("provider")) {
                if (!value.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive)) {
                    *error = QStringLiteral("the provider is not PostgreSQL");
                    return false;
                }
            } else if (k == QLatin1String("data source") || k == QLatin1String("server") || k == QLatin1String("host")) {
                result.Host = value;
            } else if (k == QLatin1String("port")) {
                if (!SetPort(key, value, &result, error))
                    return false;
            } else if (k == QLatin1String("initial catalog") || k == QLatin1String("database")) {
                result.Database = value;
            } else if (k == QLatin1String("user id") || k == QLatin1String("uid") || k == QLatin1String("user")) {
                result.User = value;
            } else if (k == QLatin1String("password") || k == QLatin1String("pwd")) {
                result.Password = value;
            } else {
                *error = QStringLiteral("unknown key %1").arg(key);
                return false;
            }
        } else if (k == QLatin1String("host")) {
            result.Host = value;
        } else if (k == QLatin1String("port")) {
            if (!SetPort(key, value, &result, error))
                return false;
        } else if (k == QLatin1String("dbname")) {
            result.Database = value;
        } else if (k == QLatin1String("user")) {
            result.User = value;
        } else if (k == QLatin1String("password")) {
            result.Password = value;
        } else if (!value.contains(QLatin1Char(';'))) {
            options << key + QLatin1Char('=') + value;
        } else {
            *error = QStringLiteral("the value of %1 holds a ';'").arg(key);
            return false;
        }
    }
    result.Options = options.join(QLatin1Char(';'));
    *params = std::move(result);
    return true;
}

ScopedConnection::ScopedConnection(const QString& driver)
    : FName(QStringLiteral("budget-demo-%1").arg(ConnectionCounter.fetch_add(1))),
      FDb(QSqlDatabase::addDatabase(driver, FName))
{
}

ScopedConnection::~ScopedConnection()
{
    FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
}

bool ScopedConnection::OpenSqlite(const QString& path, QString* error)
{
    FDb.setDatabaseName(path);
    if (!FDb.open()) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, FDb.lastError().text());
        return false;
    }
    return ApplyDurablePragmas(FDb, error);
}

bool ScopedConnection::OpenPostgres(const PgConnectionParams& params, QString* error)
{
    FDb.setHostName(params.Host);
    if (params.Port > 0)
        FDb.setPort(params.Port);
    FDb.setDatabaseName(params.Database);
    FDb.setUserName(params.User);
    FDb.setPassword(params.Password);
    FDb.setConnectOptions(params.Options);
    if (!FDb.open()) {
        *error = QStringLiteral("cannot connect to PostgreSQL: %1").arg(FDb.lastError().text());
        return false;
    }
    return true;
}
