// The code page of the Linux layer's 8-bit texts. They cross to Qt as UTF-8 (posix_from_local),
// so the layer answers as Windows does when its ANSI code page is UTF-8.
#include "posix/win32.h"

UINT GetACP(void)
{
    return CP_UTF8;
}

// UTF-8 is no double-byte code page: none of its bytes is a lead byte in that sense.
BOOL IsDBCSLeadByte(BYTE)
{
    return FALSE;
}

// Programs started through /bin/sh get their arguments byte for byte.
int pux_commands_can_spell(const char *)
{
    return 1;
}
