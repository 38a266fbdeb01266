/*
 * Builds one parameterised delete on BusiBudget, limited to the budget's year in both its forms,
 * and runs it through ExecDefSql.
 */
#include "forms/gunBudget.h"

#include "data/untDataBase.h"

T_CLASS_IMPL(TBudget)
T_CLASS_IMPL(TBudgetManage)

TBudget::TBudget(TComponent* owner) : TUserRecord(owner) {}

TBudgetManage::TBudgetManage(TComponent* owner) : TUserTable(owner) {}

bool TBudgetManage::Delete(const TBudget& budget, const TBudgetSql* condition)
{
    TParamValues params = {{"datayear", budget.DataYear}};
    if (!condition) {
        params.push_back({"budgid", budget.BudgId});
        return ExecDefSql("delete from BusiBudget where datayear = :datayear and budgid = :budgid", params);
    }
    params.insert(params.end(), condition->Params.begin(), condition->Params.end());
    // AND binds tighter than OR, so without the parentheses a condition with an OR would reach
    // other years.
    return ExecDefSql("delete from BusiBudget where datayear = :datayear and (" + condition->Text + ")", params);
}
