/*
 * Runs one query directly through sqlite3 or libpq and copies every returned value into a string.
 * The constructor turns the named parameters into driver placeholders with a matching list of
 * values, then opens one of two handles: SQLite when a path is given, PostgreSQL otherwise. Run
 * takes the branch of the handle that is set, and can be called again because text, values and
 * connection stay as the constructor left them. Each row overwrites the one before, so only the
 * row count remains after a run.
 */
#include "bench/DetailFloor.h"

#include "platform/core/StringList.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Placeholders.h"

#include <libpq-fe.h>
#include <sqlite3.h>

void TDetailFloor::TCloseSqlite::operator()(sqlite3* db) const
{
    sqlite3_close(db);
}

void TDetailFloor::TClosePg::operator()(pg_conn* connection) const
{
    PQfinish(connection);
}

TDetailFloor::TDetailFloor(const TBudgetSql& query, const std::string& connectionString, const std::string& sqlitePath)
{
    const TPositionalText statement =
        ToPositional(query.Text, sqlitePath.empty() ? TMarkers::Numbered : TMarkers::Question);
    FText = statement.Text;
    // Values follow the order of the names in the converted text, so FValues[0] belongs to the
    // first placeholder. Each name needs an entry in query.Params: one without a match adds no
    // value.
    for (const std::string& name : statement.Names)
        for (const TParamValue& param : query.Params)
            if (SameTextAscii(param.Name, name)) {
                FValues.push_back(param.Value.ToString());
                break;
            }
    if (!sqlitePath.empty()) {
        sqlite3* lite = nullptr;
        sqlite3_open_v2(sqlitePath.c_str(), &lite, SQLITE_OPEN_READONLY, nullptr);
        FLite.reset(lite);
        return;
    }
    const TConnectionProperties written = TConnectionProperties::Parse(connectionString);
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const std::string texts[] = {written.Value("Data Source"), written.Value("Port"), written.Value("Initial Catalog"),
                                 written.Value("User ID"), written.Value("Password")};
    const char* given[] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                           texts[3].c_str(), texts[4].c_str(), nullptr};
    FPg.reset(PQconnectdbParams(keys, given, 0));
}

bool TDetailFloor::Run(std::string& error)
{
    std::vector<std::string> row;
    FRows = 0;
    if (FLite) {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v2(FLite.get(), FText.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(FLite.get());
            return false;
        }
        // SQLite numbers placeholders from 1, hence i + 1. SQLITE_STATIC makes no copy, which
        // holds because FValues outlives the statement.
        for (size_t i = 0; i < FValues.size(); ++i)
            sqlite3_bind_text(prepared, static_cast<int>(i) + 1, FValues[i].c_str(), -1, SQLITE_STATIC);
        row.resize(static_cast<size_t>(sqlite3_column_count(prepared)));
        for (; sqlite3_step(prepared) == SQLITE_ROW; ++FRows)
            for (size_t i = 0; i < row.size(); ++i) {
                // The text is fetched before its byte count, as the fetch may convert the value. A
                // NULL gives a null pointer and 0 bytes, stored as an empty string.
                const unsigned char* text = sqlite3_column_text(prepared, static_cast<int>(i));
                row[i].assign(text ? reinterpret_cast<const char*>(text) : "",
                              static_cast<size_t>(sqlite3_column_bytes(prepared, static_cast<int>(i))));
            }
        sqlite3_finalize(prepared);
        return true;
    }
    std::vector<const char*> given;
    for (const std::string& value : FValues)
        given.push_back(value.c_str());
    PGresult* result = PQexecParams(FPg.get(), FText.c_str(), static_cast<int>(given.size()), nullptr, given.data(),
                                    nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        error = PQerrorMessage(FPg.get());
        PQclear(result);
        return false;
    }
    FRows = PQntuples(result);
    row.resize(static_cast<size_t>(PQnfields(result)));
    for (int r = 0; r < FRows; ++r)
        for (size_t i = 0; i < row.size(); ++i)
            row[i].assign(PQgetvalue(result, r, static_cast<int>(i)),
                          static_cast<size_t>(PQgetlength(result, r, static_cast<int>(i))));
    PQclear(result);
    return true;
}
