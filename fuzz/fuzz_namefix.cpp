// libFuzzer target for the file-name normaliser: arbitrary names of up to PUX_TEXT_MAX bytes,
// resolved in a small tree of awkward names, must never overrun the buffer of PUX_TEXT_SIZE bytes
// and must keep its contract on the result and the buffer.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "fuzz_tree.h"
#include "qt/posix/file_names.h"
#include "pux-gui.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_tree::make();
    return 0;
}

#define CHECK(condition) \
    do { \
        if (!(condition)) { \
            fprintf(stderr, "namefix: %s failed for \"%s\"\n", #condition, input); \
            abort(); \
        } \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char input[PUX_TEXT_SIZE];
    size_t length = size < PUX_TEXT_MAX ? size : PUX_TEXT_MAX;
    memcpy(input, data, length);
    input[length] = 0;
    length = strlen(input);

    // Heap storage of exactly PUX_TEXT_SIZE bytes, so that the sanitizer sees any write past it.
    // The bytes after the name are not cleared: the normaliser must not rely on them.
    char *buffer = (char *)malloc(PUX_TEXT_SIZE);
    memset(buffer, 0x55, PUX_TEXT_SIZE);
    memcpy(buffer, input, length + 1);

    // What the buffer must hold whenever nothing was resolved: the name, cut at its closing
    // quote when it begins with a double quote.
    char unresolved[PUX_TEXT_SIZE];
    memcpy(unresolved, buffer, PUX_TEXT_SIZE);
    if (input[0] == '"') {
        char *closing = strchr(unresolved + 1, '"');
        if (closing)
            *closing = 0;
    }

    const bool quick = strcspn(input, "\\\" ") == length;
    const winqt_file_service_calls before = winqt_file_calls;
    const int result = pux_namefix(buffer);

    CHECK(result == 0 || result > 0 || result == PUX_NAME_TOO_LONG);
    CHECK(memchr(buffer, 0, PUX_TEXT_SIZE) != 0);
    if (result > 0)
        CHECK((size_t)result == strlen(buffer));
    if (quick) {
        CHECK(result == (int)length);
        CHECK(memcmp(buffer, unresolved, PUX_TEXT_SIZE) == 0);
        CHECK(winqt_file_calls.full_path == before.full_path);
        CHECK(winqt_file_calls.short_path == before.short_path);
        CHECK(winqt_file_calls.find_first == before.find_first);
    } else if (result <= 0) {
        CHECK(memcmp(buffer, unresolved, PUX_TEXT_SIZE) == 0);
    } else {
        // A resolved name is an absolute, lexically clean path to an entry that exists.
        struct stat st;
        CHECK(buffer[0] == '/');
        CHECK(strstr(buffer, "//") == 0);
        CHECK(strstr(buffer, "/./") == 0);
        CHECK(strstr(buffer, "/../") == 0);
        CHECK(stat(buffer, &st) == 0);
    }
    free(buffer);
    return 0;
}
