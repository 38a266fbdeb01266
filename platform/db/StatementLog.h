#pragma once
// Log lines for statements whose failure nobody is shown.

#include "platform/db/DataSet.h"

#include <exception>
#include <string>

// One line: who ran the statement, the error (for a database error with the
// driver's code, SQLSTATE and a lost connection), the statement's text and its
// bound values, e.g.
//   ExecDefSql: EDatabaseError: locked [code 1811] | SQL: update t set a = :a | values: :a='x'
PLATFORM_API std::string StatementErrorLine(const std::string& who, const std::string& sql,
                                            const TParamValues& params, std::exception_ptr error);
// Logs that line as an error.
PLATFORM_API void LogStatementError(const std::string& who, const std::string& sql, const TParamValues& params,
                                    std::exception_ptr error);
