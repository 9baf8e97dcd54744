// Which Wine, if any, the Windows suite runs under: the few cases where a Wine release departs
// from what Windows does accept that one departure, in that release only, and nothing else.
#ifndef PUX_TESTS_WINE_VERSION_H
#define PUX_TESTS_WINE_VERSION_H

#ifdef _WIN32
#include <windows.h>

#include <stdlib.h>

namespace support
{

// The major number of the Wine release ("10" of "10.0"), or 0 on Windows itself. Wine's ntdll
// exports wine_get_version; Windows' has no such export.
inline int wine_major_version()
{
    typedef const char *(__cdecl * version_call)(void);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    version_call version = ntdll ? reinterpret_cast<version_call>(reinterpret_cast<void *>(
                                       GetProcAddress(ntdll, "wine_get_version")))
                                 : nullptr;
    if (!version)
        return 0;
    const char *text = version();
    return text ? atoi(text) : 0;
}

}  // namespace support

#endif
#endif
