// Cutting the command-line tail, the text after the program's name, out of a whole command line.
#ifndef PUX_COMMAND_TAIL_H
#define PUX_COMMAND_TAIL_H

// Returns the tail of `line` (a pointer into it): the program's name, quoted or not, and the
// blanks and tabs after it are skipped, and everything else is left as it stands.
const char *pux_command_tail(const char *line);

#endif
