// libFuzzer target for the command-line tail cutter: on any line of up to 4,000 bytes the tail
// is a suffix of the line and the same as a plain second reading of the cutting rule gives.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "command_tail.h"

// The rule read a second time, by positions in a string: blanks and tabs, the program's name
// (up to its closing quote, or up to a blank or tab), blanks and tabs, and the rest.
static std::string expected_tail(const std::string &line)
{
    const size_t n = line.size();
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos)
        return "";
    if (line[at] == '"') {
        size_t closing = line.find('"', at + 1);
        at = closing == std::string::npos ? n : closing + 1;
    } else {
        size_t end = line.find_first_of(" \t", at);
        at = end == std::string::npos ? n : end;
    }
    at = line.find_first_not_of(" \t", at);
    return at == std::string::npos ? "" : line.substr(at);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4000)
        return 0;
    // Exactly the line's bytes and its NUL, so that a read past the end is seen.
    char *line = (char *)malloc(size + 1);
    memcpy(line, data, size);
    line[size] = 0;
    const size_t length = strlen(line);

    const char *tail = pux_command_tail(line);
    if (tail < line || tail > line + length || tail + strlen(tail) != line + length) {
        fprintf(stderr, "tail: not a suffix of the line\n");
        abort();
    }
    if (expected_tail(std::string(line, length)) != tail) {
        fprintf(stderr, "tail: \"%s\" instead of \"%s\"\n", tail, expected_tail(line).c_str());
        abort();
    }
    free(line);
    return 0;
}
