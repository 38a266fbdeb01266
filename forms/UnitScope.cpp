#include "forms/UnitScope.h"

#include "forms/BudgetContext.h"
#include "forms/PrefixLike.h"

#include "data/untDataBase.h"
#include "plugin/PlugInState.h"

#include "platform/core/Log.h"

namespace {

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
        IPtr<IARQuery> query;
        if (!OpenDefSql("select * from pubdept where " + PrefixLikeCondition(connection, "eid", "eid"),
                        {{"eid", PrefixLikePattern(connection, prefix)}}, query))
            return false;
        return query->GetDataSet()->RecordCount() <= 2;
    } catch (const Exception&) {
        Log(TLogLevel::Warning, "IsSingleUnitScope: no \"Def\" connection to count on: " +
                                    DescribeException(std::current_exception()));
        return false;
    }
}
