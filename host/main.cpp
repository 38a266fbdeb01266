// budget-host: the reference host program of the budget plug-in.
#include "host/ConsolePresenter.h"
#include "host/Host.h"
#include "host/HostFrame.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screenshot.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <iostream>

namespace {

bool HasDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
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
    if (!options.ScreenshotFile.empty() && !HasDisplay() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication qtApp(argc, argv);
    const std::string exePath = QCoreApplication::applicationFilePath().toStdString();
    const std::string exeDir = QCoreApplication::applicationDirPath().toStdString();
    options = THostOptions();
    if (!ParseHostOptions(args, exeDir, options, error)) {
        std::cerr << "budget-host: " << error << "\n";
        return 2;
    }

    const bool unattended = !options.ScreenshotFile.empty();
    std::unique_ptr<IPresenter> presenter;
    if (unattended)
        presenter = std::make_unique<TConsolePresenter>();
    THost host(options, exePath, std::move(presenter));
    if (!host.PrepareDatabase(error))
        std::cerr << "budget-host: " << error << "\n";

    host.Frame()->Show();
    if (!options.OpenClass.empty())
        host.OpenWindow(options.OpenClass);

    int exitCode = 0;
    if (unattended) {
        QTimer::singleShot(500, [&] {
            if (SaveScreenshot(host.Frame(), options.ScreenshotFile)) {
                std::cout << "screenshot saved to " << options.ScreenshotFile << "\n";
            } else {
                std::cerr << "budget-host: cannot save " << options.ScreenshotFile << "\n";
                exitCode = 1;
            }
            host.App()->Terminate();
        });
    }
    host.App()->Run();
    return exitCode;
}
