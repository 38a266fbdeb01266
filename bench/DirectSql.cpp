/*
 * Runs SQL with named parameters directly on sqlite3 or libpq behind one interface. The two
 * factory functions open a connection in the constructor of the backend class, which closes it in
 * its destructor. Run on either backend turns the named text into positional text, has Ordered
 * line the values up with the markers, executes, and reports errors from the driver's own message.
 * Begin and the inherited Commit pass through the same Run, so transaction statements take the
 * path of ordinary ones.
 */
#include "bench/DirectSql.h"

#include "platform/core/StringList.h"
#include "platform/db/Placeholders.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

// Values in placeholder order, looked up once per name.
std::vector<const Variant*> Ordered(const TPositionalText& statement, const TParamValues& params)
{
    // Keys are upper-cased on both sides, so :Id finds a parameter named ID. With duplicate names
    // emplace keeps the first. The result points into params, which must outlive it.
    std::unordered_map<std::string, const Variant*> byName;
    for (const auto& param : params)
        byName.emplace(UpperCaseAscii(param.Name), &param.Value);
    std::vector<const Variant*> values;
    for (const auto& name : statement.Names) {
        const auto found = byName.find(UpperCaseAscii(name));
        if (found == byName.end())
            throw std::runtime_error("no value for :" + name);
        values.push_back(found->second);
    }
    return values;
}

class TDirectSqlite : public TDirectSql {
public:
    explicit TDirectSqlite(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &FDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        // Waits up to 5000 ms for another connection's lock before a call fails with SQLITE_BUSY.
        sqlite3_busy_timeout(FDb, 5000);
        Run("PRAGMA synchronous=FULL", {});
    }
    ~TDirectSqlite() override { sqlite3_close(FDb); }

    // IMMEDIATE takes the write lock here, so a conflict with another writer shows at the start
    // and not at the first write.
    void Begin() override { Run("BEGIN IMMEDIATE", {}); }

    long long Run(const std::string& sql, const TParamValues& params,
                  std::vector<std::string>* firstColumn = nullptr) override
    {
        const TPositionalText statement = ToPositional(sql);
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v2(FDb, statement.Text.c_str(), -1, &prepared, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
        // SQLite numbers its parameters from 1.
        int index = 1;
        for (const Variant* value : Ordered(statement, params)) {
            switch (value->GetKind()) {
            case Variant::Kind::Integer: sqlite3_bind_int64(prepared, index, value->AsInteger()); break;
            case Variant::Kind::Double: sqlite3_bind_double(prepared, index, value->AsDouble()); break;
            // Every other kind goes as text. The string dies with this block, so SQLITE_TRANSIENT
            // makes SQLite copy it.
            default: {
                const std::string text = value->ToString();
                sqlite3_bind_text(prepared, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
            }
            ++index;
        }
        long long rows = 0;
        int rc;
        // Steps to the end even when no texts are wanted. Afterwards rc holds SQLITE_DONE or the
        // error.
        while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
            ++rows;
            if (firstColumn) {
                const auto* text = sqlite3_column_text(prepared, 0);
                firstColumn->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(prepared);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(FDb));
        return rows;
    }

private:
    sqlite3* FDb = nullptr;
};

class TDirectPostgres : public TDirectSql {
public:
    explicit TDirectPostgres(const PgConnectionParams& params)
    {
        std::vector<const char*> keys, values;
        const std::string host = params.Host.toStdString(), port = std::to_string(params.Port),
                          database = params.Database.toStdString(), user = params.User.toStdString(),
                          password = params.Password.toStdString();
        // An empty value or a port of -1 is left out, so libpq applies its own default for that
        // keyword. The strings above must live until the connect call, as only their pointers are
        // stored.
        for (auto [key, value] : {std::pair{"host", &host}, {"port", &port}, {"dbname", &database}, {"user", &user},
                                  {"password", &password}})
            if (!value->empty() && *value != "-1") {
                keys.push_back(key);
                values.push_back(value->c_str());
            }
        // libpq finds the end of both arrays by a null keyword.
        keys.push_back(nullptr);
        values.push_back(nullptr);
        FConnection = PQconnectdbParams(keys.data(), values.data(), 0);
        if (PQstatus(FConnection) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(FConnection));
    }
    ~TDirectPostgres() override { PQfinish(FConnection); }

    void Begin() override { Run("BEGIN", {}); }

    long long Run(const std::string& sql, const TParamValues& params,
                  std::vector<std::string>* firstColumn = nullptr) override
    {
        const TPositionalText statement = ToPositional(sql, TMarkers::Numbered);
        // All texts are stored before any pointer is taken, because a growing vector moves its
        // strings and would leave earlier c_str() pointers dangling.
        std::vector<std::string> texts;
        for (const Variant* value : Ordered(statement, params))
            texts.push_back(value->ToString());
        std::vector<const char*> values;
        for (const std::string& text : texts)
            values.push_back(text.c_str());
        // Null types let the server infer each parameter's type. Null formats and the final 0 mean
        // text in both directions.
        PGresult* result = PQexecParams(FConnection, statement.Text.c_str(), static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        const long long rows = PQntuples(result);
        for (int row = 0; firstColumn && row < rows; ++row)
            firstColumn->emplace_back(PQgetvalue(result, row, 0));
        // Copied out first, since PQclear frees the message along with the result.
        const std::string error = PQresultErrorMessage(result);
        PQclear(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(error);
        return rows;
    }

private:
    PGconn* FConnection = nullptr;
};

} // namespace

std::unique_ptr<TDirectSql> OpenDirectSqlite(const std::string& path)
{
    return std::make_unique<TDirectSqlite>(path);
}

std::unique_ptr<TDirectSql> OpenDirectPostgres(const PgConnectionParams& params)
{
    return std::make_unique<TDirectPostgres>(params);
}
