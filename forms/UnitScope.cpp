/*
 * Answers two yes-or-no questions about the current unit, from the values held in TBudgetContext
 * and, for the second one, from a row count on pubdept. A head unit is ruled out first, without a
 * query.
 */
#include "forms/UnitScope.h"

#include "forms/BudgetContext.h"

#include "data/SqlDialect.h"
#include "data/untAdoConn.h"
#include "data/untSqlFunctions.h"

#include "platform/core/Log.h"
#include "platform/db/StatementLog.h"

bool IsHeadUnitUser(const TBudgetContext& context)
{
    if (!context.HasUnit)
        return false;
    const std::string& code = context.UnitCode;
    if (Utf8Length(code) != 6)
        return false;
    // size() is a byte count, so the cut falls right after the third character even when
    // characters take several bytes: "120001" leaves "001".
    return code.substr(LeadingChars(code, 3).size()) == "001" && context.HeadUnitSwitch == "1";
}

bool IsSingleUnitScope(const TBudgetContext& context)
{
    if (IsHeadUnitUser(context) || !context.HasUnit)
        return false;
    try {
        const TSqlDialect& dialect = context.Dialect();
        const std::string prefix = context.UnitPrefix(TUnitPrefix::ParentUnit);
        // Three rows tell "more than two" as well as all of them.
        const std::string count =
            dialect.AtMostRows("select eid from pubdept where " + dialect.PrefixLikeCondition("eid", "eid"), 3);
        const TParamValues params = {{"eid", dialect.PrefixLikePattern(prefix)}};
        try {
            IPtr<IARQuery> query;
            OpenSql(context.Connection(), count, params, query);
            // 0, 1 or 2 rows give true; a third row, the most the query fetches, gives false.
            return query->GetDataSet()->RecordCount() <= 2;
        } catch (const std::exception&) {
            LogStatementError("IsSingleUnitScope", count, params, std::current_exception());
            return false;
        }
    } catch (const Exception&) {
        Log(TLogLevel::Warning, "IsSingleUnitScope: no \"Def\" connection to count on: " +
                                    DescribeException(std::current_exception()));
        return false;
    }
}
