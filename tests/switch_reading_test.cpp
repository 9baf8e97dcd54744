// Where cmd.exe and /bin/sh stand after the switches field's text: outside every quotation, in
// the same command, or somewhere the file name after it would not be one argument.
#include <gtest/gtest.h>

#include <string>

#include "name_quoting.h"
#include "switch_reading.h"

namespace
{

const int closed = PUX_SWITCHES_CLOSED;
const int quote_open = PUX_SWITCHES_QUOTE_OPEN;
const int escape_open = PUX_SWITCHES_ESCAPE_OPEN;
const int ended = PUX_SWITCHES_COMMAND_ENDED;

TEST(SwitchReading, EachInterpreterByItsOwnRules)
{
    const struct {
        std::string switches;
        int cmd, sh;
    } cases[] = {
        {"", closed, closed},
        {"-v  -x  ", closed, closed},
        // Quotations that close, and ones left open.
        {"-title \"My book\"", closed, closed},
        {"-x 'a b'", closed, closed},
        {"-title \"it's\"", closed, closed},
        {"-title \"My", quote_open, quote_open},
        {"it's", closed, quote_open},
        {"-x 'a\\'", closed, closed},  // no escape within single quotes
        // Escapes: cmd.exe's caret outside quotes, the shell's backslash.
        {"-x ^", escape_open, closed},
        {"-x \\", closed, escape_open},
        {"-x \\\\", closed, closed},
        {"-x ^^", closed, closed},
        {"-x \"a^\"", closed, closed},  // a caret within quotes is itself
        {"-x \\\"", quote_open, closed},
        {"-x \"a \\\" b\"", quote_open, closed},
        // After cmd.exe, the program's own argument parser reads the line: a quote that cmd.exe
        // took as itself opens quotes there, and a doubled quote within quotes is read two
        // ways by the runtimes.
        {"-title ^\"My", quote_open, quote_open},
        {"-x ^\"a b^\"", closed, closed},
        {"-x \\\"\"", quote_open, quote_open},
        {"-x \"a\"\"b\"", quote_open, closed},
        {"-x \"a\"\"\"", quote_open, closed},
        // The shell's substitutions, which quote on their own.
        {"-x $(echo \"a b\")", closed, closed},
        {"-x \"$(echo \")\"", quote_open, quote_open},
        {"-x \"$(echo \")\")\"", closed, closed},
        {"-x $(echo", closed, quote_open},
        {"-x $((1 + 2))", closed, closed},
        {"-x ${HOME}/out", closed, closed},
        {"-x ${HOME", closed, quote_open},
        {"-x \"${x:-\"}\"", quote_open, quote_open},  // shells disagree within ${ }
        {"-x `echo a`", closed, closed},
        {"-x `echo \"`", quote_open, quote_open},
        {"-x $'ab'", closed, closed},
        {"-x $'a\\'b'", closed, quote_open},  // $'...' escapes in some shells only
        {"-x $(case a in a) echo;; esac)", closed, quote_open},
        {"-x $(echo #)", closed, quote_open},
        {"-x (a", closed, quote_open},
        {"-x " + std::string(40, '('), closed, quote_open},
        // Where the command ends before the name, which would then be a command of its own,
        // a redirection's target or a comment.
        {"-x &", ended, ended},
        {"-x &&  ", ended, ended},
        {"-x |", ended, ended},
        {"-x >", ended, ended},
        {"-x ;", closed, ended},
        {"-x )", closed, ended},
        {"-c #ff0000", closed, ended},
        {"-x\nfoo", ended, ended},
        {"-x \"a\nb\"", ended, closed},
        {"-x ^&", closed, ended},
        {"-x \\&", ended, closed},
        // Operators followed by more: the user's own command line, passed as typed.
        {"-x 2>&1", closed, closed},
        {"-x >out.log", closed, closed},
        {"-x & echo", closed, closed},
        {"-c a#b", closed, closed},
        {"-c \"#ff0000\"", closed, closed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.switches);
        EXPECT_EQ(c.cmd, pux_readswitches(c.switches.c_str(), PUX_CMD));
        EXPECT_EQ(c.sh, pux_readswitches(c.switches.c_str(), PUX_SH));
    }
}

}  // namespace
