#pragma once
// Values a program keeps for its user between runs: an ini file under the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), read when the
// object is made and written by Save. Sections hold keys with text values.

#include "platform/core/Api.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class PLATFORM_API TUserSettings {
public:
    // fileName: the file's path inside the configuration folder, e.g. "budget-host/budget-host.ini".
    explicit TUserSettings(const std::string& fileName);

    // The full path of the file.
    const std::string& FilePath() const { return FPath; }

    // The value, or nothing when the key is not set.
    std::optional<std::string> Read(const std::string& section, const std::string& key) const;
    // The value as a decimal integer; nothing when unset or not one.
    std::optional<int> ReadInteger(const std::string& section, const std::string& key) const;
    void Write(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    // Forgets every key of the section.
    void EraseSection(const std::string& section);

    // Writes the file (creating its folder) in one replacing step; false when it could not be written.
    bool Save() const;

private:
    std::string FPath;
    std::map<std::string, std::map<std::string, std::string>> FValues;
};

// A comma-separated list of names, and back (names hold no commas).
PLATFORM_API std::string JoinNames(const std::vector<std::string>& names);
PLATFORM_API std::vector<std::string> SplitNames(const std::string& text);
