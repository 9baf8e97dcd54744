// The Linux program's start-up without a display: one clear line and a failing status, no abort.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace
{

TEST(StartUp, WithoutADisplayItSaysSoInOneLineAndFails)
{
    const std::string program = std::string(PUX_TOOLS_DIR) + "/../../pux-gui";
    if (std::FILE *exists = std::fopen(program.c_str(), "rb"))
        std::fclose(exists);
    else
        GTEST_SKIP() << "pux-gui is not built";
    // No display named at all, and one named that nothing answers on.
    for (const char *environment : {"-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
                                    "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4711"}) {
        SCOPED_TRACE(environment);
        const std::string command =
            std::string("env ") + environment + " '" + program + "' some.tex 2>&1";
        std::FILE *output = popen(command.c_str(), "r");
        ASSERT_NE(output, nullptr);
        std::string said;
        char chunk[256];
        while (size_t n = std::fread(chunk, 1, sizeof chunk, output))
            said.append(chunk, n);
        const int status = pclose(output);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(said.find("display"), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
}

}  // namespace

#endif
