#pragma once
// The checks a settings file passes before it is read: text in UTF-8 or
// GB18030, every line a section, a key or a comment, and no key twice in a
// section; and what the text tells about the file's access rights.

#include <map>
#include <string>
#include <utility>

struct TSettingsText {
    // The line of each key, by section and key name case folded as the reader compares them.
    std::map<std::pair<std::string, std::string>, int> KeyLines;
    bool HoldsPassword = false; // a Password= or PWD= outside comments, also inside a connection string
    bool NamesPlugIn = false;   // a PlugIn= key

    // The line of the key, 0 when the file has none.
    int Line(const std::string& section, const std::string& key) const;
};

// False with the first offending line ("line N ...") in error.
bool CheckSettingsText(const std::string& bytes, TSettingsText& text, std::string& error);
