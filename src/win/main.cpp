// The Windows program's console entry: cuts the tail out of the process's command line by the
// system's own rule and hands it to WinMain, whatever the C runtime made of the arguments.
#include <windows.h>

#include "command_tail.h"

int main()
{
    STARTUPINFOA startup;
    int show = SW_SHOWDEFAULT;
    GetStartupInfoA(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW)
        show = startup.wShowWindow;
    return WinMain(GetModuleHandleA(0), 0, (LPSTR)pux_command_tail(GetCommandLineA()), show);
}
