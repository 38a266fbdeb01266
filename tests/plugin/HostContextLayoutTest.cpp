// The host records keep their 32-bit offsets: the header's static_asserts
// hold when it is compiled for a 32-bit target.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

TEST(HostContextLayoutTest, CompilesFor32Bit)
{
    const std::string source = testing::TempDir() + "host_context_m32.cpp";
    {
        std::ofstream out(source);
        out << "#include \"plugin/HostContext.h\"\n"
               "static_assert(sizeof(void*) == 4, \"not a 32-bit compile\");\n";
    }
    const std::string command = std::string(CXX_COMPILER) + " -m32 -std=c++20 -fsyntax-only -I'" +
                                SOURCE_DIR + "' '" + source + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << command << "\n" << output;
    std::remove(source.c_str());
}
