#pragma once
// A statement of the budget window with its bound values.

#include "platform/db/ADO.h"

#include <string>

struct TBudgetSql {
    std::string Text;     // fixed text, names and dialect expressions only
    TParamValues Params;  // every value
};
