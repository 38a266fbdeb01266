// Main file of the BudgetConfirm plug-in library.
#include "plugin/ModuleLifetime.h"

#include "forms/bwnBudgetConfirm.h"

namespace {

struct TLibrary {
    TLibrary() { StartModule(RegisterBudgetConfirm); }
    ~TLibrary() { StopModule(); }
};

const TLibrary Library;

} // namespace
