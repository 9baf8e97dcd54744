// Which file names the launcher refuses to hand cmd.exe, stated once for the tests that judge a
// refusal by the rule rather than by a row of facts: the runner test, the quoting fuzzer and the
// hostile-input script (which reads cmd_refused_characters from this file). /bin/sh refuses no
// name. The launcher's "Error" box for such a name is spelled in refusal_boxes.h.
#ifndef PUX_TESTS_CMD_REFUSAL_H
#define PUX_TESTS_CMD_REFUSAL_H

#include <string.h>

#include <string>

#include "name_quoting.h"

namespace support
{

// cmd.exe expands % and ! even inside double quotes, and a double quote cannot be written
// inside them. tests/e2e/hostile_input.sh reads this line: keep it one string on one line.
const char cmd_refused_characters[] = "%!\"";

// Beyond ASCII letters and digits, the characters that cmd.exe takes literally outside double
// quotes: a name of these alone is written unquoted.
const char cmd_plain_characters[] = "\\:._-~#$*+/?@";

// Control characters end or bend cmd.exe's line: every byte below the blank, and DEL.
inline bool is_control_character(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

inline bool cmd_refuses_character(unsigned char c)
{
    return is_control_character(c) || strchr(cmd_refused_characters, c) != nullptr;
}

inline bool cmd_takes_plain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && strchr(cmd_plain_characters, c) != nullptr);
}

// Whether cmd.exe is refused the name: it holds a refused character, or it must be quoted and
// ends in a backslash, which would escape the closing quote for the program's argument parser.
inline bool cmd_refuses(const std::string &name)
{
    bool needs_quotes = false;
    for (unsigned char c : name) {
        if (cmd_refuses_character(c))
            return true;
        needs_quotes |= !cmd_takes_plain(c);
    }
    return needs_quotes && name.back() == '\\';
}

// Whether the interpreter of this build is refused the name.
inline bool refused_by_this_build(const std::string &name)
{
    return PUX_INTERPRETER == PUX_CMD && cmd_refuses(name);
}

}  // namespace support

#endif
