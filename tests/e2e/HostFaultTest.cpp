// The host refuses what it cannot use and says why: a settings file that is
// not a settings file, a database file that is not there or cannot be
// written, a server that never answers.
#include "host/HostOptions.h"
#include "tests/e2e/HostProcess.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One settings file that must be refused, with the message expected for it. The parser test runs
// over the table of these in this process, while the later tests start the real host and read its
// exit code and error output.
struct TJunkSettings {
    const char* Name;
    // A std::string and not a C string, because the contents may include NUL bytes.
    std::string Bytes;
    const char* Error; // the end of the message
};

std::string RandomBytes()
{
    std::mt19937 random(20250101);
    std::string bytes(4096, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// The NUL entry passes its length, or the string would end at the NUL. An octal escape takes at
// most three digits, so "\0001" is a NUL followed by '1': 7 bytes for the first line, 7 for
// "Unit=32", then NUL, '1' and the line feed make 17. The last entry shows that blank lines count,
// since its bad line is the third.
const TJunkSettings JunkSettings[] = {
    {"RandomBytes", RandomBytes(), "line 1 is not text in UTF-8 or GB18030"},
    {"NulInALine", std::string("[Host]\nUnit=32\0001\n", 17), "line 2 is not text in UTF-8 or GB18030"},
    {"BadGb18030", "[Host]\n; \xd4\xa4\xcb\xe3\nOffice=\x80\x80\n", "line 3 is not text in UTF-8 or GB18030"},
    {"CutMultibyteEnd", "[Host]\nOffice=06\xd4", "line 2 is not text in UTF-8 or GB18030"},
    {"Words", "[Host]\nUnit=320001\njust some words\n", "line 3 is neither a section, a key nor a comment"},
    {"OpenSection", "[Host\nUnit=320001\n", "line 1 is neither a section, a key nor a comment"},
    {"EmptySection", "[ ]\n", "line 1 is neither a section, a key nor a comment"},
    {"NoKey", "[Host]\n\n  = 320001\n", "line 3 is neither a section, a key nor a comment"},
};

// Unattended: the run ends at the first failure.
QStringList Unattended(QStringList arguments, const QTemporaryDir& dir)
{
    // The list is taken by value, so the caller's arguments stay unchanged while these are
    // appended.
    return arguments << QStringLiteral("--open") << QStringLiteral("TbfrmBudgetConfirm") << QStringLiteral("--screenshot")
                     << dir.filePath(QStringLiteral("shot.png"));
}

std::string WriteFile(const QTemporaryDir& dir, const std::string& bytes)
{
    // The name is the same on each call, so a second file in the same folder replaces the first.
    const std::string path = dir.filePath(QStringLiteral("host.ini")).toStdString();
    // Binary mode keeps CRLF and NUL bytes as given. The unnamed stream is closed at the end of
    // the statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

} // namespace

// Takes one JunkSettings entry per test and calls the parser directly, without starting a host.
class JunkSettingsFile : public testing::TestWithParam<TJunkSettings> {};

TEST_P(JunkSettingsFile, IsRefusedWithItsLineNumber)
{
    QTemporaryDir dir;
    const std::string path = WriteFile(dir, GetParam().Bytes);
    THostOptions options;
    std::string error;
    EXPECT_FALSE(ParseHostOptions({"--settings", path}, dir.path().toStdString(), options, error));
    // The whole message is compared, so the path and the line number must both be right.
    EXPECT_EQ(error, "settings file " + path + ": " + GetParam().Error);
}

// The names become part of the test names, so each must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Files, JunkSettingsFile, testing::ValuesIn(JunkSettings),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SettingsFileText, CommentsCrlfBomAndGb18030AreText)
{
    QTemporaryDir dir;
    // Between them these cover a byte order mark, CRLF line ends, blanks around the equals sign,
    // indentation and a last line without a line feed. Only acceptance is tested, not the values
    // read.
    const std::string files[] = {
        "\xEF\xBB\xBF# comment\r\n[Host]\r\nUnit=320001\r\n; other\r\n\r\nOffice = 06\r\n",
        "[Host]\n; \xd4\xa4\xcb\xe3\xd6\xb8\xb1\xea\nOffice=06\n", // GB18030 comment
        "Unit=1\n[Host]\n\tYear = 2024 \n[SysParam]", // a key before any section is ignored
    };
    for (const std::string& bytes : files) {
        THostOptions options;
        std::string error;
        EXPECT_TRUE(ParseHostOptions({"--settings", WriteFile(dir, bytes)}, dir.path().toStdString(), options, error))
            << error;
    }
}

// As every settings or option error, before anything starts (exit code 2).
TEST(SettingsFileText, TheHostStopsWithTheMessage)
{
    QTemporaryDir dir;
    const std::string path = WriteFile(dir, RandomBytes());
    THostRun run = RunHost(Unattended({QStringLiteral("--settings"), QString::fromStdString(path)}, dir));
    // Bad settings give 2, while the database faults further down give 1, so a caller can tell
    // them apart.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Errors.find("settings file " + path + ": line 1 is not text in UTF-8 or GB18030"),
              std::string::npos)
        << run.Errors;
}

TEST(HostTimeLimits, FromTheSettingsFileAndTheOptions)
{
    QTemporaryDir dir;
    const std::string path = WriteFile(dir, "[Host]\nConnectTimeout=7\nLockTimeout=2\nCommandTimeout=60\n");
    THostOptions options;
    std::string error;
    // LockTimeout is given twice, 2 in the file and 0 as an option. The option wins, and the other
    // two limits still come from the file.
    ASSERT_TRUE(ParseHostOptions({"--settings", path, "--lock-timeout", "0"}, dir.path().toStdString(), options, error))
        << error;
    EXPECT_EQ(options.TimeLimits.ConnectSeconds, 7);
    // Zero is a value in its own right: it neither falls back to the file's 2 nor to the default
    // 5.
    EXPECT_EQ(options.TimeLimits.LockSeconds, 0);
    EXPECT_EQ(options.TimeLimits.CommandSeconds, 60);

    // A fresh object, because the one above already carries the parsed limits.
    THostOptions defaults;
    EXPECT_EQ(defaults.TimeLimits.ConnectSeconds, 15);
    EXPECT_EQ(defaults.TimeLimits.LockSeconds, 5);
    EXPECT_FALSE(ParseHostOptions({"--connect-timeout", "-1"}, dir.path().toStdString(), options, error));
    EXPECT_EQ(error, "not a number of seconds for --connect-timeout: -1");
    // The number must fill the whole value; "5s" is refused rather than read as 5.
    EXPECT_FALSE(ParseHostOptions({"--settings", WriteFile(dir, "[Host]\nLockTimeout=5s\n")},
                                  dir.path().toStdString(), options, error));
    EXPECT_EQ(error, "settings file: [Host] LockTimeout is not a number of seconds: 5s");
}

namespace {

QString SqliteDb(const std::filesystem::path& file)
{
    return QString::fromStdString("Provider=SQLite;Data Source=" + file.string());
}

// Makes a path read-only for the test: by its mode, or as root (whom modes do
// not stop) by the immutable attribute. Without either, RunAs is the user
// nobody, whom the mode does stop.
class TReadOnly {
public:
    explicit TReadOnly(std::filesystem::path path) : FPath(std::move(path))
    {
        // The path goes through a shell in single quotes, so it must not contain one itself.
        // chattr fails where the file system has no such attribute; its complaint is dropped and
        // the mode is used instead.
        if (geteuid() == 0 && std::system(("chattr +i '" + FPath.string() + "' 2>/dev/null").c_str()) == 0) {
            FImmutable = true;
            return;
        }
        // Only the write bits are removed, so the path can still be read and entered.
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        // As root this point is reached only after chattr failed.
        if (geteuid() == 0)
            RunAs = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")};
    }
    // Write access has to return before the test's QTemporaryDir is destroyed, or the folder could
    // not be removed. The block around each object sees to that.
    ~TReadOnly()
    {
        if (FImmutable)
            std::system(("chattr -i '" + FPath.string() + "'").c_str());
        else
            std::filesystem::permissions(FPath, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
    // Words to put before the host's command line; empty when the host can run as the current
    // user. The "--" ends runuser's own options.
    QStringList RunAs;

private:
    std::filesystem::path FPath;
    // Remembers which of the two ways was taken, so that the destructor undoes the same one.
    bool FImmutable = false;
};

THostRun RunHostAs(const QStringList& runAs, const QStringList& arguments)
{
    if (runAs.isEmpty())
        return RunHost(arguments);
    // The first word becomes the program, and the rest go ahead of the host's path and its
    // arguments.
    return RunProgram(runAs.first(), runAs.mid(1) << QStringLiteral(BUDGET_HOST) << arguments);
}

} // namespace

TEST(HostDatabaseFile, AFileThatIsNotThereIsNotMade)
{
    QTemporaryDir dir;
    // The folder is missing as well as the file, so the last check can show that neither was
    // created.
    const std::filesystem::path file = dir.filePath(QStringLiteral("nope/x.db")).toStdString();
    THostRun run = RunHost(Unattended({QStringLiteral("--db"), SqliteDb(file)}, dir));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Errors.find("数据库文件不存在：" + file.string()), std::string::npos) << run.Errors;
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

TEST(HostDatabaseFile, AReadOnlyFileOrFolderIsRefusedAndSaysWhich)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path file = folder / "budget.db";
    // The unnamed stream creates the file and closes it at once. SQLite accepts a file of zero
    // bytes as a database, so only the missing write access can be the complaint.
    std::ofstream(file.string()); // an empty database
    using std::filesystem::perms;
    // QTemporaryDir makes a folder for its owner alone. Others need read and enter rights here in
    // case the host runs as nobody.
    std::filesystem::permissions(folder, perms::owner_all | perms::group_read | perms::group_exec |
                                             perms::others_read | perms::others_exec);
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write | perms::group_read |
                                           perms::group_write | perms::others_read | perms::others_write);
    {
        // Lives only in this block, so the file is released before the folder is made read-only.
        TReadOnly readOnly(file);
        THostRun run = RunHostAs(readOnly.RunAs, Unattended({QStringLiteral("--db"), SqliteDb(file)}, dir));
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Errors.find("数据库文件只读，无法写入：" + file.string()), std::string::npos) << run.Errors;
    }
    {
        // The folder matters even though the database is a single file, because SQLite creates its
        // journal beside it.
        TReadOnly readOnly(folder);
        THostRun run = RunHostAs(readOnly.RunAs, Unattended({QStringLiteral("--db"), SqliteDb(file)}, dir));
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Errors.find("数据库文件所在的文件夹只读，无法写入：" + folder.string()), std::string::npos)
            << run.Errors;
    }
    // Both refused runs must leave the file at zero bytes, without even a database header.
    EXPECT_EQ(std::filesystem::file_size(file), 0u); // nothing written
}

TEST(HostConnectTimeLimit, AServerThatNeverAnswersEndsTheStartWithAMessage)
{
    // The kernel accepts the connection; nobody ever answers it.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one; a fixed port could clash with
    // another process.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    // Reads back the port chosen by bind, which the connection string needs. It is in network byte
    // order, hence ntohs below.
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const QString db = QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=b;"
                                      "User ID=u;Password=p")
                           .arg(ntohs(address.sin_port));
    // A steady clock, so setting the system time during the run can't distort the measurement.
    const auto start = std::chrono::steady_clock::now();
    QTemporaryDir dir;
    // The limit of 2 differs from the default of 15, so the number in the message proves that the
    // option was used.
    THostRun run = RunHost(Unattended({QStringLiteral("--db"), db, QStringLiteral("--connect-timeout"), QStringLiteral("2")}, dir));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The listener stays open until the host has ended. Closed earlier, it would make the
    // connection fail at once instead of running into the time limit.
    close(listener);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Errors.find("the connection timed out"), std::string::npos) << run.Errors;
    // The option's limit was the one applied; the bound only guards against a hang.
    EXPECT_NE(run.Errors.find("connect time limit of 2 s"), std::string::npos) << run.Errors;
    EXPECT_LT(seconds, 60.0);
}
