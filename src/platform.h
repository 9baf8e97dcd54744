// The one header through which the launcher reaches its platform: the real Win32 headers on
// Windows, our own layer's declarations of the same names everywhere else.
#ifndef PUX_PLATFORM_H
#define PUX_PLATFORM_H

#ifdef _WIN32
#include <windows.h>
#include <commdlg.h>
#include <stdlib.h>
// The launcher's commands go through win_system (src/win/commands.cpp), which leaves the
// console's Ctrl+C and Ctrl+Break to the command while it runs.
int win_system(const char *command);
#define system win_system
#else
#include "posix/win32.h"
#endif

#endif
