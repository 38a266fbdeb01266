#include "tests/support/ServerControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
const std::string Script = PG_CLUSTER_SCRIPT;
}

TOwnPostgres::TOwnPostgres()
{
    FDir = std::filesystem::temp_directory_path() / ("budget-own-pg-" + std::to_string(getpid()));
    std::filesystem::remove_all(FDir);
    std::filesystem::create_directories(FDir);
    std::filesystem::permissions(FDir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
    FILE* out = popen((Script + " start " + (FDir / "cluster").string() + " 2>&1").c_str(), "r");
    if (!out)
        return;
    std::string text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, out))
        text += buffer;
    if (pclose(out) != 0) {
        ADD_FAILURE() << "the PostgreSQL cluster did not start:\n" << text;
        return;
    }
    const std::string key = "export BUDGET_TEST_PG='";
    size_t at = text.find(key);
    if (at != std::string::npos)
        FConnectionString = text.substr(at + key.size(), text.find('\'', at + key.size()) - at - key.size());
}

TOwnPostgres::~TOwnPostgres()
{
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

bool TOwnPostgres::Run(const std::string& command) const
{
    return std::system((Script + " " + command + " " + (FDir / "cluster").string()).c_str()) == 0;
}
