// Main file of the BudgetConfirm plug-in library.
#include "plugin/ModuleLifetime.h"

namespace {

struct TLibrary {
    TLibrary() { StartModule(nullptr); }
    ~TLibrary() { StopModule(); }
};

const TLibrary Library;

} // namespace
