/*
 * Provides a runtime folder for as long as the object lives, with FPath as the mark of ownership:
 * it is set only after mkdtemp succeeds, so the destructor leaves a folder named by someone else
 * alone.
 */
#include "host/RuntimeDir.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <unistd.h>

TPrivateRuntimeDir::TPrivateRuntimeDir()
{
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (given && *given)
        return;
    std::error_code unknown;
    std::filesystem::path temp = std::filesystem::temp_directory_path(unknown);
    if (unknown)
        temp = "/tmp";
    std::string pattern = (temp / "budget-host-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) // mode 0700
        return;
    FPath = name.data();
    setenv("XDG_RUNTIME_DIR", FPath.c_str(), 1);
}

TPrivateRuntimeDir::~TPrivateRuntimeDir()
{
    if (FPath.empty())
        return;
    unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}
