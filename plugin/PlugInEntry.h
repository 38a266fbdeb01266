#pragma once
// The plug-in's entry point and library notification handler.

#include "plugin/HostContext.h"

#include <cstdint>

#if defined(_WIN32)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

// Installs the host's context, application and screen and the window
// manager's callbacks, then opens or shows the window of the class. Every
// error goes to the installed application's HandleException; the result is
// then 1 (also for a null context, refused before anything is stored).
extern "C" PLUGIN_EXPORT int32_t PLUGIN_CALL ShowPlugInWindow(const char* className, TPlugInContext* context);

enum : int {
    DLL_PROCESS_DETACH = 0,
    DLL_PROCESS_ATTACH = 1,
    DLL_THREAD_ATTACH = 2,
    DLL_THREAD_DETACH = 3,
};

// Attach saves the module's own application and screen objects, detach puts them back.
void DllHandler(int reason);
