// libFuzzer target for the name quoting: every name either comes back, through the reader of
// each interpreter's syntax, as exactly itself in one argument, or is refused where the
// interpreter has no safe form; no output buffer is ever overrun. Switches before the name that
// the launcher lets pass leave the name that argument, the last of the line.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "name_quoting.h"
#include "pux-gui.h"
#include "switch_reading.h"
#include "support/cmd_refusal.h"
#include "support/word_readers.h"

static const char *current_name;
static const char *current_switches;

#define CHECK(condition) \
    do { \
        if (!(condition)) { \
            fprintf(stderr, "quoting: %s failed for \"%s\" after \"%s\"\n", #condition, \
                    current_name, current_switches); \
            abort(); \
        } \
    } while (0)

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
    // A name is refused exactly when the rule refuses it.
    CHECK((result == PUX_QUOTE_UNSAFE) == support::cmd_refuses(name));
    if (result == PUX_QUOTE_UNSAFE)
        return;
    CHECK(result > 0);
    const std::string line = out;
    if (line[0] == '"') {
        CHECK(line.size() >= 2 && line.back() == '"');
        const std::string inside = line.substr(1, line.size() - 2);
        for (unsigned char c : inside)
            CHECK(!support::cmd_refuses_character(c));
        CHECK(inside.back() != '\\');
    } else {
        for (unsigned char c : line)
            CHECK(support::cmd_takes_plain(c));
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
        // at most four bytes, plus the quotes, the guard and the NUL. A refusal does not
        // depend on the buffer: a name that cmd.exe is refused is refused in any.
        CHECK(4 * name.size() + 5 >= (size_t)size);
        CHECK(interpreter != PUX_CMD || !support::cmd_refuses(name));
    } else if (interpreter == PUX_SH) {
        check_sh(name, out, result);
    } else {
        check_cmd(name, out, result);
    }
    free(out);
}

// Switches that the launcher lets pass, and the quoted name after them and a blank, as the
// composer writes them: the interpreter must hand the translator the name as the last argument.
static void check_after_switches(const std::string &switches, const std::string &name,
                                 int interpreter)
{
    char quoted[PUX_TEXT_SIZE];
    const int reading = pux_readswitches(switches.c_str(), interpreter);
    CHECK(reading >= PUX_SWITCHES_CLOSED && reading <= PUX_SWITCHES_COMMAND_ENDED);
    if (reading != PUX_SWITCHES_CLOSED ||
        pux_quotename(name.c_str(), quoted, sizeof quoted, interpreter) <= 0)
        return;
    const std::string line = switches + " " + quoted;
    // The name leaves the interpreter where the switches did.
    CHECK(pux_readswitches(line.c_str(), interpreter) == PUX_SWITCHES_CLOSED);
    if (interpreter == PUX_CMD) {
        std::string handed;
        CHECK(support::cmd_hand_on(line, handed));
        for (bool doubled_stays_quoted : {true, false}) {
            const std::vector<std::string> args =
                support::read_msvcrt_arguments(handed, doubled_stays_quoted);
            CHECK(!args.empty() && args.back() == as_argument(name, ".\\"));
        }
    } else {
        // Where the switches hold only what the plain word reader knows, it is the judge.
        std::vector<std::string> before, words;
        if (!support::read_sh_words(switches, before))
            return;
        CHECK(support::read_sh_words(line, words));
        CHECK(words.size() == before.size() + 1 && words.back() == as_argument(name, "./"));
    }
}

// The first byte picks a small buffer size for a second call, so that the limits are reached.
// The name follows it up to a NUL; what follows that NUL, up to the next, is the switches.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 600)
        return 0;
    const int small_size = 1 + data[0] % 64;
    const char *text = (const char *)data + 1;
    const size_t name_length = strnlen(text, size - 1);
    const std::string name(text, name_length);
    std::string switches;
    if (name_length + 1 < size - 1)
        switches.assign(text + name_length + 1,
                        strnlen(text + name_length + 1, size - 1 - name_length - 1));
    current_name = name.c_str();
    current_switches = switches.c_str();
    for (int interpreter : {PUX_SH, PUX_CMD}) {
        quote_into(name, interpreter, PUX_TEXT_SIZE);  // the launcher's buffers
        quote_into(name, interpreter, small_size);
        check_after_switches(switches, name, interpreter);
    }
    return 0;
}
