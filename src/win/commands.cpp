// The launcher's commands on Windows, and what the programs they run can read of a name. The
// commands go through the C runtime's system, with the console's Ctrl+C and Ctrl+Break left to
// the command while it runs. Both end every process attached to the console, the launcher with
// the command, unless a process handles them; so while a command runs the launcher handles them
// by noting them, and the command, which has its own handling, ends.
//
// Ignoring them instead (SetConsoleCtrlHandler with no handler) would not do: that setting is
// inherited, and the command could then no longer be stopped.
#include <stdlib.h>

#include "platform.h"

// The status of a command ended by Ctrl+C or Ctrl+Break, as Windows gives it.
#define ENDED_BY_CONTROL_EVENT ((int)0xC000013AL)

// How long after a command has ended a console notice is still taken for it. The console hands
// its notices to each process on a thread of its own, so the launcher's may run a moment after
// the command that the same key press ended; ending the launcher then would undo what its
// handling is for. A press later than this, with no command running, ends it as before.
#define LATE_NOTICE_MS 1000

static volatile LONG command_running;
static volatile LONG notice_during_command;
static volatile LONG last_command_ended;  // GetTickCount's count when it ended
static volatile LONG a_command_ended;

static BOOL WINAPI keep_control_events_for_the_command(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    if (InterlockedCompareExchange(&command_running, 0, 0)) {
        InterlockedExchange(&notice_during_command, 1);
        return TRUE;
    }
    // The end of the last command is written before command_running is cleared.
    if (InterlockedCompareExchange(&a_command_ended, 0, 0) &&
        GetTickCount() - (DWORD)InterlockedCompareExchange(&last_command_ended, 0, 0) <
            LATE_NOTICE_MS)
        return TRUE;  // late: it belongs to the command that has just ended
    return FALSE;  // the system's own handling: the process ends, as a console program does
}

int pux_run_command(const char *command)
{
    static int handler_installed;
    int status;

    // Installed once and left in place, for the late notices too.
    if (!handler_installed)
        handler_installed = SetConsoleCtrlHandler(keep_control_events_for_the_command, TRUE);
    InterlockedExchange(&notice_during_command, 0);
    InterlockedExchange(&command_running, 1);
    status = system(command);
    InterlockedExchange(&last_command_ended, (LONG)GetTickCount());
    InterlockedExchange(&a_command_ended, 1);
    InterlockedExchange(&command_running, 0);
    // A command that the event ended may still have given 0 (Wine's default handling does).
    // Nothing is waited for: a notice that comes after the command has ended leaves its status
    // as the command gave it.
    if (InterlockedCompareExchange(&notice_during_command, 0, 0) && status == 0)
        status = ENDED_BY_CONTROL_EVENT;
    return status;
}

// The system's ANSI code page: the one of every program that does not set its own, as 8-bit
// console translators do not. This program's own (GetACP) is UTF-8 under its manifest, so the
// system locale is asked.
static UINT system_code_page(void)
{
    char digits[8];
    if (GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits) >
        0) {
        UINT page = (UINT)atoi(digits);
        if (page != 0)
            return page;
    }
    return GetACP();
}

int pux_commands_can_spell(const char *text)
{
    static UINT theirs;
    WCHAR wide[512];
    char narrow[1024];
    BOOL lost = FALSE;
    const unsigned char *p;
    UINT mine = GetACP();

    for (p = (const unsigned char *)text; *p && *p < 0x80; ++p)
        ;
    if (*p == 0)
        return 1;  // ASCII reads the same in every ANSI code page
    if (!theirs)
        theirs = system_code_page();
    if (theirs == mine || theirs == CP_UTF8)
        return 1;
    if (MultiByteToWideChar(mine, MB_ERR_INVALID_CHARS, text, -1, wide,
                            sizeof wide / sizeof wide[0]) == 0)
        return 0;
    // Without WC_NO_BEST_FIT_CHARS a character would count as spelt when it only has a
    // look-alike (Ł as L), which names another file or none.
    if (WideCharToMultiByte(theirs, WC_NO_BEST_FIT_CHARS, wide, -1, narrow, sizeof narrow, 0,
                            &lost) == 0)
        return 0;
    return !lost;
}
