// The launcher's commands on Windows: the C runtime's system, with the console's Ctrl+C and
// Ctrl+Break left to the command while it runs. Both end every process attached to the console,
// the launcher with the command, unless a process handles them; so while a command runs the
// launcher handles them by noting them, and the command, which has its own handling, ends.
//
// Ignoring them instead (SetConsoleCtrlHandler with no handler) would not do: that setting is
// inherited, and the command could then no longer be stopped.
#include <stdlib.h>

#include "platform.h"

// The status of a command ended by Ctrl+C or Ctrl+Break, as Windows gives it.
#define ENDED_BY_CONTROL_EVENT ((int)0xC000013AL)

static volatile LONG command_running;
static volatile LONG control_event_seen;
static HANDLE control_event_noted;

static BOOL WINAPI keep_control_events_for_the_command(DWORD event)
{
    if ((event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) || !command_running)
        return FALSE;  // the system's own handling: the process ends, as a console program does
    InterlockedExchange(&control_event_seen, 1);
    SetEvent(control_event_noted);
    return TRUE;
}

int pux_run_command(const char *command)
{
    static int handler_installed;
    int status;

    // Installed once and left in place: the console hands its events to each process on a thread
    // of its own, which can run a moment after the command has ended.
    if (!handler_installed && (control_event_noted = CreateEventA(0, TRUE, FALSE, 0)) != 0)
        handler_installed = SetConsoleCtrlHandler(keep_control_events_for_the_command, TRUE);
    if (control_event_noted)
        ResetEvent(control_event_noted);
    InterlockedExchange(&control_event_seen, 0);
    InterlockedExchange(&command_running, 1);
    status = system(command);
    // A command that the event ended may still have given 0 (Wine's default handling does), and
    // the launcher's own notice of the event may be under way: it is waited for briefly, only
    // where a console can send one.
    if (status == 0 && !control_event_seen && control_event_noted && GetConsoleWindow() != 0)
        WaitForSingleObject(control_event_noted, 50);
    InterlockedExchange(&command_running, 0);
    if (control_event_seen && status == 0)
        status = ENDED_BY_CONTROL_EVENT;
    return status;
}
