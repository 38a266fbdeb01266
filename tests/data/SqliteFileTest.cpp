// A SQLite file is opened for reading and writing, never made, and a file
// that cannot be written is refused before anything is read.
#include "tests/data/DbTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// Returns the message of a failed open, or "" when the file opened. The connection is local and
// gone on return, so a test can change the file or its mode between two calls.
std::string OpenError(const std::filesystem::path& file)
{
    TADOConnection connection(nullptr);
    connection.SetConnectionString("Provider=SQLite;Data Source=" + file.string());
    try {
        connection.Open();
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(connection.Connected());
        return e.Message();
    }
    return "";
}

// Makes a file or folder read-only for the test's lifetime: by its mode, or as
// root (whom modes do not stop) by the immutable attribute.
class TReadOnly {
public:
    explicit TReadOnly(std::filesystem::path path) : FPath(std::move(path))
    {
        // Root may write whatever the mode says, so its branch sets the attribute with chattr,
        // which not each file system or container allows. FDone records whether it worked.
        if (geteuid() != 0) {
            std::filesystem::permissions(FPath, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                    std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
            FDone = true;
        } else
            FDone = std::system(("chattr +i '" + FPath.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~TReadOnly()
    {
        // Undoes what the constructor did and nothing when it failed. Without this the temporary
        // folder could not be cleared. Of the three write bits the owner's is given back.
        if (!FDone)
            return;
        if (geteuid() != 0)
            std::filesystem::permissions(FPath, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        else
            std::system(("chattr -i '" + FPath.string() + "'").c_str());
    }
    bool Done() const { return FDone; }

private:
    std::filesystem::path FPath;
    bool FDone;
};

} // namespace

class SqliteFile : public TDbTest {};

TEST_P(SqliteFile, AFileThatIsNotThereIsNotMade)
{
    // The first path lacks the file, the second its folder as well. Both must give the same
    // message and leave nothing behind, not even a write-ahead log beside the missing file.
    for (const auto& file : {Dir / "typo.db", Dir / "nope" / "x.db"}) {
        EXPECT_EQ(OpenError(file), "数据库文件不存在：" + file.string());
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(file.parent_path() / (file.filename().string() + "-wal")));
    }
    EXPECT_FALSE(std::filesystem::exists(Dir / "nope"));
    EXPECT_EQ(OpenError(Dir / "test.db"), ""); // an existing one opens
}

TEST_P(SqliteFile, ANameWithUriCharactersIsTheFileItNames)
{
    // Read as a URI, this name would end at the question mark, ask for read-only mode and have %20
    // decoded to a space. Here it has to be taken literally.
    const std::filesystem::path file = Dir / "a b?mode=ro#%20预算.db";
    // The temporary stream creates the file and closes it at once. SQLite accepts an empty file as
    // an empty database, and opening does not create one, so it must exist first.
    std::ofstream(file.string());
    TADOConnection connection(nullptr);
    connection.SetConnectionString("Provider=SQLite;Data Source=\"" + file.string() + "\"");
    Exec(connection, "CREATE TABLE t (id INTEGER)");
    Exec(connection, "INSERT INTO t VALUES (1)");
    // Closing the last connection moves a write-ahead log into the database and removes the side
    // files. Before that, the size and the count of entries below could be off.
    connection.Close();
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    // A name cut short or decoded would show up as a third entry in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 2); // test.db and the file
}

TEST_P(SqliteFile, AReadOnlyFileOrFolderIsRefusedAndSaysWhich)
{
    const std::filesystem::path file = Dir / "test.db";
    {
        // The guard ends with its block, so the file is writable again when the folder's turn
        // comes and the two refusals cannot be confused.
        TReadOnly readOnly(file);
        if (!readOnly.Done())
            GTEST_SKIP() << "cannot make a file read-only here (chattr +i refused)";
        EXPECT_EQ(OpenError(file), "数据库文件只读，无法写入：" + file.string());
    }
    {
        // The file itself is writable here. SQLite also has to create its journal beside the
        // database, so a read-only folder is enough to prevent writing.
        TReadOnly readOnly(Dir);
        EXPECT_EQ(OpenError(file), "数据库文件所在的文件夹只读，无法写入：" + Dir.string());
    }
    // With both guards gone the same file opens, so the refusals came from the read-only state and
    // left no trace.
    EXPECT_EQ(OpenError(file), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, SqliteFile, testing::Values(TBackend::SQLite), BackendName);
