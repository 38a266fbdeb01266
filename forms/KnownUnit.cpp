/*
 * Looks the context's unit code up in pubdept; a failed query is logged and returned as Unreadable
 * with its error, not thrown, so a caller has to tell it apart from No.
 */
#include "forms/KnownUnit.h"

#include "forms/BudgetContext.h"

#include "data/untDataBase.h"

#include "platform/db/StatementLog.h"

TUnitLookup FindUnit(const TBudgetContext& context)
{
    const std::string& code = context.UnitCode;
    if (code.empty())
        return {TUnitFound::No, {}};
    const char* const sql = "select eid from pubdept where eid = :eid";
    const TParamValues params = {{"eid", code}};
    try {
        // Inside the try, so that a failure to get the connection is reported the same way.
        IPtr<IARQuery> query;
        OpenSql(context.Connection(), sql, params, query);
        return {query->GetDataSet()->IsEmpty() ? TUnitFound::No : TUnitFound::Yes, {}};
    } catch (const std::exception& error) {
        LogStatementError("FindUnit", sql, params, std::current_exception());
        return {TUnitFound::Unreadable, error.what()};
    }
}
