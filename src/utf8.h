// The shape of UTF-8, for the code that must never cut a text inside a character: how many
// bytes a sequence takes by its lead byte, and which bytes continue one.
#ifndef PUX_UTF8_H
#define PUX_UTF8_H

#include <stddef.h>

// The bytes of the sequence that starts with lead; 1 for a byte that starts none.
static inline size_t pux_utf8_length(unsigned char lead)
{
    return lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
}

// Whether byte continues a sequence rather than starting one.
static inline int pux_utf8_continues(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

#endif
