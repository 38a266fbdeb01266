/*
 * Runs SQL text with bound parameters on a given connection, either as an open query handed to the
 * caller or as a command freed on return. Both ways create a fresh object for each call and let
 * errors propagate.
 */
#include "data/untSqlFunctions.h"

#include <memory>

void OpenSql(TADOConnection* connection, const std::string& sql, const TParamValues& params,
             IPtr<IARQuery>& query)
{
    query = nullptr;
    TARQuery* opened = Create<TARQuery>(nullptr);
    opened->SQL().SetText(sql);
    opened->SetConnection(connection);
    opened->SetParamValues(params);
    try {
        opened->Open();
    } catch (...) {
        // The query is still a bare pointer here, so it has to be released by hand before the
        // error travels on.
        ReleaseQuery(opened);
        throw;
    }
    query = IPtr<IARQuery>(opened);
}

void ExecSql(TADOConnection* connection, const std::string& sql, const TParamValues& params)
{
    std::unique_ptr<TADOCommand, TFree> command(Create<TADOCommand>(nullptr));
    command->SetConnection(connection);
    command->CommandText = sql;
    command->SetParamValues(params);
    command->Execute();
}

void ReleaseQuery(TARQuery* query)
{
    IPtr<IARQuery> reference(query);
}
