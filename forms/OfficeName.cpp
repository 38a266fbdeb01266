/*
 * Looks up the office's name in vwBudget; a failure is logged and gives an empty name, so it never
 * stops the caller.
 */
#include "forms/OfficeName.h"

#include "forms/BudgetContext.h"

#include "data/untDataBase.h"

#include "platform/db/StatementLog.h"

std::string OfficeName(const TBudgetContext& context)
{
    if (context.Office.empty())
        return {};
    // max() settles on one name if the rows differ, and returns a single row with a null name when
    // none matches.
    const char* const sql = "select max(burname) as burname from vwBudget where burid = :office";
    const TParamValues params = {{"office", context.Office}};
    try {
        IPtr<IARQuery> query;
        OpenSql(context.Connection(), sql, params, query);
        TDataSet* rows = query->GetDataSet();
        return rows->IsEmpty() ? std::string() : rows->FieldByName("burname")->AsString();
    } catch (const std::exception&) {
        LogStatementError("OfficeName", sql, params, std::current_exception());
        return {};
    }
}
