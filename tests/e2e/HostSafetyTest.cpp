// What the host keeps from others and from itself, through the real program:
// settings files whose access rights do not fit what they hold, settings out
// of range, the log file's mode and the passwords hidden in it, core dumps,
// and a file size limit.
#include "tests/e2e/HostScriptFixture.h"
#include "tests/support/FileText.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const char* const ConfirmFirstRow = "open TbfrmBudgetConfirm\n"
                                    "click rbtnDetail\n"
                                    "tick 0\n"
                                    "click tbtnConfirm\n"
                                    "close\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.toLocal8Bit().constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

struct TGuardedSettings {
    const char* Name;
    const char* Text;  // %DB% stands for the database's connection string
    mode_t Mode;
    const char* Error; // %F stands for the file; empty: accepted
};

const TGuardedSettings GuardedSettings[] = {
    {"PasswordReadableByAll", "[Host]\nDb=%DB%;Password=s3cret\n", 0644,
     "the settings file %F holds a password (Password=) and is readable by others than its owner (mode 0644); "
     "make it readable by its owner only (chmod 600)"},
    {"PwdReadableByGroup", "[Host]\nDb=%DB%;PWD = s3cret\n", 0640,
     "the settings file %F holds a password (Password=) and is readable by others than its owner (mode 0640); "
     "make it readable by its owner only (chmod 600)"},
    {"PasswordForTheOwnerOnly", "[Host]\nDb=%DB%;Password=s3cret\n", 0600, ""},
    {"PasswordInACommentOnly", "# no Password= here\n[Host]\nDb=%DB%\n", 0644, ""},
    {"PlugInWritableByGroup", "[Host]\nDb=%DB%\nPlugIn=" BUDGET_PLUGIN "\n", 0664,
     "the settings file %F names the plug-in to load (PlugIn=) and is writable by others than its owner (mode 0664); "
     "make it writable by its owner only (chmod go-w)"},
    {"PlugInWritableByAll", "[Host]\nDb=%DB%\nPlugIn=" BUDGET_PLUGIN "\n", 0646,
     "the settings file %F names the plug-in to load (PlugIn=) and is writable by others than its owner (mode 0646); "
     "make it writable by its owner only (chmod go-w)"},
    {"PlugInReadableByAll", "[Host]\nDb=%DB%\nPlugIn=" BUDGET_PLUGIN "\n", 0644, ""},
    {"DefaultBudgetTypeOutOfRange", "[Host]\nDb=%DB%\n[SysParam]\nDefaultBudgetType=7\n", 0644,
     "settings file %F: line 4: [SysParam] DefaultBudgetType is outside 0-2: 7"},
    {"NegativeBudgetType", "[SysParam]\nDefaultBudgetType=-1\n[Host]\nDb=%DB%\n", 0644,
     "settings file %F: line 2: [SysParam] DefaultBudgetType is outside 0-2: -1"},
    {"YearBelowRange", "[Host]\nDb=%DB%\nYear=-1\n", 0644, "settings file %F: line 3: [Host] Year is outside 1900-9999: -1"},
    {"YearAboveRange", "[Host]\nYear=10000\nDb=%DB%\n", 0644,
     "settings file %F: line 2: [Host] Year is outside 1900-9999: 10000"},
    {"InRange", "[Host]\nDb=%DB%\nYear=2025\n[SysParam]\nDefaultBudgetType=1\n", 0644, ""},
    {"DuplicateKey", "[Host]\nDb=%DB%\nOffice=06\n[SysParam]\nReportDeleted=1\n[host]\noffice=07\n", 0644,
     "settings file %F: line 7 repeats the key office of [host] (first on line 3)"},
    {"DuplicateSectionOtherKeys", "[Host]\nDb=%DB%\n[SysParam]\nReportDeleted=1\n[Host]\nOffice=06\n", 0644, ""},
};

class HostSettingsGuardTest : public THostScriptTest, public testing::WithParamInterface<TGuardedSettings> {};

// A refused file stops the host before it touches the database, with one
// line naming the file; an accepted one lets the confirm write.
TEST_P(HostSettingsGuardTest, RefusedWithTheFileAndItsModeOrLine)
{
    const TGuardedSettings& c = GetParam();
    const QString settings = PathOf("host.ini");
    const std::string text = Replaced(c.Text, "%DB%", DbString().toStdString());
    std::ofstream(settings.toStdString(), std::ios::binary) << text;
    ASSERT_EQ(chmod(settings.toLocal8Bit().constData(), c.Mode), 0);
    const int confirmed = CountWithStatus("1");

    const THostRun run = Run(ConfirmFirstRow, {QStringLiteral("--settings"), settings});
    const std::string error = Replaced(c.Error, "%F", settings.toStdString());
    if (error.empty()) {
        EXPECT_EQ(run.ExitCode, 0) << run.Errors;
        EXPECT_EQ(run.Errors, "");
        EXPECT_EQ(CountWithStatus("1"), confirmed + 1);
    } else {
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Errors.substr(0, run.Errors.find('\n') + 1), "budget-host: " + error + "\n");
        EXPECT_EQ(CountWithStatus("1"), confirmed);
    }
    EXPECT_EQ(ReadText(settings), text);
    EXPECT_EQ(ModeOf(settings), c.Mode);
}

INSTANTIATE_TEST_SUITE_P(Files, HostSettingsGuardTest, testing::ValuesIn(GuardedSettings),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TMaskCase {
    const char* Name;
    const char* Password;
    const char* Raised; // the trigger's message
    const char* Logged; // as the log has it
};

const TMaskCase MaskCases[] = {
    {"LongPassword", "s3cret", "s3cret held, not s3crets or as3cret, 's3cret' Password=s3cret;",
     "*** held, not s3crets or as3cret, '***' Password=***;"},
    {"ShortPasswordOnlyAsAValue", "p", "port p pp 'p' Password=p; pwd = p",
     "port p pp 'p' Password=***; pwd = ***"},
};

class HostLogSecretsTest : public THostScriptTest, public testing::WithParamInterface<TMaskCase> {};

// The log file is made for its owner only, and a password in it is hidden
// where it stands as a value and nowhere else.
TEST_P(HostLogSecretsTest, LogFileIsPrivateAndHidesThePasswordAsAValue)
{
    const TMaskCase& c = GetParam();
    ASSERT_EQ(Run("open TbfrmBudgetConfirm\nclick rbtnDetail\nwrite-grid before.tsv\n").ExitCode, 0);
    const std::string listed = ReadText(PathOf("before.tsv"));
    const std::string written = TsvField(listed, 1, 1);
    const std::string refused = TsvField(listed, 2, 1);
    Sql(QStringLiteral("create trigger budget_hold before update on BusiBudget when old.budgid = %1 "
                       "begin select raise(abort, '%2'); end")
            .arg(QString::fromStdString(refused), QString::fromUtf8(c.Raised).replace(QLatin1Char('\''), QStringLiteral("''"))));

    const QString log = PathOf("host.log");
    const THostRun run = Run("open TbfrmBudgetConfirm\n"
                             "click rbtnDetail\n"
                             "tick 0\n"
                             "tick 1\n"
                             "click tbtnConfirm\n"
                             "expect-message 已保存1条，未保存1条。\n"
                             "close\n",
                             {QStringLiteral("--log"), log, QStringLiteral("--db"),
                              DbString() + QStringLiteral(";Password=") + QString::fromUtf8(c.Password)});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(Status(written), "1");
    EXPECT_EQ(Status(refused), "0");
    EXPECT_EQ(ModeOf(log), 0600u);
    const std::string text = ReadText(log);
    EXPECT_NE(text.find(c.Logged), std::string::npos) << text;
    EXPECT_EQ(text.find(c.Raised), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Passwords, HostLogSecretsTest, testing::ValuesIn(MaskCases),
                         [](const auto& info) { return std::string(info.param.Name); });

using HostProcessGuardTest = THostScriptTest;

// The host runs with a core file limit of 0, which it may not raise again;
// aborted while it works, it leaves no core file behind, although the limit
// it was started with allowed one.
TEST_F(HostProcessGuardTest, NoCoreDump)
{
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &before), 0);
    rlimit allowed = before;
    allowed.rlim_cur = before.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &allowed), 0);
    std::ofstream(PathOf("script.txt").toStdString()) << "open TbfrmBudgetConfirm\nwait-file " +
                                                             PathOf("never").toStdString() + "\n";
    QProcess host;
    host.setProgram(QStringLiteral(BUDGET_HOST));
    host.setWorkingDirectory(FDir.path());
    host.setArguments({QStringLiteral("--db"), DbString(), QStringLiteral("--plugin"), QStringLiteral(BUDGET_PLUGIN),
                       QStringLiteral("--script"), PathOf("script.txt")});
    host.start();
    setrlimit(RLIMIT_CORE, &before);
    ASSERT_TRUE(host.waitForStarted());
    const std::string limits = "/proc/" + std::to_string(host.processId()) + "/limits";
    std::string line;
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired() && line.find(" 0 ") == std::string::npos;) {
        QThread::msleep(20);
        std::ifstream file(limits);
        for (std::getline(file, line); file && line.rfind("Max core file size", 0) != 0;)
            std::getline(file, line);
    }
    EXPECT_NE(line.find("Max core file size        0                    0 "), std::string::npos) << line;
    kill(static_cast<pid_t>(host.processId()), SIGABRT);
    ASSERT_TRUE(host.waitForFinished(10000));
    EXPECT_EQ(host.exitStatus(), QProcess::CrashExit);
    for (const auto& entry : std::filesystem::directory_iterator(FDir.path().toStdString()))
        EXPECT_EQ(entry.path().filename().string().rfind("core", 0), std::string::npos) << entry.path();
}

// Whether the host's log has the box that says rows were not saved.
bool ToldNothingSaved(const std::string& log)
{
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" WARNING ") != std::string::npos && line.find("未保存") != std::string::npos)
            return true;
    return false;
}

// Under a file size limit smaller than the write needs, the confirm fails as
// a write error instead of killing the host: it lives on, says nothing was
// saved, and no row is written.
TEST_F(HostProcessGuardTest, FileSizeLimitIsAWriteError)
{
    const int confirmed = CountWithStatus("1");
    const THostRun run = Run("open TbfrmBudgetConfirm\n"
                             "choose rgpShowEid 显示全部单位\n"
                             "select-node top\n"
                             "click rbtnDetail\n"
                             "click pmuAll\n"
                             "click tbtnConfirm\n"
                             "expect-message *\n"
                             "close\n",
                             {QStringLiteral("--log"), PathOf("host.log"), QStringLiteral("--db"), DbString()},
                             {QStringLiteral("prlimit"), QStringLiteral("--fsize=65536"), QStringLiteral("--")});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(CountWithStatus("1"), confirmed);
    const std::string log = ReadText(PathOf("host.log"));
    EXPECT_TRUE(ToldNothingSaved(log)) << log;
    EXPECT_NE(log.find("未保存任何数据。"), std::string::npos) << log;
}

// A statement past --command-timeout on SQLite is interrupted: the confirm
// whose update a trigger keeps busy ends unsaved and says so.
TEST_F(HostProcessGuardTest, CommandTimeoutInterruptsASqliteStatement)
{
    Sql(QStringLiteral("create trigger slow_update before update on BusiBudget begin "
                       "select count(*) from BusiBudget a, BusiBudget b, BusiBudget c, BusiBudget d; end"));
    const int confirmed = CountWithStatus("1");
    const THostRun run = Run(ConfirmFirstRow, {QStringLiteral("--command-timeout"), QStringLiteral("1"),
                                               QStringLiteral("--log"), PathOf("host.log")});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(CountWithStatus("1"), confirmed);
    const std::string log = ReadText(PathOf("host.log"));
    EXPECT_TRUE(ToldNothingSaved(log)) << log;
    EXPECT_NE(log.find("interrupted"), std::string::npos) << log;
}

} // namespace
