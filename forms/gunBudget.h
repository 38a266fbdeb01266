#pragma once
// Budget rows of BusiBudget as records, and the operations on the table.

#include "forms/BudgetStore.h"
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

// Operations on BusiBudget, all through its budget store.
class TBudgetManage : public TUserTable {
    T_CLASS(TBudgetManage, TUserTable)
public:
    // Writes as a user of that office.
    TBudgetManage(TComponent* owner, const std::string& writerOffice);

    // Deletes the rows of the budget's fiscal year that meet the condition,
    // or without one the row with the budget's id. True when the statement ran.
    bool Delete(const TBudget& budget, const TBudgetSql* condition = nullptr);

    // The writer of every change of BusiBudget, on the "Def" connection.
    TBudgetStore& Store() { return FStore; }

private:
    TBudgetStore FStore;
};
