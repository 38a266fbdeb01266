// The host's settings file and options, and unattended runs that cannot do their job.
#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>

namespace {

// Rows that expect a refusal stop at Error: the test returns before it looks at the values after
// it, so their zeros are never compared. An accepted row must give each number the parser should
// produce, defaults included.
struct TSettingsCase {
    const char* Name;
    const char* Text;  // nullptr: the settings path is a folder
    const char* Error; // empty: accepted, with these values
    int Year = 0;
    int DefaultBudgetType = 0;
    int OwnOfficeRule = 0;
    const char* LogFile = "";
};

// Error texts are matched as a beginning, so the Folder row can stop before the path, which
// differs on every run. The second and third rows set no year, and expect 2025 and budget type 1
// from the options' own defaults.
const TSettingsCase SettingsCases[] = {
    {"Accepted", "[Host]\nYear=2024\n[SysParam]\nDefaultBudgetType=2\nOwnOfficeRule=1\n", "", 2024, 2, 1},
    {"EmptyNumberKeepsTheDefault", "[Host]\nYear=\n", "", 2025, 1, 0},
    {"LogFile", "[Host]\nLog=/var/log/budget-host.log\n", "", 2025, 1, 0, "/var/log/budget-host.log"},
    {"YearNotANumber", "[Host]\nYear=abc\n", "settings file: [Host] Year is not a whole number: abc"},
    {"RuleNotANumber", "[SysParam]\nOwnOfficeRule=1x\n", "settings file: [SysParam] OwnOfficeRule is not a whole number: 1x"},
    {"Folder", nullptr, "cannot read the settings file "},
};

class HostSettingsTest : public testing::TestWithParam<TSettingsCase> {};

TEST_P(HostSettingsTest, FileIsReadOrRefusedWithTheReason)
{
    QTemporaryDir dir;
    std::string path = dir.path().toStdString();
    // Without Text the path stays the temporary folder itself, which exists but cannot be read as
    // a file.
    if (GetParam().Text) {
        path += "/host.ini";
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // closed before the parser opens the file.
        std::ofstream(path) << GetParam().Text;
    }
    THostOptions options;
    std::string error;
    const bool accepted = ParseHostOptions({"--settings", path}, dir.path().toStdString(), options, error);
    const std::string expected = GetParam().Error;
    // A refused file is judged by its message alone; the options are not looked at after a
    // failure.
    if (!expected.empty()) {
        EXPECT_FALSE(accepted);
        EXPECT_EQ(error.substr(0, expected.size()), expected);
        return;
    }
    ASSERT_TRUE(accepted) << error;
    EXPECT_EQ(options.Year, GetParam().Year);
    EXPECT_EQ(options.SysParam.DefaultBudgetType, GetParam().DefaultBudgetType);
    EXPECT_EQ(options.SysParam.OwnOfficeRule, GetParam().OwnOfficeRule);
    EXPECT_EQ(options.LogFile, GetParam().LogFile);
}

// --log comes before --settings here, so a parser that simply let the later source win would end
// with from-settings.log and fail.
TEST(HostOptionsTest, LogOptionOverridesTheSettingsFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("host.ini")).toStdString();
    std::ofstream(path) << "[Host]\nLog=from-settings.log\n";
    THostOptions options;
    std::string error;
    ASSERT_TRUE(ParseHostOptions({"--log", "given.log", "--settings", path}, ".", options, error)) << error;
    EXPECT_EQ(options.LogFile, "given.log");
    EXPECT_FALSE(ParseHostOptions({"--log"}, ".", options, error));
    EXPECT_EQ(error, "missing value for --log");
    EXPECT_NE(HostUsage().find("--log FILE"), std::string::npos);
}

// A log file that cannot be opened stops the host before it starts, with the reason.
TEST(HostOptionsTest, UnopenableLogFileStopsTheHost)
{
    // The folder "none" is never created, so the log file below it cannot be opened.
    QTemporaryDir dir;
    QProcess host;
    host.setProgram(QStringLiteral(BUDGET_HOST));
    host.setArguments({QStringLiteral("--log"), dir.filePath(QStringLiteral("none/host.log")),
                       QStringLiteral("--screenshot"), dir.filePath(QStringLiteral("shot.png"))});
    host.start();
    ASSERT_TRUE(host.waitForFinished(60000));
    // Exit code 2 is for a host stopped by its options; a window that fails to open gives 1, as
    // the unattended runs below expect.
    EXPECT_EQ(host.exitCode(), 2);
    const std::string errors = host.readAllStandardError().toStdString();
    EXPECT_NE(errors.find("budget-host: cannot open the log file " + dir.filePath(QStringLiteral("none/host.log")).toStdString()),
              std::string::npos)
        << errors;
}

// Name becomes the last part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, HostSettingsTest, testing::ValuesIn(SettingsCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --open with --screenshot: a window that does not open fails the run and saves nothing.
TEST(HostUnattendedTest, NoScreenshotWithoutTheWindow)
{
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    const QString sqlite = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("none/x.db"));
    // One run for each way to end without a window: a form name the plug-in does not have, a
    // plug-in file that does not exist, and a database in a folder that does not exist, where
    // SQLite cannot create its file.
    const QStringList runs[] = {
        {QStringLiteral("--plugin"), QStringLiteral(BUDGET_PLUGIN), QStringLiteral("--open"), QStringLiteral("TbfrmNoSuch")},
        {QStringLiteral("--plugin"), dir.filePath(QStringLiteral("missing.so")), QStringLiteral("--open"),
         QStringLiteral("TbfrmBudgetConfirm")},
        {QStringLiteral("--plugin"), QStringLiteral(BUDGET_PLUGIN), QStringLiteral("--db"), sqlite,
         QStringLiteral("--open"), QStringLiteral("TbfrmBudgetConfirm")},
    };
    // The list is copied, so adding the screenshot arguments leaves the table as it is.
    for (QStringList arguments : runs) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        arguments << QStringLiteral("--screenshot") << shot;
        QProcess host;
        host.setProgram(QStringLiteral(BUDGET_HOST));
        host.setArguments(arguments);
        host.start();
        ASSERT_TRUE(host.waitForFinished(60000));
        EXPECT_EQ(host.exitCode(), 1) << host.readAllStandardError().toStdString();
        // All runs share this path, so a picture saved by one of them would also fail those after
        // it.
        EXPECT_FALSE(QFile::exists(shot));
    }
}

} // namespace
