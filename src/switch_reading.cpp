// Reading the switches field as cmd.exe or /bin/sh will, to learn where the interpreter stands
// when the file name begins.
#include "switch_reading.h"

#include <string.h>

#include "name_quoting.h"

// ---- cmd.exe, and the argument parser of the program that it starts

// The C runtime's reading of the line that cmd.exe hands the program. Backslashes count only
// before a double quote: an odd number makes it literal. Runtimes differ on a quote doubled
// inside quotes (a literal quote that either keeps the quotes open or closes them), so the
// line is read both ways and must leave both outside quotes.
struct argument_reader {
    int doubled_stays_quoted;
    int quoted;
    int closing;  // a quote inside quotes was just read; the next byte says what it was
    int backslashes;
};

static void argument_reader_take(argument_reader *r, char c)
{
    if (r->closing) {
        r->closing = 0;
        r->quoted = 0;
        if (c == '"') {
            r->quoted = r->doubled_stays_quoted;  // the doubled quote is a literal one
            r->backslashes = 0;
            return;
        }
    }
    if (c == '\\') {
        ++r->backslashes;
        return;
    }
    if (c == '"' && r->backslashes % 2 == 0) {
        if (r->quoted)
            r->closing = 1;
        else
            r->quoted = 1;
    }
    r->backslashes = 0;
}

static int argument_reader_open(const argument_reader *r)
{
    return r->quoted && !r->closing;
}

static int read_for_cmd(const char *s)
{
    argument_reader readers[2] = {{0, 0, 0, 0}, {1, 0, 0, 0}};
    int quoted = 0;
    int operator_last = 0;  // the last byte that is not a blank is one of cmd's operators

    for (size_t i = 0; s[i]; ++i) {
        char c = s[i];
        // cmd.exe ends the command at a line break, inside quotes or not.
        if (c == '\n' || c == '\r')
            return PUX_SWITCHES_COMMAND_ENDED;
        if (!quoted && c == '^') {
            // Outside quotes the caret goes and the byte after it passes as itself, a quote
            // too; without one it would take the blank before the name.
            c = s[++i];
            if (c == 0)
                return PUX_SWITCHES_ESCAPE_OPEN;
            if (c == '\n' || c == '\r')
                return PUX_SWITCHES_COMMAND_ENDED;
            operator_last = 0;
        } else if (c == '"') {
            quoted = !quoted;
            operator_last = 0;
        } else if (c != ' ' && c != '\t') {
            operator_last = !quoted && strchr("&|<>", c) != 0;
        }
        argument_reader_take(&readers[0], c);
        argument_reader_take(&readers[1], c);
    }
    if (quoted || argument_reader_open(&readers[0]) || argument_reader_open(&readers[1]))
        return PUX_SWITCHES_QUOTE_OPEN;
    return operator_last ? PUX_SWITCHES_COMMAND_ENDED : PUX_SWITCHES_CLOSED;
}

// ---- /bin/sh

// What the shell is inside of, innermost last. Substitutions bring quoting of their own: a
// double quote inside $( ) is not the one that closes the quotes around it.
enum sh_context {
    SH_TOP,
    SH_DOUBLE_QUOTES,
    SH_SUBSTITUTION,  // $( ), read as commands up to its )
    SH_PARENTHESES,  // ( ) within commands: a subshell, or arithmetic in $(( ))
    SH_PARAMETER,  // ${ }
    SH_BACKQUOTES  // ` `
};

// Deeper nesting than this is not read: no switch needs it, and it counts as open.
#define SH_MOST_NESTED 32

static int sh_blank(char c)
{
    return c == ' ' || c == '\t';
}

static int read_for_sh(const char *s)
{
    unsigned char nested[SH_MOST_NESTED];
    int depth = 0;
    int word_start = 1;
    int operator_last = 0;  // at the top, the last thing read is an operator or redirection

    nested[0] = SH_TOP;
// Enters a context, giving up where the nesting is too deep to follow.
#define ENTER(context) \
    do { \
        if (depth + 1 >= SH_MOST_NESTED) \
            return PUX_SWITCHES_QUOTE_OPEN; \
        nested[++depth] = (context); \
    } while (0)
// Enters the context that a $ and the byte after it open; a substitution's first word starts
// there.
#define ENTER_AFTER_DOLLAR(context) \
    do { \
        ENTER(context); \
        ++i; \
        word_start = (context) == SH_SUBSTITUTION; \
    } while (0)

    for (size_t i = 0; s[i]; ++i) {
        const char c = s[i], next = s[i + 1];
        const int context = nested[depth];

        if (context == SH_DOUBLE_QUOTES) {
            // Within double quotes a backslash escapes only these; before anything else it
            // stands for itself.
            if (c == '\\' && next && strchr("$`\"\\\n", next))
                ++i;
            else if (c == '"')
                --depth, word_start = 0;
            else if (c == '`')
                ENTER(SH_BACKQUOTES);
            else if (c == '$' && next == '(')
                ENTER_AFTER_DOLLAR(SH_SUBSTITUTION);
            else if (c == '$' && next == '{')
                ENTER_AFTER_DOLLAR(SH_PARAMETER);
            continue;
        }
        if (context == SH_BACKQUOTES || context == SH_PARAMETER) {
            // The end is the first unescaped ` or }. Shells disagree on quotes within either,
            // and on substitutions within backquotes: such a text cannot be read for sure.
            if (c == '\\') {
                if (!next)
                    return PUX_SWITCHES_QUOTE_OPEN;
                ++i;
            } else if (c == '\'' || c == '"') {
                return PUX_SWITCHES_QUOTE_OPEN;
            } else if (context == SH_BACKQUOTES) {
                if (c == '`')
                    --depth, word_start = 0;
                else if (c == '$' && (next == '(' || next == '{'))
                    return PUX_SWITCHES_QUOTE_OPEN;
            } else if (c == '}') {
                --depth, word_start = 0;
            } else if (c == '`') {
                ENTER(SH_BACKQUOTES);
            } else if (c == '$' && next == '(') {
                ENTER_AFTER_DOLLAR(SH_SUBSTITUTION);
            } else if (c == '$' && next == '{') {
                ENTER_AFTER_DOLLAR(SH_PARAMETER);
            }
            continue;
        }

        // Commands: at the top, or within $( ) or ( ).
        if (sh_blank(c)) {
            word_start = 1;
            continue;
        }
        if (c == '\n') {
            // A line break ends the command; within a substitution it only separates two.
            if (depth == 0)
                return PUX_SWITCHES_COMMAND_ENDED;
            word_start = 1;
            continue;
        }
        if (c == '#' && word_start) {
            // A comment runs to the line's end: over the file name at the top, over the )
            // that would close a substitution within it.
            return depth == 0 ? PUX_SWITCHES_COMMAND_ENDED : PUX_SWITCHES_QUOTE_OPEN;
        }
        if (word_start && depth > 0 && strncmp(s + i, "case", 4) == 0 &&
            (s[i + 4] == 0 || sh_blank(s[i + 4]) || s[i + 4] == '\n')) {
            // Its patterns end in a ) that closes nothing.
            return PUX_SWITCHES_QUOTE_OPEN;
        }
        if (strchr(";&|<>()", c)) {
            if (c == '(') {
                ENTER(SH_PARENTHESES);
            } else if (c == ')') {
                if (depth == 0)
                    return PUX_SWITCHES_COMMAND_ENDED;  // closes nothing: the line cannot run
                --depth;
            }
            word_start = c != ')';
            operator_last = depth == 0 && c != ')';
            continue;
        }
        word_start = 0;
        if (depth == 0)
            operator_last = 0;
        if (c == '\\') {
            if (!next)
                return depth == 0 ? PUX_SWITCHES_ESCAPE_OPEN : PUX_SWITCHES_QUOTE_OPEN;
            ++i;
        } else if (c == '\'') {
            const char *end = strchr(s + i + 1, '\'');
            if (!end)
                return PUX_SWITCHES_QUOTE_OPEN;
            i = (size_t)(end - s);
        } else if (c == '$' && next == '\'') {
            // Some shells read $'...' with backslash escapes, others as $ and a quotation:
            // both agree only where it holds no backslash.
            const char *end = strchr(s + i + 2, '\'');
            if (!end || memchr(s + i + 2, '\\', (size_t)(end - (s + i + 2))))
                return PUX_SWITCHES_QUOTE_OPEN;
            i = (size_t)(end - s);
        } else if (c == '"') {
            ENTER(SH_DOUBLE_QUOTES);
        } else if (c == '`') {
            ENTER(SH_BACKQUOTES);
        } else if (c == '$' && next == '(') {
            ENTER_AFTER_DOLLAR(SH_SUBSTITUTION);
        } else if (c == '$' && next == '{') {
            ENTER_AFTER_DOLLAR(SH_PARAMETER);
        }
    }
#undef ENTER
#undef ENTER_AFTER_DOLLAR
    if (depth > 0)
        return PUX_SWITCHES_QUOTE_OPEN;
    return operator_last ? PUX_SWITCHES_COMMAND_ENDED : PUX_SWITCHES_CLOSED;
}

int pux_readswitches(const char *switches, int interpreter)
{
    return interpreter == PUX_CMD ? read_for_cmd(switches) : read_for_sh(switches);
}
