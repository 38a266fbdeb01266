/*
 * Picks the demo database path by testing whether the program folder can be written to, and
 * creates that path's parent folder only in a separate call, so a caller can report the choice
 * before the disk changes.
 */
#include "host/DataFolders.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string UserFolder(QStandardPaths::StandardLocation location)
{
    return QDir(QStandardPaths::writableLocation(location)).filePath(HostFolderName).toStdString();
}

} // namespace

THostDataFolders HostDataFolders(const std::string& exeDir)
{
    THostDataFolders folders;
    // A folder that does not exist also fails this test, so the database then goes to the user's
    // data folder.
    folders.ProgramFolderWritable = access(exeDir.c_str(), W_OK) == 0;
    const std::string dataFolder =
        folders.ProgramFolderWritable ? exeDir : UserFolder(QStandardPaths::GenericDataLocation);
    folders.DemoDatabase = (std::filesystem::path(dataFolder) / "budget-demo.db").string();
    folders.Settings = UserFolder(QStandardPaths::GenericConfigLocation);
    return folders;
}

bool MakeDemoDatabaseFolder(const THostDataFolders& folders, std::string& error)
{
    const std::filesystem::path folder = std::filesystem::path(folders.DemoDatabase).parent_path();
    std::error_code failure;
    if (std::filesystem::is_directory(folder, failure))
        return true;
    // The parents (~/.local/share) get the usual mode, the program's own folder is private.
    std::filesystem::create_directories(folder.parent_path(), failure);
    // Passing 0700 to mkdir means the folder never exists with wider permissions. EEXIST counts as
    // success because another process may create it after the check above.
    if (!failure && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        failure = std::error_code(errno, std::generic_category());
    if (!failure)
        return true;
    error = "cannot create the folder " + folder.string() + ": " + failure.message();
    return false;
}
