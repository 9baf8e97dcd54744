// How file names are written into command lines for cmd.exe and for /bin/sh.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "name_quoting.h"

namespace
{

const char *const unsafe = "(refused)";

struct quoting_case {
    std::string name;
    std::string for_cmd;
    std::string for_sh;
};

std::string quote(const std::string &name, int interpreter, int size = 256)
{
    char out[600];
    int n = pux_quotename(name.c_str(), out, size, interpreter);
    if (n == PUX_QUOTE_UNSAFE)
        return unsafe;
    EXPECT_EQ((size_t)n, std::string(out).size());
    return out;
}

const quoting_case hostile_names[] = {
    {"paper.tex", "paper.tex", "paper.tex"},
    {"dir/sub/paper.tex", "dir/sub/paper.tex", "dir/sub/paper.tex"},
    {"C:\\DOCUME~1\\paper.tex", "C:\\DOCUME~1\\paper.tex", "'C:\\DOCUME~1\\paper.tex'"},
    {"/tmp/my docs/a b.tex", "\"/tmp/my docs/a b.tex\"", "'/tmp/my docs/a b.tex'"},
    {"a&b.tex", "\"a&b.tex\"", "'a&b.tex'"},
    {"a|b.tex", "\"a|b.tex\"", "'a|b.tex'"},
    {"x;y.tex", "\"x;y.tex\"", "'x;y.tex'"},
    {"a(b).tex", "\"a(b).tex\"", "'a(b).tex'"},
    {"a^b.tex", "\"a^b.tex\"", "'a^b.tex'"},
    {"a,b=c.tex", "\"a,b=c.tex\"", "a,b=c.tex"},
    {"a<b>.tex", "\"a<b>.tex\"", "'a<b>.tex'"},
    {"$(touch canary).tex", "\"$(touch canary).tex\"", "'$(touch canary).tex'"},
    {"a`id`b.tex", "\"a`id`b.tex\"", "'a`id`b.tex'"},
    {"a'b.tex", "\"a'b.tex\"", "'a'\\''b.tex'"},
    {"it's a 'b'.tex", "\"it's a 'b'.tex\"", "'it'\\''s a '\\''b'\\''.tex'"},
    {"~/paper.tex", "~/paper.tex", "'~/paper.tex'"},
    {"100%.tex", unsafe, "100%.tex"},
    {"%PATH%.tex", unsafe, "%PATH%.tex"},
    {"a!b.tex", unsafe, "'a!b.tex'"},
    {"!x!.tex", unsafe, "'!x!.tex'"},
    {"a\"b.tex", unsafe, "'a\"b.tex'"},
    {"tab\there.tex", unsafe, "'tab\there.tex'"},
    {"line\nbreak.tex", unsafe, "'line\nbreak.tex'"},
    {"-w3.tex", ".\\-w3.tex", "./-w3.tex"},
    {"-a b.tex", "\".\\-a b.tex\"", "'./-a b.tex'"},
    {"C:\\dir\\", "C:\\dir\\", "'C:\\dir\\'"},
    {"C:\\my dir\\", unsafe, "'C:\\my dir\\'"},
    {"caf\xe9.tex", "\"caf\xe9.tex\"", "'caf\xe9.tex'"},
};

TEST(NameQuoting, HostileNamesForEachInterpreter)
{
    for (const quoting_case &c : hostile_names) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.for_cmd, quote(c.name, PUX_CMD));
        EXPECT_EQ(c.for_sh, quote(c.name, PUX_SH));
    }
}

TEST(NameQuoting, NeverWritesPastTheBufferAndNeverCuts)
{
    const std::string plain(255, 'p');
    const std::string blanks = std::string(253, 'b') + " x";  // 255 characters, needs quotes
    for (int interpreter : {PUX_CMD, PUX_SH}) {
        SCOPED_TRACE(interpreter == PUX_CMD ? "cmd" : "sh");
        EXPECT_EQ(plain, quote(plain, interpreter, 256));
        EXPECT_EQ("", quote(plain, interpreter, 255));  // one byte short: nothing, not a cut name
        EXPECT_EQ("", quote(blanks, interpreter, 256));
        EXPECT_EQ(257u, quote(blanks, interpreter, 258).size());
        EXPECT_EQ("", quote("", interpreter));
    }
    char guard[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    EXPECT_EQ(0, pux_quotename("a b.tex", guard, 4, PUX_SH));
    EXPECT_EQ(0, guard[0]);
    EXPECT_EQ('#', guard[4]);
}

#ifndef _WIN32
// The shell itself is the judge: each quoted name must come back from /bin/sh unchanged.
TEST(NameQuoting, ShellGivesEveryQuotedNameBackUnchanged)
{
    for (const quoting_case &c : hostile_names) {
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
