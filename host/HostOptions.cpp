#include "host/HostOptions.h"

#include "host/Script.h"

#include "platform/core/IniFile.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <memory>

namespace {

bool ParseYear(const std::string& text, int& year)
{
    const char* end = text.data() + text.size();
    auto [rest, code] = std::from_chars(text.data(), end, year);
    return code == std::errc() && rest == end;
}

void ReadSettingsFile(const std::string& path, THostOptions& o)
{
    std::unique_ptr<TIniFile, TFree> ini(Create<TIniFile>(path));
    o.UnitCode = ini->ReadString("Host", "Unit", o.UnitCode);
    o.DeptClass = ini->ReadString("Host", "DeptClass", o.DeptClass);
    o.Office = ini->ReadString("Host", "Office", o.Office);
    o.Year = ini->ReadInteger("Host", "Year", o.Year);
    o.ConnectionString = ini->ReadString("Host", "Db", o.ConnectionString);
    o.PlugInPath = ini->ReadString("Host", "PlugIn", o.PlugInPath);
    THostSystemParameters& p = o.SysParam;
    p.AskBeforeDelete = ini->ReadString("SysParam", "AskBeforeDelete", p.AskBeforeDelete);
    p.DefaultBudgetType = ini->ReadInteger("SysParam", "DefaultBudgetType", p.DefaultBudgetType);
    p.ReportDeleted = ini->ReadString("SysParam", "ReportDeleted", p.ReportDeleted);
    p.HeadUnitSwitch = ini->ReadString("SysParam", "HeadUnitSwitch", p.HeadUnitSwitch);
    p.OfficeMode = ini->ReadString("SysParam", "OfficeMode", p.OfficeMode);
    p.OwnOfficeRule = ini->ReadInteger("SysParam", "OwnOfficeRule", p.OwnOfficeRule);
}

} // namespace

std::string HostUsage()
{
    return "Usage: budget-host [options]\n"
           "  --unit CODE        current unit code\n"
           "  --deptclass CLASS  department class of the unit\n"
           "  --office CODE      the user's office code\n"
           "  --year YEAR        fiscal year\n"
           "  --db CONNSTR       ADO connection string of the \"Def\" database\n"
           "                     (default: the embedded SQLite demo database)\n"
           "  --settings FILE    settings file (default: budget-host.ini beside the program)\n"
           "  --plugin PATH      plug-in library (default: beside the program)\n"
           "  --open CLASS       open the window of this class at start\n"
           "  --screenshot FILE  save the frame as PNG once the window is open, then quit\n"
           "  --script FILE      replay the steps of FILE without a display (offscreen), then\n"
           "                     quit: exit code 0 when every step passed, 1 at the first\n"
           "                     failing step (its line and the reason on stderr)\n"
           "  --help             show this text\n"
           "Options override the settings file, which overrides the defaults: unit 320001,\n"
           "department class 1, office 06, year 2025.\n"
           "\n" + ScriptStepsUsage();
}

bool ParseHostOptions(const std::vector<std::string>& args, const std::string& exeDir,
                      THostOptions& options, std::string& error)
{
    static const char* const valued[] = {"--unit", "--deptclass", "--office", "--year", "--db",
                                         "--settings", "--plugin", "--open", "--screenshot", "--script"};
    std::map<std::string, std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {
            options.Help = true;
            continue;
        }
        bool known = false;
        for (const char* name : valued)
            known = known || arg == name;
        if (!known) {
            error = "unknown option: " + arg;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = "missing value for " + arg;
            return false;
        }
        given[arg] = args[++i];
    }

    std::string settings = given.count("--settings") ? given["--settings"] : "";
    if (settings.empty()) {
        std::filesystem::path beside = std::filesystem::path(exeDir) / "budget-host.ini";
        if (std::filesystem::exists(beside))
            settings = beside.string();
    } else if (!std::filesystem::exists(settings)) {
        error = "settings file not found: " + settings;
        return false;
    }
    options.SettingsFile = settings;
    if (!settings.empty())
        ReadSettingsFile(settings, options);

    for (const auto& [name, value] : given) {
        if (name == "--unit") options.UnitCode = value;
        else if (name == "--deptclass") options.DeptClass = value;
        else if (name == "--office") options.Office = value;
        else if (name == "--db") options.ConnectionString = value;
        else if (name == "--plugin") options.PlugInPath = value;
        else if (name == "--open") options.OpenClass = value;
        else if (name == "--screenshot") options.ScreenshotFile = value;
        else if (name == "--script") options.ScriptFile = value;
        else if (name == "--year" && !ParseYear(value, options.Year)) {
            error = "not a year: " + value;
            return false;
        }
    }
    if (!options.ScriptFile.empty() && !options.ScreenshotFile.empty()) {
        error = "--script and --screenshot do not go together (use the screenshot step)";
        return false;
    }
    return true;
}
