/*
 * Takes a call from the host, publishes the host's context in module-wide pointers and lets the
 * window manager find or create the window. The manager calls back into the functions here to show
 * the window and, once its last reference is gone, to tell the host's plug-in manager. Attach has
 * to run before the first call, so that the module's own application and screen are saved before
 * they are replaced.
 */
#include "plugin/PlugInEntry.h"

#include "plugin/PlugInState.h"
#include "plugin/untShareResRefManager.h"
#include "plugin/wnBase.h"

#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

#include <string>

TPlugInContext* PlugInContext = nullptr;
TPubVariables* PubVariables = nullptr;
TPlugInRecord* PlugInRecord = nullptr;
TApplication* OwnApplication = nullptr;
TScreen* OwnScreen = nullptr;

namespace {

DECLARE_EXCEPTION(TExceptPlugInEntry, Exception);

const char* const SNoContext = "插件上下文为空！";

// What the host's text slots are reset to; lives as long as the module.
const char EmptyText[] = "";

void BeforeCreate(TResRefManager*, const std::string&, bool&) {}

void AfterCreate(TResRefManager*, TObject* object)
{
    // TfrmBase is tested before the general form class, which would match it as well and ignore
    // ShowModally. ShowModal returns only when the window closes, so the host's call waits here
    // until then.
    if (auto* window = As<TfrmBase>(object)) {
        if (window->ShowModally)
            window->ShowModal();
        else
            window->Show();
    } else if (auto* form = As<TCustomForm>(object)) {
        form->Show();
    }
}

void ShowExisting(TResRefManager*, TObject* object)
{
    if (auto* form = As<TCustomForm>(object))
        form->Show();
}

void Released(TResRefManager*)
{
    if (PlugInContext && PlugInContext->PlugInManager)
        PlugInContext->PlugInManager->PlugInReleased(PlugInContext->PlugInRecord->PlugInId);
}

} // namespace

int32_t PLUGIN_CALL ShowPlugInWindow(const char* className, TPlugInContext* context)
{
    try {
        if (!context)
            throw TExceptPlugInEntry(SNoContext);
        PlugInContext = context;
        PubVariables = context->PubVariables;
        context->PlugInRecord->Text1 = EmptyText;
        context->PlugInRecord->Text2 = EmptyText;
        context->PlugInRecord->Text3 = EmptyText;
        PlugInRecord = context->PlugInRecord;
        Application = context->Application;
        Screen = context->Screen;
        ResRefManager->OnBeforeCreate = BeforeCreate;
        ResRefManager->OnAfterCreate = AfterCreate;
        ResRefManager->OnShowExisting = ShowExisting;
        ResRefManager->OnReleased = Released;
        // A null name becomes an empty one, since std::string cannot be built from null. GetResRef
        // passes its own exceptions to HandleException, so 0 means that the request was handed
        // over, not that a window is open.
        ResRefManager->GetResRef(className ? className : "", true);
        return 0;
    } catch (...) {
        // Nothing may be thrown across the C interface. For a null context, Application is still
        // the one from start-up or an earlier call.
        if (Application)
            Application->HandleException(nullptr);
        return 1;
    }
}

void DllHandler(int reason)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        OwnApplication = Application;
        OwnScreen = Screen;
        break;
    case DLL_PROCESS_DETACH:
        Application = OwnApplication;
        Screen = OwnScreen;
        break;
    default:
        break;
    }
}
