#pragma once
// The reference host: its application and screen objects, the MDI frame, the
// database manager with "Def", the records of the plug-in context and the
// plug-in loader. It installs its application and screen as this program's.

#include "host/HostOptions.h"
#include "host/HostRecords.h"
#include "host/PlugInLoader.h"

#include <memory>
#include <string>

class IPresenter;
class TApplication;
class TScreen;
class THostFrame;
class TDbManager;

class THost {
public:
    // exePath names this program; the plug-in is looked for beside it.
    THost(const THostOptions& options, const std::string& exePath, std::unique_ptr<IPresenter> presenter);
    // Frees the windows first, then unloads the plug-in.
    ~THost();
    THost(const THost&) = delete;
    THost& operator=(const THost&) = delete;

    // The "Def" connection string: the option, or the embedded demo database
    // (created when missing) beside the program or, when the program's folder is
    // read-only, in the user's data folder (HostDataFolders), opened. False with a message in error.
    bool PrepareDatabase(std::string& error);
    // Opens the window of the class through the plug-in; a load failure is
    // shown through the application. The entry's result, -1 when not loaded.
    int OpenWindow(const std::string& className);

    TApplication* App() const { return FApp; }
    TScreen* HostScreen() const { return FScreen; }
    THostFrame* Frame() const { return FFrame; }
    TDbManager* DbManager() const { return FDbManager; }
    TPlugInContext& Context() { return FContext; }
    TPlugInRecord& PlugInRecord() { return FPlugInRecord; }
    TPlugInLoader& Loader() { return *FLoader; }

private:
    THostOptions FOptions;
    std::string FExeDir;
    TApplication* FApp;      // owned; owns the frame and every window
    TScreen* FScreen;        // owned
    THostFrame* FFrame;      // owned by FApp
    TDbManager* FDbManager;  // owned
    std::unique_ptr<THostRecords> FRecords;
    TPlugInRecord FPlugInRecord{};
    TPlugInContext FContext{};
    std::unique_ptr<TPlugInLoader> FLoader;
};
