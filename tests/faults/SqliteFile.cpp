/*
 * Makes, copies and checks database files through plain SQLite calls, each function opening and
 * closing its own handle. Errors come back as text, except in CopySqliteFile, where
 * std::filesystem throws.
 */
#include "tests/faults/SqliteFile.h"

#include <sqlite3.h>

#include <filesystem>

namespace {

std::string Exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    std::string error = std::string(message ? message : "error") + " in " + sql;
    // SQLite allocated the message, so it is copied into error first and then released with
    // SQLite's own function.
    sqlite3_free(message);
    return error;
}

} // namespace

std::string CreateSqliteFile(const std::string& path, const std::vector<std::string>& statements)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // A failed open usually still leaves a handle that has to be closed.
        sqlite3_close(db);
        return "cannot create " + path;
    }
    std::string error = Exec(db, "PRAGMA journal_mode=WAL");
    for (size_t i = 0; error.empty() && i < statements.size(); ++i)
        error = Exec(db, statements[i]);
    sqlite3_close(db); // folds the log into the file
    return error;
}

void CopySqliteFile(const std::string& source, const std::string& target)
{
    // A leftover log beside the new copy could be taken for its own and replayed into it.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        std::filesystem::remove(target + suffix);
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
}

std::string IntegrityCheck(const std::string& path)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty database that
    // would pass the check.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + path;
    }
    std::string result;
    sqlite3_stmt* statement = nullptr;
    // A damaged file can yield several rows, one per problem; they are joined by line breaks.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            result += std::string(result.empty() ? "" : "\n") +
                      reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    else
        result = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}
