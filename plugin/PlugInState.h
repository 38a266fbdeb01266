#pragma once
// Module-wide state set by the plug-in entry at every call.

#include "plugin/HostContext.h"

extern TPlugInContext* PlugInContext;
extern TPubVariables* PubVariables;
extern TPlugInRecord* PlugInRecord;

// The module's own application and screen objects, saved at load and put back at unload.
extern TApplication* OwnApplication;
extern TScreen* OwnScreen;
