#pragma once
// Budget rows of BusiBudget as records, and the record API on the table. The
// budget window does not use TBudgetManage::Delete: its writes go through its
// budget store (forms/BudgetStore.h) on the window's connection. Delete stays
// for other callers, as the record API has it: one statement on "Def".

#include "forms/BudgetSql.h"
#include "forms/untUserTable.h"

#include <cstdint>
#include <string>

// One budget row.
class TBudget : public TUserRecord {
    T_CLASS(TBudget, TUserRecord)
public:
    explicit TBudget(TComponent* owner);

    int32_t DataYear = 0;
    std::string BudgId;
    std::string Eid;
    std::string BType = "0";
    std::string DeptClass;
    std::string Status = "0";
    std::string Mid, Bid, Iid, Bkid, Ipid;
    double DueMoney = 0;
    double BudgMoney = 0;
    double BalaMoney = 0;
    double UsedMoney = 0;
};

// The thin record API on BusiBudget; it holds no state.
class TBudgetManage : public TUserTable {
    T_CLASS(TBudgetManage, TUserTable)
public:
    explicit TBudgetManage(TComponent* owner);

    // Deletes the rows of the budget's fiscal year that meet the condition,
    // or without one the row with the budget's id, in one statement with
    // ExecDefSql. True when the statement ran.
    bool Delete(const TBudget& budget, const TBudgetSql* condition = nullptr);
};
