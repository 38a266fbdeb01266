#pragma once
// The host's settings: defaults, then a settings file, then the command line.
//
// Settings file (UTF-8 or GB18030 text; '#' or ';' starts a comment line):
//   [Host]
//   Unit=320001            current unit code (unit record item 0)
//   DeptClass=1            department class (unit record item 4)
//   Office=06              the user's office code (user record item 7)
//   Year=2025              fiscal year
//   Db=Provider=SQLite;Data Source=/path/budget-demo.db
//   PlugIn=/path/libBudgetConfirm.so
//   Log=/path/budget-host.log   diagnostics log (default: warnings and errors on stderr)
//   ConnectTimeout=15      seconds to connect to the database server
//   LockTimeout=5          seconds a statement waits for a lock held by another user
//   CommandTimeout=0       seconds a statement may run (0: no limit)
//                          (a connection string's Connect/Lock/Command Timeout wins)
//   [SysParam]
//   AskBeforeDelete=1  DefaultBudgetType=1  ReportDeleted=1
//   HeadUnitSwitch=0   OfficeMode=0         OwnOfficeRule=0
// Without --settings, budget-host.ini beside the executable is read when present.
// A file that is not text in UTF-8 or GB18030, or has a line that is neither a
// section, a key nor a comment, is refused with the line's number.

#include "platform/db/TimeLimits.h"

#include <string>
#include <vector>

struct THostSystemParameters {
    std::string AskBeforeDelete = "1";
    int DefaultBudgetType = 1;
    std::string ReportDeleted = "1";
    std::string HeadUnitSwitch = "0";
    std::string OfficeMode = "0";
    int OwnOfficeRule = 0;
};

struct THostOptions {
    std::string UnitCode = "320001";
    std::string DeptClass = "1";
    std::string Office = "06";
    int Year = 2025;
    std::string ConnectionString;  // empty: the embedded demo database
    std::string SettingsFile;
    std::string PlugInPath;        // empty: beside the executable
    std::string OpenClass;         // opened at start when set
    std::string ScreenshotFile;    // saved once the window is open, then the host quits
    std::string ScriptFile;        // replayed offscreen, then the host quits
    std::string LogFile;           // the diagnostics log; empty: warnings and errors on stderr
    TTimeLimits TimeLimits;        // of the connections whose string names none
    bool Help = false;
    THostSystemParameters SysParam;
};

// The usage text printed for --help.
std::string HostUsage();

// False with a message in error for an unknown option, a missing value, a
// settings file that cannot be read or is refused, a number (year,
// DefaultBudgetType, OwnOfficeRule, a time limit) that is not one, or
// --script together with --screenshot.
// exeDir is where budget-host.ini is looked for.
bool ParseHostOptions(const std::vector<std::string>& args, const std::string& exeDir,
                      THostOptions& options, std::string& error);
