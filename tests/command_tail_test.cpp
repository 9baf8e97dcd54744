// The command-line tail cutter: what the program's start-up hands on as the file name.
#include <gtest/gtest.h>

#include <string>

#include "command_tail.h"

namespace
{

struct tail_case {
    const char *what;
    std::string line;
    std::string tail;
};

TEST(CommandTail, CutsTheProgramNameAsTheSystemDoes)
{
    const std::string long_name(1200, 'n');
    const tail_case cases[] = {
        {"quoted program and quoted file",
         "\"C:\\Program Files\\pux-gui.exe\" \"C:\\My Docs\\a b.tex\"", "\"C:\\My Docs\\a b.tex\""},
        {"unquoted program and plain file", "pux-gui.exe paper.tex", "paper.tex"},
        {"nothing after the name", "pux-gui.exe", ""},
        {"only blanks and tabs after the name", "pux-gui.exe  \t \t", ""},
        {"blanks and tabs before the tail, blanks kept at its end", "pux-gui.exe \t  a.tex  ",
         "a.tex  "},
        {"blanks before the program name", "   pux-gui.exe a.tex", "a.tex"},
        {"a word straight after the closing quote", "\"C:\\bin\\pux-gui.exe\"paper.tex rest",
         "paper.tex rest"},
        {"missing closing quote takes the whole line", "\"C:\\bin\\pux gui.exe paper.tex", ""},
        {"empty quoted name", "\"\" paper.tex", "paper.tex"},
        {"unquoted name ends at its first blank", "C:\\Program Files\\pux-gui.exe a.tex",
         "Files\\pux-gui.exe a.tex"},
        {"a quote inside an unquoted name is not special", "pux\"gui a.tex", "a.tex"},
        {"backslashes inside quotes are not special", "\"C:\\bin\\\\\" x", "x"},
        {"several words stay one text", "pux-gui.exe one two  three", "one two  three"},
        {"tabs inside the tail stay", "pux-gui.exe a\tb", "a\tb"},
        {"empty line", "", ""},
        {"999 characters", "pux-gui.exe " + long_name.substr(0, 999), long_name.substr(0, 999)},
        {"1,200 characters", "\"pux-gui.exe\" " + long_name, long_name},
    };
    for (const tail_case &c : cases) {
        SCOPED_TRACE(c.what);
        const char *tail = pux_command_tail(c.line.c_str());
        EXPECT_EQ(tail, std::string(tail));
        EXPECT_EQ(c.tail, tail);
        // The tail is a part of the line itself, so nothing was copied or cut.
        EXPECT_EQ(c.line.c_str() + c.line.size() - c.tail.size(), tail);
    }
}

}  // namespace
