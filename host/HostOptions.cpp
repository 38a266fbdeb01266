/*
 * Fills THostOptions by layering the settings file and then the command line over the defaults.
 * ParseHostOptions first gathers the arguments into a map, because the settings file has to be
 * located and read before the other options may override it. ReadSettingsFile checks the file's
 * text and access before taking any value from it. Every failure returns false with a message in
 * error, and by then some options may already have been changed, so a caller should not use them
 * after a failure.
 */
#include "host/HostOptions.h"

#include "host/Script.h"
#include "host/SettingsAccess.h"
#include "host/SettingsText.h"

#include "platform/core/IniFile.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

// The whole text must be consumed, so "2025x", " 5", "+5" and an empty text are all refused. A
// refused text can still change number: "2025x" stores 2025 before the check on rest fails.
bool ParseNumber(const std::string& text, int& number)
{
    const char* end = text.data() + text.size();
    auto [rest, code] = std::from_chars(text.data(), end, number);
    return code == std::errc() && rest == end;
}

// An integer key; absent or empty keeps value. False with error for any other text.
bool ReadNumber(TIniFile& ini, const std::string& section, const std::string& key, int& value,
                std::string& error)
{
    const std::string text = ini.ReadString(section, key, "");
    if (text.empty() || ParseNumber(text, value))
        return true;
    error = "settings file: [" + section + "] " + key + " is not a whole number: " + text;
    return false;
}

// A time limit: whole seconds, none below 0.
bool IsSeconds(const std::string& text, int& seconds)
{
    // Parsing into a local leaves seconds untouched when the text is refused, as with "-5" or
    // "10s".
    int value = 0;
    if (!ParseNumber(text, value) || value < 0)
        return false;
    seconds = value;
    return true;
}

bool ReadSeconds(TIniFile& ini, const std::string& key, int& seconds, std::string& error)
{
    const std::string text = ini.ReadString("Host", key, "");
    // An empty key keeps the current limit, whereas an empty value on the command line goes
    // straight to IsSeconds and is refused.
    if (text.empty() || IsSeconds(text, seconds))
        return true;
    error = "settings file: [Host] " + key + " is not a number of seconds: " + text;
    return false;
}

// Both bounds are inclusive and serve the file's Year as well as --year, so the two sources accept
// the same range.
constexpr int FirstYear = 1900;
constexpr int LastYear = 9999;

bool IsYear(int year)
{
    return year >= FirstYear && year <= LastYear;
}

// A number read from the file must lie in [low, high]; otherwise error names its line.
bool InRange(const TSettingsText& text, const std::string& path, const std::string& section, const std::string& key,
             int value, int low, int high, std::string& error)
{
    // Runs even when the key is absent, in which case it tests the value already held; defaults
    // must therefore lie within the range. Year=1899 fails with "[Host] Year is outside 1900-9999:
    // 1899".
    if (value >= low && value <= high)
        return true;
    error = "settings file " + path + ": line " + std::to_string(text.Line(section, key)) + ": [" + section + "] " +
            key + " is outside " + std::to_string(low) + "-" + std::to_string(high) + ": " + std::to_string(value);
    return false;
}

bool ReadSettingsFile(const std::string& path, THostOptions& o, std::string& error)
{
    // On Linux a directory can be opened as a stream without an error, hence the separate test for
    // a regular file.
    std::ifstream file(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path) || !file.good()) {
        error = "cannot read the settings file " + path;
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TSettingsText text;
    if (!CheckSettingsText(bytes, text, error)) {
        // The checker's message arrives in error and is wrapped here with the path; the access
        // check below receives the path itself, so its message is passed on as it is.
        error = "settings file " + path + ": " + error;
        return false;
    }
    if (!CheckSettingsAccess(path, text, error))
        return false;
    // TIniFile is given the path, not the bytes checked above. It is created only after both
    // checks have passed, so a refused file changes no option.
    std::unique_ptr<TIniFile, TFree> ini(Create<TIniFile>(path));
    // Passing the current value as the default lets an absent key keep what the option already
    // held.
    o.UnitCode = ini->ReadString("Host", "Unit", o.UnitCode);
    o.DeptClass = ini->ReadString("Host", "DeptClass", o.DeptClass);
    o.Office = ini->ReadString("Host", "Office", o.Office);
    o.ConnectionString = ini->ReadString("Host", "Db", o.ConnectionString);
    o.PlugInPath = ini->ReadString("Host", "PlugIn", o.PlugInPath);
    o.LogFile = ini->ReadString("Host", "Log", o.LogFile);
    THostSystemParameters& p = o.SysParam;
    p.AskBeforeDelete = ini->ReadString("SysParam", "AskBeforeDelete", p.AskBeforeDelete);
    p.ReportDeleted = ini->ReadString("SysParam", "ReportDeleted", p.ReportDeleted);
    p.HeadUnitSwitch = ini->ReadString("SysParam", "HeadUnitSwitch", p.HeadUnitSwitch);
    p.OfficeMode = ini->ReadString("SysParam", "OfficeMode", p.OfficeMode);
    TTimeLimits& limits = o.TimeLimits;
    // The chain stops at the first failure, so error describes that one. Each InRange must follow
    // its ReadNumber, because it tests the value just stored. OwnOfficeRule has no range check:
    // any whole number that fits an int is taken.
    return ReadNumber(*ini, "Host", "Year", o.Year, error) &&
           InRange(text, path, "Host", "Year", o.Year, FirstYear, LastYear, error) &&
           ReadSeconds(*ini, "ConnectTimeout", limits.ConnectSeconds, error) &&
           ReadSeconds(*ini, "LockTimeout", limits.LockSeconds, error) &&
           ReadSeconds(*ini, "CommandTimeout", limits.CommandSeconds, error) &&
           ReadNumber(*ini, "SysParam", "DefaultBudgetType", p.DefaultBudgetType, error) &&
           InRange(text, path, "SysParam", "DefaultBudgetType", p.DefaultBudgetType, 0, 2, error) &&
           ReadNumber(*ini, "SysParam", "OwnOfficeRule", p.OwnOfficeRule, error);
}

} // namespace

std::string HostUsage()
{
    // The defaults named at the end of this text repeat the initialisers in THostOptions, and the
    // option list repeats the names in ParseHostOptions; a change to either has to be made here
    // too.
    return "Usage: budget-host [options]\n"
           "  --unit CODE        current unit code\n"
           "  --deptclass CLASS  department class of the unit\n"
           "  --office CODE      the user's office code\n"
           "  --year YEAR        fiscal year\n"
           "  --db CONNSTR       ADO connection string of the \"Def\" database\n"
           "                     (default: the embedded SQLite demo database, budget-demo.db\n"
           "                     beside the program or, when the program's folder is\n"
           "                     read-only, in $XDG_DATA_HOME/budget-host, else in\n"
           "                     ~/.local/share/budget-host)\n"
           "  --settings FILE    settings file (default: budget-host.ini beside the program)\n"
           "  --plugin PATH      plug-in library (default: beside the program)\n"
           "  --open CLASS       open the window of this class at start\n"
           "  --screenshot FILE  save the frame as PNG once the window is open, then quit\n"
           "  --script FILE      replay the steps of FILE without a display (offscreen), then\n"
           "                     quit: exit code 0 when every step passed, 1 at the first\n"
           "                     failing step (its line and the reason on stderr)\n"
           "  --log FILE         append the diagnostics log to FILE: every error the window\n"
           "                     does not show (a failed statement with its SQL, values and\n"
           "                     the database's error and code), Qt's messages; passwords\n"
           "                     never appear; the settings file's [Host] Log=FILE does the\n"
           "                     same (default: warnings and errors on stderr)\n"
           "  --connect-timeout S  seconds to connect to the database server (default 15)\n"
           "  --lock-timeout S     seconds a statement waits for a lock that another\n"
           "                       connection holds (default 5)\n"
           "  --command-timeout S  seconds a statement may run (default 0: no limit);\n"
           "                       the settings file's [Host] ConnectTimeout=, LockTimeout=\n"
           "                       and CommandTimeout= do the same; a connection string's\n"
           "                       Connect Timeout, Lock Timeout and Command Timeout win\n"
           "  --help             show this text\n"
           "Options override the settings file, which overrides the defaults: unit 320001,\n"
           "department class 1, office 06, year 2025.\n"
           "\n" + ScriptStepsUsage();
}

bool ParseHostOptions(const std::vector<std::string>& args, const std::string& exeDir,
                      THostOptions& options, std::string& error)
{
    // Each name here takes exactly one value. A new name also needs a branch in the loop over
    // given, or its value is accepted and then ignored; --settings is the exception, being used
    // before that loop.
    static const char* const valued[] = {"--unit", "--deptclass", "--office", "--year", "--db",
                                         "--settings", "--plugin", "--open", "--screenshot", "--script",
                                         "--log", "--connect-timeout", "--lock-timeout", "--command-timeout"};
    // Keyed by option name, so when an option is repeated the last value wins.
    std::map<std::string, std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {
            // Parsing goes on after --help, so a later unknown option or missing value still makes
            // the call fail.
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
        // The next argument is taken as the value whatever it looks like: "--unit --help" sets the
        // unit code to "--help" and does not ask for help.
        given[arg] = args[++i];
    }

    // An empty --settings value counts as not given and falls back to the file beside the program.
    // That file may be missing without an error, while a named one may not.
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
    // Must come before the loop below, which overwrites what the file set: with Year=2024 in the
    // file and --year 2026, the result is 2026.
    if (!settings.empty() && !ReadSettingsFile(settings, options, error))
        return false;

    // The map yields names in sorted order, not in the order typed. With both --year x and
    // --lock-timeout y, the error is about --lock-timeout.
    for (const auto& [name, value] : given) {
        if (name == "--unit") options.UnitCode = value;
        else if (name == "--deptclass") options.DeptClass = value;
        else if (name == "--office") options.Office = value;
        else if (name == "--db") options.ConnectionString = value;
        else if (name == "--plugin") options.PlugInPath = value;
        else if (name == "--open") options.OpenClass = value;
        else if (name == "--screenshot") options.ScreenshotFile = value;
        else if (name == "--script") options.ScriptFile = value;
        else if (name == "--log") options.LogFile = value;
        else if (name == "--year" && (!ParseNumber(value, options.Year) || !IsYear(options.Year))) {
            // The condition does the storing: a good year is written to options.Year by
            // ParseNumber and then fails the remaining tests. "20x" arrives here from ParseNumber,
            // 1899 from IsYear.
            error = "not a year: " + value;
            return false;
        } else if ((name == "--connect-timeout" && !IsSeconds(value, options.TimeLimits.ConnectSeconds)) ||
                   (name == "--lock-timeout" && !IsSeconds(value, options.TimeLimits.LockSeconds)) ||
                   (name == "--command-timeout" && !IsSeconds(value, options.TimeLimits.CommandSeconds))) {
            // As with the year, IsSeconds stores an accepted value while the condition is
            // evaluated. 0 is accepted; "-1", "5s" and an empty value end up here.
            error = "not a number of seconds for " + name + ": " + value;
            return false;
        }
    }
    // ReadSettingsFile sets neither option, so this conflict can only come from the command line.
    if (!options.ScriptFile.empty() && !options.ScreenshotFile.empty()) {
        error = "--script and --screenshot do not go together (use the screenshot step)";
        return false;
    }
    return true;
}
