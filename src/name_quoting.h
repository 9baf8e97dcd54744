// How a file name is written into a command line so that the interpreter hands it on as one
// argument, unchanged, and can never read it as more command syntax.
#ifndef PUX_NAME_QUOTING_H
#define PUX_NAME_QUOTING_H

enum pux_interpreters { PUX_CMD, PUX_SH };

#ifdef _WIN32
#define PUX_INTERPRETER PUX_CMD
#else
#define PUX_INTERPRETER PUX_SH
#endif

// The result when the interpreter has no safe way to pass the name.
#define PUX_QUOTE_UNSAFE (-1)

// Writes `name` as one argument for `interpreter` into `out`, which holds `size` bytes.
// Returns the length written; 0 when the result (or an empty name) does not fit;
// PUX_QUOTE_UNSAFE when the name cannot be passed safely. `out` is always terminated when
// size > 0, and never written past `size`.
int pux_quotename(const char *name, char *out, int size, int interpreter);

// Rewrites in place the path that the split command hands the interpreter's own `type`. cmd.exe
// reads a `/` in its commands' arguments as the start of a switch, so there every `/` becomes
// `\`; for /bin/sh a backslash is an ordinary character, and the path stays as it is.
void pux_typepath(char *path, int interpreter);

#endif
