#pragma once
// Running statements on a connection: queries handed out through IARQuery,
// and commands. Every value travels as a bound :name parameter.

#include "data/untARQuery.h"

#include <string>

// Opens the text as a query; on success query holds the only reference to it.
// Failures propagate and leave query empty.
void OpenSql(TADOConnection* connection, const std::string& sql, const TParamValues& params,
             IPtr<IARQuery>& query);
// Runs the statement once; a row set it returns is discarded. Failures propagate.
void ExecSql(TADOConnection* connection, const std::string& sql, const TParamValues& params);
// Takes one reference and drops it: frees the query unless it is referenced elsewhere.
void ReleaseQuery(TARQuery* query);
