// The PuX launcher's globals and routines, for the program entry and the tests.
#ifndef PUX_GUI_H
#define PUX_GUI_H

#include "platform.h"
#include "resource.h"

// The control of the option table's row 0; the rows run to IDC_SELECT, one for each ID.
#define PUX_FIRST_ROW IDC_HEADERS_DEFAULT
#define PUX_LAST_ROW IDC_SELECT
#define PUX_ROWS (PUX_LAST_ROW - PUX_FIRST_ROW + 1)

// The longest text that a field, a path or the command line may hold, and the size of a buffer
// that holds one with its terminating NUL. The messages spell the limit out, so it is a plain
// number that the preprocessor can make a text of.
#define PUX_TEXT_MAX 255
#define PUX_TEXT_SIZE (PUX_TEXT_MAX + 1)
#define PUX_STRING_OF(number) #number
#define PUX_NUMBER_TEXT(number) PUX_STRING_OF(number)
#define PUX_TEXT_MAX_TEXT PUX_NUMBER_TEXT(PUX_TEXT_MAX)

// The size of pux_file, which takes the program's command-line tail.
#define PUX_FILE_SIZE 1000

// The split command: the file's short path in place of %s. Its fixed part is the format without
// the %s, the length that the command has beside the path.
#define PUX_SPLIT_FORMAT "type %s | zozozuze"
#define PUX_SPLIT_FIXED_LENGTH (sizeof PUX_SPLIT_FORMAT - sizeof "%s")

// The most of an unresolvable name that the "Can't find the file: " box quotes.
#define PUX_NOT_FOUND_NAME_MAX 200

// What made the last composition unfit to run; the runner refuses the command and says why.
enum pux_faults {
    PUX_FAULT_NONE = 0,
    PUX_FAULT_SWITCHES_TOO_LONG,  // the switches field holds more than PUX_TEXT_MAX characters
    PUX_FAULT_FILE_FIELD_TOO_LONG,  // the file field holds more than PUX_TEXT_MAX characters
    PUX_FAULT_PATH_TOO_LONG,  // the resolved path would not fit PUX_TEXT_MAX characters
    PUX_FAULT_NAME_UNSAFE,  // the interpreter has no safe form for the file name
    PUX_FAULT_COMMAND_TOO_LONG,  // the pieces add up to more than PUX_TEXT_MAX characters
    // The switches would leave the interpreter where the file name is no longer one argument
    // of the translator (pux_readswitches):
    PUX_FAULT_SWITCHES_QUOTE_OPEN,  // inside a quotation
    PUX_FAULT_SWITCHES_ESCAPE_OPEN,  // after an escape character, which takes the blank
    PUX_FAULT_SWITCHES_END_COMMAND  // after the end of the command
};

// pux_namefix's result for a name whose resolved form would not fit its buffer.
#define PUX_NAME_TOO_LONG (-1)

extern const char *const pux_switch[PUX_ROWS];
extern const char *const pux_base;
extern int pux_buts[PUX_ROWS];
extern char pux_command[PUX_TEXT_SIZE];
extern char pux_file[PUX_FILE_SIZE];
extern int pux_fault;

int pux_getbuts(HWND dlg);
int pux_namefix(char *name);
int pux_runpux(HWND dlg);
int pux_defaults(HWND dlg);
int pux_getfile(HWND dlg);
const char *pux_fault_message(int fault);
INT_PTR CALLBACK PuxDlgProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam);

#endif
