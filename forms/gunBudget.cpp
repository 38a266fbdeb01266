#include "forms/gunBudget.h"

#include "data/untDataBase.h"
#include "platform/core/SystemInfo.h"

T_CLASS_IMPL(TBudget)
T_CLASS_IMPL(TBudgetManage)

TBudget::TBudget(TComponent* owner) : TUserRecord(owner) {}

TBudgetManage::TBudgetManage(TComponent* owner, const std::string& writerOffice)
    : TUserTable(owner), FStore({writerOffice, OsUserName(), MachineName()})
{
}

bool TBudgetManage::Delete(const TBudget& budget, const TBudgetSql* condition)
{
    try {
        if (condition)
            return FStore.DeleteWhere(DefConnection(), budget.DataYear, *condition);
        return FStore.DeleteWhere(DefConnection(), budget.DataYear, {"budgid = :budgid", {{"budgid", budget.BudgId}}});
    } catch (const Exception&) {
        return false; // no "Def" connection
    }
}
