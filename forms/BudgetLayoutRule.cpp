/*
 * Gives the rule for the detail list, keyed by budgid, or for the summary list, keyed by its six
 * group columns.
 */
#include "forms/BudgetLayoutRule.h"

TLayoutFileRule BudgetLayoutFileRule(bool detail)
{
    if (detail)
        return {"chk", "NumId", {"budgid"}};
    return {"chk", "NumId", {"eid", "mid", "bkid", "ipid", "bid", "iid"}};
}
