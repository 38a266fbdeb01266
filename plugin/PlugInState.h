#pragma once
// Module-wide state set by the plug-in entry at every call.

#include "plugin/HostContext.h"

extern TPlugInContext* PlugInContext;
extern TPubVariables* PubVariables;
extern TPlugInRecord* PlugInRecord;
