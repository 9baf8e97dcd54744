// The fuzzers' /bin/sh word reader checked against the real /bin/sh, so that what the quoting
// fuzzer accepts as one literal word is what the shell makes of it.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "name_quoting.h"
#include "support/word_readers.h"

extern char **environ;

namespace
{

// What `printf '[%s]' WORDS` prints under /bin/sh: each word the shell made, in brackets.
std::string sh_printf(const std::string &words)
{
    int out[2];
    if (pipe(out) != 0)
        return "(no pipe)";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string script = "printf '[%s]' " + words;
    char *argv[] = {(char *)"sh", (char *)"-c", (char *)script.c_str(), nullptr};
    pid_t pid;
    int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char chunk[512];
    ssize_t got;
    while ((got = read(out[0], chunk, sizeof chunk)) > 0)
        printed.append(chunk, got);
    close(out[0]);
    if (spawned != 0)
        return "(no shell)";
    int status = 0;
    waitpid(pid, &status, 0);
    return printed;
}

struct sh_text {
    const char *text;
    bool one_literal_word;
};

// Texts as they would stand in a command line. Those the reader accepts must come out of the
// shell as exactly the word it read; the others hold something the shell acts on.
const sh_text sh_texts[] = {
    {"plain.tex", true},
    {"'a b.tex'", true},
    {"'it'\\''s.tex'", true},
    {"a\\ b", true},
    {"''", true},
    {"'x'y'z'", true},
    {"'$(touch canary)'", true},
    {"'*' '?'", false},
    {"'~/x'", true},
    {"'\\'", true},
    {"'new\nline'", true},
    {"a#b", true},
    {"%x=y,z:@+", true},
    {"-x", true},
    {"caf\xc3\xa9", true},
    {"ctl\x01\x7f", true},
    {"a b", false},
    {"$HOME", false},
    {"`id`", false},
    {"a;b", false},
    {"a|b", false},
    {"a&b", false},
    {"(a)", false},
    {"a>b", false},
    {"\"a\"", false},
    {"*.tex", false},
    {"?", false},
    {"[a]", false},
    {"~", false},
    {"#x", false},
    {"'open", false},
    {"a\\", false},
    {"a\\\nb", false},
    {"{a,b}", false},
    {"tab\there", false},
    {"new\nline", false},
};

TEST(ShWordReader, AgreesWithTheRealShell)
{
    for (const sh_text &c : sh_texts) {
        SCOPED_TRACE(c.text);
        std::string word;
        ASSERT_EQ(c.one_literal_word, support::read_sh_word(c.text, word));
        if (c.one_literal_word)
            EXPECT_EQ("[" + word + "]", sh_printf(c.text));
    }
}

// The quoting's own output for awkward names, read by the reader and by the shell alike.
TEST(ShWordReader, ReadsTheQuotedNamesAsTheShellDoes)
{
    const char *names[] = {"a b.tex",
                           "it's",
                           "'",
                           "''x''",
                           "$(id)",
                           "-x y",
                           "-plain",
                           "a\\b",
                           "new\nline",
                           "\x01\x02",
                           "caf\xc3\xa9 \xff",
                           "~x",
                           "#x",
                           "*",
                           "a=b c"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        char quoted[256];
        ASSERT_GT(pux_quotename(name, quoted, sizeof quoted, PUX_SH), 0);
        const std::string expected = name[0] == '-' ? std::string("./") + name : name;
        std::string word;
        ASSERT_TRUE(support::read_sh_word(quoted, word)) << quoted;
        EXPECT_EQ(expected, word);
        EXPECT_EQ("[" + expected + "]", sh_printf(quoted));
    }
}

}  // namespace
#endif
