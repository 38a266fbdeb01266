#pragma once
// Shortcuts on the host's main connection "Def", reached through the host's
// public variables.

#include "data/untAdoConn.h"
#include "data/untARQuery.h"
#include "platform/db/RowCursor.h"

#include <memory>
#include <string>

// Message when the host gave no public variables or no database manager.
extern const char* const SNoDbManager;

// GetConnection("Def") on the host's database manager; failures propagate
// (TExceptDbManager with SNoDbManager when there is no manager).
TAdoConn* DefConnection();
// ExecSql on DefConnection: true when it completed, false on any error, which
// only the log is told (LogStatementError).
bool ExecDefSql(const std::string& sql, const TParamValues& params);
// OpenSql on DefConnection: true with query set when it completed; false
// (query as it was) on any error, which only the log is told.
bool OpenDefSql(const std::string& sql, const TParamValues& params, IPtr<IARQuery>& query);
// The same with a row cursor: true with cursor set when the statement ran;
// false (cursor as it was) on any error, which only the log is told.
bool OpenDefSql(const std::string& sql, const TParamValues& params, std::unique_ptr<TRowCursor>& cursor);
// The same, with the error's message in error when it returns false.
bool OpenDefSql(const std::string& sql, const TParamValues& params, std::unique_ptr<TRowCursor>& cursor,
                std::string& error);
