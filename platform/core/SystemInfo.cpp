/*
 * Asks the system for the name of the effective user and for the host name.
 */
#include "platform/core/SystemInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

std::string OsUserName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A result of 0 with found still null means that the user id has no entry.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return {};
}

std::string MachineName()
{
    // The last byte is held back, so the name ends in a zero even when it is cut off.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}
