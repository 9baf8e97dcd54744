// The one header through which the launcher reaches its platform: the real Win32 headers on
// Windows, our own layer's declarations of the same names everywhere else.
#ifndef PUX_PLATFORM_H
#define PUX_PLATFORM_H

#ifdef _WIN32
#include <windows.h>
#include <commdlg.h>
#else
#include "posix/win32.h"
#endif

#endif
