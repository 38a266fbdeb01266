#include "forms/UnitScope.h"

#include "forms/BudgetContext.h"
#include "forms/PrefixLike.h"

#include "data/untDataBase.h"
#include "plugin/PlugInState.h"

#include "platform/core/Log.h"

namespace {

// The select (beginning with "select ") limited to at most rows rows.
std::string AtMostRows(TAdoConn* connection, const std::string& select, int rows)
{
    if (IsOracle(connection))
        return "select * from (" + select + ") where rownum <= " + std::to_string(rows);
    if (IsSqlServer(connection) || IsAccess(connection))
        return "select top " + std::to_string(rows) + select.substr(6);
    return select + " limit " + std::to_string(rows);
}

std::string UnitCodeOf(TFieldRecord* unit)
{
    std::string code;
    if (unit)
        FieldValueToStr(*unit->GetFieldItem(0), code);
    return code;
}

} // namespace

bool IsHeadUnitUser(TFieldRecord* unit)
{
    if (!HasCurrentUnit())
        return false;
    const std::string code = UnitCodeOf(unit);
    if (Utf8Length(code) != 6)
        return false;
    return code.substr(LeadingChars(code, 3).size()) == "001" && PubVariables->SysParam &&
           SysText(PubVariables->SysParam->HeadUnitSwitch) == "1";
}

bool IsSingleUnitScope(TFieldRecord* unit)
{
    if (IsHeadUnitUser(unit) || !HasCurrentUnit())
        return false;
    try {
        TAdoConn* connection = DefConnection();
        const std::string prefix = ParentPrefix(UnitCodeOf(unit));
        // Three rows tell "more than two" as well as all of them.
        IPtr<IARQuery> query;
        if (!OpenDefSql(AtMostRows(connection, "select eid from pubdept where " +
                                                   PrefixLikeCondition(connection, "eid", "eid"), 3),
                        {{"eid", PrefixLikePattern(connection, prefix)}}, query))
            return false;
        return query->GetDataSet()->RecordCount() <= 2;
    } catch (const Exception&) {
        Log(TLogLevel::Warning, "IsSingleUnitScope: no \"Def\" connection to count on: " +
                                    DescribeException(std::current_exception()));
        return false;
    }
}
