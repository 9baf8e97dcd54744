// Writing a file name into a command line as one argument for cmd.exe or for /bin/sh.
#include "name_quoting.h"

#include <string.h>

// Characters that neither interpreter treats specially, beyond ASCII letters and digits.
static const char cmd_plain[] = "\\:._-~#$*+/?@";
static const char sh_plain[] = "/._-+=:,@%";

static int is_plain(unsigned char c, const char *extra)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return 1;
    return c != 0 && strchr(extra, c) != 0;
}

// cmd.exe expands % and ! even inside double quotes, a double quote cannot be written inside
// them, and control characters end or bend the line.
static int cmd_cannot_pass(const char *name)
{
    for (const char *p = name; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        if (c == '%' || c == '!' || c == '"' || c < 0x20 || c == 0x7f)
            return 1;
    }
    return 0;
}

int pux_quotename(const char *name, char *out, int size, int interpreter)
{
    const char *plain = interpreter == PUX_CMD ? cmd_plain : sh_plain;
    const char *guard = interpreter == PUX_CMD ? ".\\" : "./";
    int needs_quotes = 0;
    int len = 0;

    if (size <= 0)
        return 0;
    out[0] = 0;
    if (name[0] == 0)
        return 0;
    if (interpreter == PUX_CMD && cmd_cannot_pass(name))
        return PUX_QUOTE_UNSAFE;
    for (const char *p = name; *p; ++p) {
        if (!is_plain((unsigned char)*p, plain))
            needs_quotes = 1;
    }
    // Within double quotes a final backslash would escape the closing quote for the
    // program's argument parser.
    if (interpreter == PUX_CMD && needs_quotes && name[strlen(name) - 1] == '\\')
        return PUX_QUOTE_UNSAFE;

// Appends text to out, giving up (with out cut back to nothing) when it would not fit.
#define PUT(text) \
    do { \
        int n_ = (int)strlen(text); \
        if (len + n_ >= size) { \
            out[0] = 0; \
            return 0; \
        } \
        memcpy(out + len, text, n_ + 1); \
        len += n_; \
    } while (0)

    if (needs_quotes)
        PUT(interpreter == PUX_CMD ? "\"" : "'");
    // A name that begins with a hyphen would be taken for a switch: make it a relative path.
    if (name[0] == '-')
        PUT(guard);
    for (const char *p = name; *p; ++p) {
        if (interpreter == PUX_SH && *p == '\'') {
            PUT("'\\''");
        } else if (len + 1 < size) {
            out[len++] = *p;
            out[len] = 0;
        } else {
            out[0] = 0;
            return 0;
        }
    }
    if (needs_quotes)
        PUT(interpreter == PUX_CMD ? "\"" : "'");
#undef PUT
    return len;
}

void pux_typepath(char *path, int interpreter)
{
    if (interpreter != PUX_CMD)
        return;
    for (char *p = path; *p; ++p) {
        if (*p == '/')
            *p = '\\';
    }
}
