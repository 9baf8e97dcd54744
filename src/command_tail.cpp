// Cutting the command-line tail out of a whole command line, by the rule the system's own
// start-up uses: the tail is handed on unchanged, quotes and trailing blanks included.
#include "command_tail.h"

static const char *skip_blanks(const char *p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

const char *pux_command_tail(const char *line)
{
    const char *p = skip_blanks(line);
    if (*p == '"') {
        // A quoted name ends at the next double quote; nothing inside it is special.
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    return skip_blanks(p);
}
