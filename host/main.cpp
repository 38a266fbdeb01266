// budget-host: the reference host program of the budget plug-in.
#include "host/ConsolePresenter.h"
#include "host/Host.h"
#include "host/HostFrame.h"
#include "host/HostLog.h"
#include "host/ProcessGuards.h"
#include "host/ProgramIcon.h"
#include "host/RuntimeDir.h"
#include "host/Script.h"
#include "host/ScriptPresenter.h"
#include "host/ScriptRunner.h"

#include "platform/core/Thread.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/Translation.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// A variable that is set but empty still counts as a display, because only an unset one gives
// null.
bool HasDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// On false the reason is already on stderr, so the caller only has to exit. A parse error is
// printed as path:line: message, the same form RunScript uses for a failing step.
bool ReadScript(const std::string& path, std::vector<TScriptStep>& steps)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "budget-host: cannot read the script " << path << "\n";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    TScriptError error;
    if (!ParseScript(text.str(), steps, error)) {
        std::cerr << "budget-host: " << path << ":" << error.Line << ": " << error.Message << "\n";
        return false;
    }
    return true;
}

int RunScript(THost& host, TScriptPresenter& presenter, const std::string& path,
              const std::vector<TScriptStep>& steps)
{
    // The path is made absolute first because a bare name has no parent part. Started in /work,
    // "steps/a.txt" gives /work/steps and "a.txt" gives /work.
    const std::string baseDir = std::filesystem::absolute(path).parent_path().string();
    TScriptRunner runner(host, presenter, baseDir);
    const TScriptResult result = runner.Run(steps);
    if (result.Ok)
        return 0;
    std::cerr << "budget-host: " << path << ":" << result.Line << ": " << result.Source << ": " << result.Message
              << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    GuardHostProcess();
    const TPrivateRuntimeDir runtimeDir; // outlives Qt
    RouteHostDiagnostics();
    std::vector<std::string> args(argv + 1, argv + argc);
    THostOptions options;
    std::string error;
    // Parsed once for the display decision; the settings file is read after Qt knows the program's path.
    bool parsed = ParseHostOptions(args, ".", options, error);
    if (parsed && options.Help) {
        std::cout << HostUsage();
        return 0;
    }
    if (!parsed) {
        std::cerr << "budget-host: " << error << "\n" << HostUsage();
        return 2;
    }
    const bool scripted = !options.ScriptFile.empty();
    std::vector<TScriptStep> steps;
    // A script that does not parse ends the run here, before Qt, the log or the database is
    // touched.
    if (scripted && !ReadScript(options.ScriptFile, steps))
        return 1;
    // A script runs offscreen even where a display exists, a screenshot only where there is none,
    // and a platform the caller has set wins over both. This must come before QApplication is
    // constructed, which is when Qt picks its platform.
    if ((scripted || (!options.ScreenshotFile.empty() && !HasDisplay())) && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // Qt sees no argument of ours: it would take --plugin for one of its own.
    int qtArgc = 1;
    // QApplication keeps references to qtArgc and argv, so both must live as long as it does.
    QApplication qtApp(qtArgc, argv);
    qtApp.setWindowIcon(ProgramIcon());
    const std::string exePath = QCoreApplication::applicationFilePath().toStdString();
    const std::string exeDir = QCoreApplication::applicationDirPath().toStdString();
    // Starting from fresh options keeps values of the first parse, made against ".", from
    // lingering in the second.
    options = THostOptions();
    if (!ParseHostOptions(args, exeDir, options, error) || !StartHostLog(options.LogFile, error)) {
        std::cerr << "budget-host: " << error << "\n";
        return 2;
    }
    LoadToolkitTranslation("zh_CN"); // the window speaks Chinese, so do Qt's dialogs

    const bool unattended = !options.ScreenshotFile.empty();
    std::unique_ptr<IPresenter> presenter;
    TScriptPresenter* scriptPresenter = nullptr;
    if (scripted) {
        auto owned = std::make_unique<TScriptPresenter>();
        // The raw pointer stays usable after the move because the host owns the presenter and
        // lives until main returns. It is null unless scripted, and only the scripted branch
        // dereferences it.
        scriptPresenter = owned.get();
        presenter = std::move(owned);
    } else if (unattended) {
        presenter = std::make_unique<TConsolePresenter>();
    }
    THost host(options, exePath, std::move(presenter)); // owns the presenter
    // Unattended runs stop at the first failure; an interactive frame stays up with the message.
    const bool databaseReady = host.PrepareDatabase(error);
    if (!databaseReady) {
        std::cerr << "budget-host: " << error << "\n";
        if (scripted || unattended)
            return 1;
    }

    host.Frame()->Show();
    // The unattended test comes last so that the window is opened in every kind of run, while a
    // failure ends only an unattended one. The child count catches a call that returns 0 yet
    // leaves no window.
    if (!options.OpenClass.empty() && (host.OpenWindow(options.OpenClass) != 0 || host.Frame()->MDIChildCount() == 0) &&
        unattended) {
        std::cerr << "budget-host: the window " << options.OpenClass << " did not open; no screenshot\n";
        TThread::WaitForAllThreads();
        return 1;
    }
    if (scripted) {
        const int result = RunScript(host, *scriptPresenter, options.ScriptFile, steps);
        TThread::WaitForAllThreads();
        return result;
    }

    int exitCode = databaseReady ? 0 : 1;
    if (unattended) {
        // The timer can fire only once the event loop runs below. Capturing by reference holds
        // because Run returns before these locals go away.
        QTimer::singleShot(500, [&] {
            if (SaveScreenshot(host.Frame(), options.ScreenshotFile)) {
                std::cout << "screenshot saved to " << options.ScreenshotFile << "\n";
            } else {
                std::cerr << "budget-host: cannot save " << options.ScreenshotFile << "\n";
                exitCode = 1;
            }
            // Terminating after a failed save too is what lets an unattended run end by itself.
            host.App()->Terminate();
        });
    }
    host.App()->Run();
    TThread::WaitForAllThreads(); // no worker may outlive the event loop
    return exitCode;
}
