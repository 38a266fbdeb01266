/*
 * Runs throwaway PostgreSQL clusters for tests by shelling out to a script. A constructor goes
 * through Create, which makes a fresh folder and returns the script's output, and the port and
 * connection string are parsed from that text. Later calls go through Run, which finds the same
 * cluster again by its folder, so FDir must not change during the object's life.
 */
#include "tests/support/ServerControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <unistd.h>

namespace {
const std::string Script = PG_CLUSTER_SCRIPT;
std::atomic<int> Clusters{0};

// The value of an "export NAME='value'" or "export NAME=value" line of the script's output.
std::string Exported(const std::string& text, const std::string& name)
{
    // The "=" right after the name keeps BUDGET_TEST_PG from matching a BUDGET_TEST_PG_PORT line.
    std::smatch match;
    if (std::regex_search(text, match, std::regex("export " + name + "='?([^'\n]*)'?\n")))
        return match[1];
    return {};
}
} // namespace

std::string TOwnPostgres::Create(const std::string& command, const std::string& primary)
{
    // Process id plus counter keeps folders apart across parallel processes and within one:
    // process 4242 gets budget-own-pg-4242-1, then -2.
    FDir = std::filesystem::temp_directory_path() /
           ("budget-own-pg-" + std::to_string(getpid()) + "-" + std::to_string(++Clusters));
    // Process ids recur, so a folder left by an earlier run may have this name.
    std::filesystem::remove_all(FDir);
    std::filesystem::create_directories(FDir);
    std::filesystem::permissions(FDir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
    const std::string line = Script + " " + command + " " + (FDir / "cluster").string() + (primary.empty() ? "" : " " + primary);
    FILE* out = popen((line + " 2>&1").c_str(), "r");
    if (!out)
        return {};
    std::string text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, out))
        text += buffer;
    // pclose waits for the script and yields its exit status; stderr was merged into text, so the
    // failure message shows it.
    if (pclose(out) != 0) {
        ADD_FAILURE() << "pg-cluster " << command << " failed:\n" << text;
        return {};
    }
    return text;
}

TOwnPostgres::TOwnPostgres()
{
    const std::string text = Create("start");
    FConnectionString = Exported(text, "BUDGET_TEST_PG");
    const std::string port = Exported(text, "BUDGET_TEST_PG_PORT");
    FPort = port.empty() ? 0 : std::stoi(port);
}

TOwnPostgres::TOwnPostgres(TStandbyOf standby)
{
    const std::string text = Create("standby", (standby.Primary.FDir / "cluster").string());
    const std::string port = Exported(text, "BUDGET_TEST_PG_STANDBY_PORT");
    if (port.empty())
        return;
    FPort = std::stoi(port);
    // Only the port differs from the primary's string: ";Port=5433;" becomes ";Port=5434;".
    FConnectionString = std::regex_replace(standby.Primary.FConnectionString, std::regex(";Port=[0-9]+;"),
                                           ";Port=" + port + ";");
}

TOwnPostgres::~TOwnPostgres()
{
    // The server must stop before its files are deleted.
    Run("stop");
    std::filesystem::remove_all(FDir);
}

void TOwnPostgres::Stop()
{
    EXPECT_TRUE(Run("pause"));
}

void TOwnPostgres::Start()
{
    EXPECT_TRUE(Run("resume"));
}

void TOwnPostgres::Promote()
{
    EXPECT_TRUE(Run("promote"));
}

bool TOwnPostgres::Run(const std::string& command) const
{
    return std::system((Script + " " + command + " " + (FDir / "cluster").string()).c_str()) == 0;
}
