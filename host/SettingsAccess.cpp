/*
 * Compares the mode bits of the settings file with what its parsed text holds, and refuses a file
 * whose group or others could read a password or change which plug-in is named.
 */
#include "host/SettingsAccess.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

std::string ModeText(mode_t mode)
{
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so a
    // regular file's 0100640 reads 0640.
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

bool CheckSettingsAccess(const std::string& path, const TSettingsText& text, std::string& error)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = "cannot read the settings file " + path;
        return false;
    }
    const std::string mode = " (mode " + ModeText(info.st_mode) + ")";
    if (text.HoldsPassword && (info.st_mode & (S_IRGRP | S_IROTH))) {
        error = "the settings file " + path + " holds a password (Password=) and is readable by others than its owner" +
                mode + "; make it readable by its owner only (chmod 600)";
        return false;
    }
    if (text.NamesPlugIn && (info.st_mode & (S_IWGRP | S_IWOTH))) {
        error = "the settings file " + path + " names the plug-in to load (PlugIn=) and is writable by others than its owner" +
                mode + "; make it writable by its owner only (chmod go-w)";
        return false;
    }
    return true;
}
