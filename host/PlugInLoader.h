#pragma once
// Loads the plug-in library with the dynamic loader, calls its entry and
// unloads it once the plug-in says that its last window has gone.

#include "plugin/HostContext.h"

#include <cstdint>
#include <memory>
#include <string>

class QObject;

class TPlugInLoader final : public IPlugInManager {
public:
    // context must outlive the loader; its PlugInManager is set to the loader.
    TPlugInLoader(std::string path, TPlugInContext& context);
    // Unloads the library when it is still loaded.
    ~TPlugInLoader();
    TPlugInLoader(const TPlugInLoader&) = delete;
    TPlugInLoader& operator=(const TPlugInLoader&) = delete;

    bool Loaded() const { return FHandle != nullptr; }
    // Loads the library when needed; false with the loader's message in error.
    bool Load(std::string& error);
    // The entry of the loaded library, or nullptr.
    TShowPlugInWindowProc Entry() const { return FEntry; }
    // Loads when needed and calls the entry; its result, or -1 when it could not be loaded.
    int ShowWindow(const std::string& className, std::string& error);
    void Unload();

    // How often the plug-in reported its release, and the id it reported last.
    int ReleaseCount() const { return FReleaseCount; }
    uint32_t ReleasedId() const { return FReleasedId; }

    // IPlugInManager: schedules the unload for when the event loop next runs,
    // after the plug-in's call into the host has returned.
    void PlugInReleased(uint32_t plugInId) override;
    // The loader's lifetime is the host's: references are not counted.
    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override { return 1; }
    int32_t _Release() override { return 1; }

private:
    void CloseLibrary();

    std::string FPath;
    TPlugInContext& FContext;
    void* FHandle = nullptr;
    TShowPlugInWindowProc FEntry = nullptr;
    int FReleaseCount = 0;
    uint32_t FReleasedId = 0;
    // Context of the scheduled unload, so that it is dropped with the loader.
    std::unique_ptr<QObject> FPending;
};
