#pragma once
// SQLite files of the fault tests, made and read through the C library
// outside the code under test.

#include <string>
#include <vector>

// Creates the file (write-ahead log, as the platform keeps it) and runs the
// statements; the error text, "" when all ran.
std::string CreateSqliteFile(const std::string& path, const std::vector<std::string>& statements);
// Replaces target with a copy of source, without the log files of an earlier run.
void CopySqliteFile(const std::string& source, const std::string& target);
// What PRAGMA integrity_check says ("ok"), or the error opening the file.
std::string IntegrityCheck(const std::string& path);
