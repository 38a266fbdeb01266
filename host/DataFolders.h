#pragma once
// Where the host keeps what it writes for its user. A program folder the user
// may write to (a build, a copy of one's own) keeps the demo database beside
// the program; an installed, read-only one leaves it to the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share) in a folder named after the program.
// Settings always go to the user's configuration folder ($XDG_CONFIG_HOME,
// else ~/.config).

#include <string>

// The folder named after the program inside the user's data and configuration folders.
inline constexpr const char* HostFolderName = "budget-host";

struct THostDataFolders {
    bool ProgramFolderWritable = false;
    std::string DemoDatabase; // the demo database file
    std::string Settings;     // the host's own folder of user settings
};

// The folders for a program in exeDir. Looks only: nothing is created.
THostDataFolders HostDataFolders(const std::string& exeDir);

// Creates the folder that will hold the demo database when missing (mode
// 0700 for a new folder). False with the reason in error.
bool MakeDemoDatabaseFolder(const THostDataFolders& folders, std::string& error);
