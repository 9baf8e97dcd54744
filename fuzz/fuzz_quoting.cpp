// libFuzzer target for the name quoting: every name either comes back, through the reader of
// each interpreter's syntax, as exactly itself in one argument, or is refused where the
// interpreter has no safe form; no output buffer is ever overrun.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "name_quoting.h"
#include "pux-gui.h"
#include "support/word_readers.h"

static const char *current_name;

#define CHECK(condition) \
    do { \
        if (!(condition)) { \
            fprintf(stderr, "quoting: %s failed for \"%s\"\n", #condition, current_name); \
            abort(); \
        } \
    } while (0)

static bool is_alnum(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The characters cmd.exe may see outside double quotes.
static bool cmd_plain(unsigned char c)
{
    return is_alnum(c) || (c != 0 && strchr("\\:._-~#$*+/?@", c));
}

// The argument the translator must receive for the name.
static std::string as_argument(const std::string &name, const char *guard)
{
    return name[0] == '-' ? guard + name : name;
}

static void check_sh(const std::string &name, const char *out, int result)
{
    CHECK(result > 0);  // /bin/sh can take every name
    std::string word;
    CHECK(support::read_sh_word(out, word));
    CHECK(word == as_argument(name, "./"));
}

static void check_cmd(const std::string &name, const char *out, int result)
{
    bool refused_character = false;
    for (unsigned char c : name)
        refused_character |= c == '%' || c == '!' || c == '"' || c < 0x20 || c == 0x7f;
    if (result == PUX_QUOTE_UNSAFE) {
        // Besides those characters, only a final backslash before a closing quote is refused.
        bool needs_quotes = false;
        for (unsigned char c : name)
            needs_quotes |= !cmd_plain(c);
        CHECK(refused_character || (name.back() == '\\' && needs_quotes));
        return;
    }
    CHECK(!refused_character);
    CHECK(result > 0);
    const std::string line = out;
    if (line[0] == '"') {
        CHECK(line.size() >= 2 && line.back() == '"');
        const std::string inside = line.substr(1, line.size() - 2);
        CHECK(inside.find_first_of("%!\"") == std::string::npos);
        for (unsigned char c : inside)
            CHECK(c >= 0x20 && c != 0x7f);
        CHECK(inside.back() != '\\');
    } else {
        for (unsigned char c : line)
            CHECK(cmd_plain(c));
    }
    CHECK(support::cmd_passes_unchanged(line));
    const std::vector<std::string> args = support::read_msvcrt_arguments(line);
    CHECK(args.size() == 1);
    CHECK(args[0] == as_argument(name, ".\\"));
}

// One call into a heap buffer of exactly `size` bytes, with the common checks on the result.
static void quote_into(const std::string &name, int interpreter, int size)
{
    char *out = (char *)malloc(size);
    memset(out, 0x55, size);
    const int result = pux_quotename(name.c_str(), out, size, interpreter);
    CHECK(memchr(out, 0, size) != 0);
    if (result > 0) {
        CHECK((size_t)result == strlen(out));
    } else {
        CHECK(out[0] == 0);
        CHECK(result == 0 || result == PUX_QUOTE_UNSAFE);
    }
    if (name.empty()) {
        CHECK(result == 0);
    } else if (result == 0) {
        // Giving up is right only when the longest form could not fit: each character takes
        // at most four bytes, plus the quotes, the guard and the NUL.
        CHECK(4 * name.size() + 5 >= (size_t)size);
    } else if (interpreter == PUX_SH) {
        check_sh(name, out, result);
    } else {
        check_cmd(name, out, result);
    }
    free(out);
}

// The first byte picks a small buffer size for a second call, so that the limits are reached.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 600)
        return 0;
    const int small_size = 1 + data[0] % 64;
    const std::string name((const char *)data + 1, strnlen((const char *)data + 1, size - 1));
    current_name = name.c_str();
    for (int interpreter : {PUX_SH, PUX_CMD}) {
        quote_into(name, interpreter, PUX_TEXT_SIZE);  // the launcher's buffers
        quote_into(name, interpreter, small_size);
    }
    return 0;
}
