/*
 * Wires the application, screen, frame, database manager, context records and plug-in loader
 * together, then takes them down in an order that respects who points at whom. PrepareDatabase
 * settles the connection string and opens "Def"; it belongs before the first OpenWindow, since
 * windows expect that connection to be open. Window requests from the frame's menu and from
 * callers both end in OpenWindow, which hands the class name to the loader.
 */
#include "host/Host.h"

#include "host/DataFolders.h"
#include "host/HostFrame.h"

#include "data/untDbManager.h"
#include "demo/DemoDatabase.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"

#include <filesystem>

namespace {

const char* const HostEmptyText = "";

std::string PlugInBeside(const std::string& exeDir)
{
    return (std::filesystem::path(exeDir) / "libBudgetConfirm.so").string();
}

} // namespace

THost::THost(const THostOptions& options, const std::string& exePath, std::unique_ptr<IPresenter> presenter)
    : FOptions(options), FExeDir(std::filesystem::path(exePath).parent_path().string())
{
    FApp = Create<TApplication>(nullptr);
    FApp->SetExeName(exePath);
    FApp->SetTitle("预算管理系统");
    FApp->SetPresenter(std::move(presenter));
    FScreen = Create<TScreen>(nullptr);
    Application = FApp;
    Screen = FScreen;

    FFrame = Create<THostFrame>(FApp, FScreen->DesktopRect());
    FApp->SetMainForm(FFrame);
    FScreen->SetWorkAreaFrame(FFrame); // windows centre themselves inside the frame
    // The lambda captures this; the destructor frees the frame through FApp, so the callback is
    // gone before the host is.
    FFrame->OnOpenWindow = [this](const std::string& className) { OpenWindow(className); };

    FDbManager = Create<TDbManager>(nullptr);
    FRecords = std::make_unique<THostRecords>(FOptions, FDbManager);

    FPlugInRecord.PlugInId = 1;
    FPlugInRecord.Text1 = FPlugInRecord.Text2 = FPlugInRecord.Text3 = HostEmptyText;
    // The context holds plain pointers into FRecords and this object, so both must outlive the
    // loader.
    FContext.PubVariables = &FRecords->PubVariables;
    FContext.PlugInRecord = &FPlugInRecord;
    FContext.Application = FApp;
    FContext.Screen = FScreen;
    FLoader = std::make_unique<TPlugInLoader>(
        FOptions.PlugInPath.empty() ? PlugInBeside(FExeDir) : FOptions.PlugInPath, FContext);
}

THost::~THost()
{
    TObject::Free(FApp); // the plug-in's windows go while its code is still loaded
    // The loader goes before FRecords because its context points into them, and the records go
    // before the manager they were built with.
    FLoader.reset();
    FRecords.reset();
    TObject::Free(FDbManager);
    TObject::Free(FScreen);
    Application = nullptr;
    Screen = nullptr;
}

bool THost::PrepareDatabase(std::string& error)
{
    // A connection string from the options skips the whole demo branch, so no folder or file is
    // created for it.
    std::string connection = FOptions.ConnectionString;
    if (connection.empty()) {
        const THostDataFolders folders = HostDataFolders(FExeDir);
        const std::string& path = folders.DemoDatabase;
        if (!folders.ProgramFolderWritable)
            Log(TLogLevel::Info, "the program's folder " + FExeDir + " is read-only: the demo database is " + path +
                                     ", the settings are in " + folders.Settings);
        if (!MakeDemoDatabaseFolder(folders, error))
            return false;
        QString message;
        if (!EnsureDemoDatabase(QString::fromStdString(path), &message)) {
            error = "cannot create the demo database " + path + ": " + message.toStdString();
            return false;
        }
        // Doubling each quote keeps the path inside its quoted value: /a"b becomes Data
        // Source="/a""b".
        std::string quoted;
        for (char c : path)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        connection = "Provider=SQLite;Data Source=\"" + quoted + "\"";
    }
    FDbManager->ConnectionString = connection;
    TADOConnection::SetDefaultTimeLimits(FOptions.TimeLimits);
    // A host's main connection is open before any window asks for it.
    try {
        FDbManager->GetConnection("Def")->Open();
    } catch (const Exception& e) {
        error = "cannot open the database: " + e.Message();
        return false;
    }
    return true;
}

int THost::OpenWindow(const std::string& className)
{
    std::string error;
    int result = FLoader->ShowWindow(className, error);
    // Only a negative result is shown as a load failure; the caller receives the result unchanged
    // either way.
    if (result < 0)
        FApp->ShowException(Exception("cannot load the plug-in: " + error));
    return result;
}
