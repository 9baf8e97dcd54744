// Where the command interpreter stands after the text of the switches field: the file name that
// follows it is one argument of the translator only if the interpreter is then outside every
// quotation, with no escape pending and the command still going on.
#ifndef PUX_SWITCH_READING_H
#define PUX_SWITCH_READING_H

enum pux_switch_ends {
    // The name that follows is an argument of the same command.
    PUX_SWITCHES_CLOSED = 0,
    // A quotation (for /bin/sh also a $( ${ ( or `) is left open, or the text is one whose end
    // the launcher cannot be sure of.
    PUX_SWITCHES_QUOTE_OPEN,
    // A final escape character would take the blank before the name.
    PUX_SWITCHES_ESCAPE_OPEN,
    // A line break, a comment or a final operator or redirection would make the name something
    // other than an argument.
    PUX_SWITCHES_COMMAND_ENDED
};

// Reads `switches` as `interpreter` (PUX_CMD or PUX_SH, from name_quoting.h) will, and tells
// where it stands at the end. For cmd.exe the translator's own argument parser, which reads the
// line that cmd.exe hands on, must stand outside its quotes too.
int pux_readswitches(const char *switches, int interpreter);

#endif
