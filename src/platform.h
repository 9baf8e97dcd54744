// The one header through which the launcher reaches its platform: the real Win32 headers on
// Windows, our own layer's declarations of the same names everywhere else.
#ifndef PUX_PLATFORM_H
#define PUX_PLATFORM_H

#ifdef _WIN32
#include <windows.h>
#include <commdlg.h>
#else
#include "qt/win32.h"
#endif

// Runs one command line through the platform's command interpreter, waits for it to end, and
// gives its exit status, nonzero when it failed or was interrupted. The launcher runs all of
// its commands by this call, never by the C library's system, which keeps its own name. Each
// platform defines the calls below once, in its commands.cpp: src/win/commands.cpp (cmd.exe,
// with the console's Ctrl+C left to the command) and src/qt/posix/commands.cpp (/bin/sh, with a
// `type` that prints a file).
int pux_run_command(const char *command);

// Whether the programs that the commands run receive the 8-bit text as it stands, every
// character as itself. On Windows they are programs of the system's ANSI code page, which may
// not be this program's own (the manifest makes it UTF-8), and a character that code page
// cannot spell reaches them as '?' or as a look-alike; on Linux every text passes byte for byte.
int pux_commands_can_spell(const char *text);

#endif
