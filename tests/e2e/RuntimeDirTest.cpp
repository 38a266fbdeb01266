// The private runtime folder the host makes for Qt when the session has none.
#include "host/RuntimeDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(PrivateRuntimeDir, MadeOnlyWhenMissingPrivateAndRemovedAgain)
{
    const char* original = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = original ? original : "";
    unsetenv("XDG_RUNTIME_DIR");
    std::string made;
    {
        TPrivateRuntimeDir dir;
        made = dir.Path();
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), made);
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
        {
            TPrivateRuntimeDir inner; // one is set now: nothing to do
            EXPECT_EQ(inner.Path(), "");
        }
        EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), made);
        std::ofstream(fs::path(made) / "socket") << "x";
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), nullptr);
    if (original)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

} // namespace
