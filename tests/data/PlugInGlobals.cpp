// The module-wide host state that the plug-in entry defines; the tests set it.
#include "plugin/PlugInState.h"

TPlugInContext* PlugInContext = nullptr;
TPubVariables* PubVariables = nullptr;
TPlugInRecord* PlugInRecord = nullptr;
