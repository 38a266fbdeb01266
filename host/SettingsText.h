#pragma once
// The checks a settings file passes before it is read: text in UTF-8 or
// GB18030, and every line a section, a key or a comment.

#include <string>

// False with the first offending line ("line N ...") in error.
bool CheckSettingsText(const std::string& bytes, std::string& error);
