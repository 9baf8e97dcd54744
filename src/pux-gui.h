// The PuX launcher's globals and routines, for the program entry and the tests.
#ifndef PUX_GUI_H
#define PUX_GUI_H

#include "platform.h"
#include "resource.h"

// The control of the option table's row 0; the rows run to IDC_SELECT, one for each ID.
#define PUX_FIRST_ROW IDC_HEADERS_DEFAULT

// What made the last composition unfit to run; the runner refuses the command and says why.
enum pux_faults {
    PUX_FAULT_NONE = 0,
    PUX_FAULT_SWITCHES_TOO_LONG,  // the switches field holds more than 255 characters
    PUX_FAULT_FILE_FIELD_TOO_LONG,  // the file field holds more than 255 characters
    PUX_FAULT_PATH_TOO_LONG,  // the resolved path would not fit 255 characters
    PUX_FAULT_NAME_UNSAFE,  // the interpreter has no safe form for the file name
    PUX_FAULT_COMMAND_TOO_LONG  // the pieces add up to more than 255 characters
};

// pux_namefix's result for a name whose resolved form would not fit its buffer.
#define PUX_NAME_TOO_LONG (-1)

extern const char *const pux_switch[34];
extern const char *const pux_base;
extern int pux_buts[34];
extern char pux_command[256];
extern char pux_file[1000];
extern int pux_fault;

int pux_getbuts(HWND dlg);
int pux_namefix(char *name);
int pux_runpux(HWND dlg);
int pux_defaults(HWND dlg);
int pux_getfile(HWND dlg);
const char *pux_fault_message(int fault);
INT_PTR CALLBACK PuxDlgProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam);

#endif
