#pragma once
// Who may read and write a settings file, against what it holds: a password
// only its owner may read, the plug-in to load only its owner or root may
// change.

#include "host/SettingsText.h"

#include <string>

// False with a message naming the file and its mode in error when the file
// holds a password and is readable by its group or others, or names a plug-in
// and is writable by its group or others.
bool CheckSettingsAccess(const std::string& path, const TSettingsText& text, std::string& error);
