// How file names are written into command lines for cmd.exe and for /bin/sh.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "name_quoting.h"
#include "pux-gui.h"
#include "support/quoted_names.h"

namespace
{

using support::quoted_name;
using support::quoted_names;

std::string quote(const std::string &name, int interpreter, int size = PUX_TEXT_SIZE)
{
    char out[600];
    int n = pux_quotename(name.c_str(), out, size, interpreter);
    if (n == PUX_QUOTE_UNSAFE)
        return support::refused;
    EXPECT_EQ((size_t)n, std::string(out).size());
    return out;
}

TEST(NameQuoting, HostileNamesForEachInterpreter)
{
    for (const quoted_name &c : quoted_names) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.for_cmd, quote(c.name, PUX_CMD));
        EXPECT_EQ(c.for_sh, quote(c.name, PUX_SH));
    }
}

TEST(NameQuoting, NeverWritesPastTheBufferAndNeverCuts)
{
    const std::string plain(PUX_TEXT_MAX, 'p');
    const std::string blanks = std::string(PUX_TEXT_MAX - 2, 'b') + " x";  // needs quotes
    for (int interpreter : {PUX_CMD, PUX_SH}) {
        SCOPED_TRACE(interpreter == PUX_CMD ? "cmd" : "sh");
        EXPECT_EQ(plain, quote(plain, interpreter, PUX_TEXT_SIZE));
        // One byte short: nothing, not a cut name.
        EXPECT_EQ("", quote(plain, interpreter, PUX_TEXT_SIZE - 1));
        EXPECT_EQ("", quote(blanks, interpreter, PUX_TEXT_SIZE));
        EXPECT_EQ(PUX_TEXT_MAX + 2u, quote(blanks, interpreter, PUX_TEXT_SIZE + 2).size());
        EXPECT_EQ("", quote("", interpreter));
    }
    char guard[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    EXPECT_EQ(0, pux_quotename("a b.tex", guard, 4, PUX_SH));
    EXPECT_EQ(0, guard[0]);
    EXPECT_EQ('#', guard[4]);
}

// What the split command hands the interpreter's own `type`: cmd.exe's reads a `/` as the start
// of a switch, so it gets `\\` there; for /bin/sh a path stays as it is.
TEST(NameQuoting, TypeIsHandedSeparatorsItReadsAsSuch)
{
    const struct {
        const char *path, *for_cmd, *for_sh;
    } cases[] = {
        {"chapters/intro.tex", "chapters\\intro.tex", "chapters/intro.tex"},
        {"d:/a/b.tex", "d:\\a\\b.tex", "d:/a/b.tex"},
        {"C:\\DOCUME~1\\paper.tex", "C:\\DOCUME~1\\paper.tex", "C:\\DOCUME~1\\paper.tex"},
        {"//server/share/a.tex", "\\\\server\\share\\a.tex", "//server/share/a.tex"},
        {"a\\b/c.tex", "a\\b\\c.tex", "a\\b/c.tex"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        char path[PUX_TEXT_SIZE];
        snprintf(path, sizeof path, "%s", c.path);
        pux_typepath(path, PUX_CMD);
        EXPECT_STREQ(c.for_cmd, path);
        snprintf(path, sizeof path, "%s", c.path);
        pux_typepath(path, PUX_SH);
        EXPECT_STREQ(c.for_sh, path);
    }
}

#ifndef _WIN32
// The shell itself is the judge: each quoted name must come back from /bin/sh unchanged.
TEST(NameQuoting, ShellGivesEveryQuotedNameBackUnchanged)
{
    for (const quoted_name &c : quoted_names) {
        SCOPED_TRACE(c.name);
        std::string command = "printf %s " + c.for_sh;
        FILE *shell = popen(command.c_str(), "r");
        ASSERT_NE(nullptr, shell);
        std::string back;
        char chunk[256];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, shell)) > 0)
            back.append(chunk, n);
        EXPECT_EQ(0, pclose(shell));
        std::string expected = c.name[0] == '-' ? "./" + c.name : c.name;
        EXPECT_EQ(expected, back);
    }
}
#endif

}  // namespace
