/*
 * Brings the module's globals up and takes them down again. The application and screen objects
 * come first and go last, because the handler saves and restores those two pointers and later
 * steps may use them.
 */
#include "plugin/ModuleLifetime.h"

#include "plugin/PlugInEntry.h"
#include "plugin/untClassRegist.h"
#include "plugin/untShareResRefManager.h"

#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

namespace {
// The library notification handler installed at start-up.
void (*DllProc)(int reason) = nullptr;
} // namespace

void StartModule(void (*registerWindows)())
{
    Application = Create<TApplication>(nullptr);
    Screen = Create<TScreen>(nullptr);
    InitializeClassRegist();
    InitializeShareResRefManager();
    if (registerWindows)
        registerWindows();
    DllProc = DllHandler;
    DllProc(DLL_PROCESS_ATTACH);
}

void StopModule()
{
    // Must run before the frees below: a host call may have replaced Application and Screen, and
    // detach puts the module's own objects back.
    if (DllProc)
        DllProc(DLL_PROCESS_DETACH);
    DllProc = nullptr;
    FinalizeShareResRefManager();
    FinalizeClassRegist();
    TObject::Free(Screen);
    TObject::Free(Application);
    Screen = nullptr;
    Application = nullptr;
}
