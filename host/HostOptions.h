#pragma once
// The host's settings: defaults, then a settings file, then the command line.
//
// Settings file (UTF-8 or GB18030 text; '#' or ';' starts a comment line):
//   [Host]
//   Unit=320001            current unit code (unit record item 0)
//   DeptClass=1            department class (unit record item 4)
//   Office=06              the user's office code (user record item 7)
//   Year=2025              fiscal year (1900-9999)
//   Db=Provider=SQLite;Data Source=/path/budget-demo.db
//   PlugIn=/path/libBudgetConfirm.so
//   Log=/path/budget-host.log   diagnostics log (default: warnings and errors on stderr)
//   ConnectTimeout=15      seconds to connect to the database server
//   LockTimeout=5          seconds a statement waits for a lock held by another user
//   CommandTimeout=0       seconds a statement may run (0: no limit)
//                          (a connection string's Connect/Lock/Command Timeout wins)
//   [SysParam]
//   AskBeforeDelete=1  DefaultBudgetType=1 (0-2)  ReportDeleted=1
//   HeadUnitSwitch=0   OfficeMode=0         OwnOfficeRule=0
// Without --settings, budget-host.ini beside the executable is read when present.
// A file that is not text in UTF-8 or GB18030, has a line that is neither a
// section, a key nor a comment, a key twice in a section, or a year or
// DefaultBudgetType out of range, is refused with the line's number. A file
// holding a password (Password= or PWD=, as in Db=) must be readable by its
// owner only, and one naming PlugIn= writable by its owner only; otherwise it
// is refused with its name and mode.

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
// DefaultBudgetType, OwnOfficeRule, a time limit) that is not one, a year
// outside 1900-9999, or
// --script together with --screenshot.
// exeDir is where budget-host.ini is looked for.
bool ParseHostOptions(const std::vector<std::string>& args, const std::string& exeDir,
                      THostOptions& options, std::string& error);
