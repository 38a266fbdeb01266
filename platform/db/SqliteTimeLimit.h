#pragma once
// The statement time limit on a SQLite connection: a progress handler
// interrupts a statement that has run longer than the limit (the statement
// then fails with SQLITE_INTERRUPT, and SQLite rolls back the transaction it
// wrote in). Internal to the platform library.

struct sqlite3;

// Limits each statement on db to seconds from its first step; 0 sets no
// limit. Called once per connection, when it opens; the handler's state is
// freed when the connection closes.
void LimitSqliteStatements(sqlite3* db, int seconds);
