/*
 * Keeps a plug-in library open while it is in use. ShowWindow loads it on demand and calls its
 * entry with the shared context; PlugInReleased later queues the dlclose, because closing at once
 * would unmap code that is still on the call stack. FPending stands for that queued call, and
 * replacing or destroying it cancels the unload.
 */
#include "host/PlugInLoader.h"

#include <QMetaObject>
#include <QObject>

#include <dlfcn.h>

TPlugInLoader::TPlugInLoader(std::string path, TPlugInContext& context)
    : FPath(std::move(path)), FContext(context)
{
    FContext.PlugInManager = this;
}

TPlugInLoader::~TPlugInLoader()
{
    Unload();
}

bool TPlugInLoader::Load(std::string& error)
{
    if (FHandle)
        return true;
    // RTLD_NOW makes unresolved functions fail here with a message instead of at their first call.
    void* handle = dlopen(FPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* message = dlerror();
        error = message ? message : "cannot load " + FPath;
        return false;
    }
    auto entry = reinterpret_cast<TShowPlugInWindowProc>(dlsym(handle, "ShowPlugInWindow"));
    if (!entry) {
        error = FPath + " has no ShowPlugInWindow";
        dlclose(handle);
        return false;
    }
    // Stored only once the entry is found, so Loaded() implies a usable FEntry.
    FHandle = handle;
    FEntry = entry;
    return true;
}

int TPlugInLoader::ShowWindow(const std::string& className, std::string& error)
{
    if (!Load(error))
        return -1;
    FPending.reset(); // a pending unload would pull the library from under the new window
    return FEntry(className.c_str(), &FContext);
}

void TPlugInLoader::Unload()
{
    FPending.reset();
    CloseLibrary();
}

void TPlugInLoader::CloseLibrary()
{
    if (!FHandle)
        return;
    FEntry = nullptr;
    dlclose(FHandle);
    FHandle = nullptr;
}

void TPlugInLoader::PlugInReleased(uint32_t plugInId)
{
    ++FReleaseCount;
    FReleasedId = plugInId;
    // Several releases before the event loop runs share one queued unload.
    if (FPending)
        return;
    FPending = std::make_unique<QObject>();
    QMetaObject::invokeMethod(
        FPending.get(),
        [this] {
            FPending.release()->deleteLater(); // not deleted while it delivers this call
            CloseLibrary();
        },
        Qt::QueuedConnection);
}

HRESULT TPlugInLoader::QueryInterface(const TGUID& iid, void** obj)
{
    if (iid == IInterface::IID) {
        *obj = static_cast<IInterface*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}
