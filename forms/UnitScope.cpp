#include "forms/UnitScope.h"

#include "forms/BudgetContext.h"

#include "data/SqlDialect.h"
#include "data/untDefSql.h"

#include "platform/core/Log.h"

bool IsHeadUnitUser(const TBudgetContext& context)
{
    if (!context.HasUnit)
        return false;
    const std::string& code = context.UnitCode;
    if (Utf8Length(code) != 6)
        return false;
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
        IPtr<IARQuery> query;
        if (!OpenDefSql(count, {{"eid", dialect.PrefixLikePattern(prefix)}}, query))
            return false;
        return query->GetDataSet()->RecordCount() <= 2;
    } catch (const Exception&) {
        Log(TLogLevel::Warning, "IsSingleUnitScope: no \"Def\" connection to count on: " +
                                    DescribeException(std::current_exception()));
        return false;
    }
}
