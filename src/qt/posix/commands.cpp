// The launcher's commands on POSIX systems, and what the programs they run can read of a name.
// The interpreter is /bin/sh, with `type` made to write a file to standard output as the Windows
// interpreter's built-in does, so that the launcher's command texts stay the same on both
// platforms.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "platform.h"

int pux_run_command(const char *command)
{
    // A shell function takes precedence over the shell's own `type`, which describes commands.
    std::string line = "type() { cat -- \"$@\"; }; ";
    line += command;
    fflush(stdout);
    fflush(stderr);
    return system(line.c_str());
}

// Programs started through /bin/sh get their arguments byte for byte.
int pux_commands_can_spell(const char *)
{
    return 1;
}
