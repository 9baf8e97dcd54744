// The PuX launcher: one modal dialog that composes a command line for the `pux` translator
// from check boxes, radio buttons and two fields, shows it at every click, and runs it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform.h"
#include "pux-gui.h"
#include "name_quoting.h"
#include "switch_reading.h"
#include "utf8.h"

// The switch text that each option control adds when it is checked, by row (control ID -
// PUX_FIRST_ROW). Every text brings its own leading blank.
constexpr const char *pux_switch[PUX_ROWS] = {
    "",     " -w1", " -w2", " -w3", "",     "",     "",     "", "",     "",     "", " -i",
    " -t",  " -s",  "",     "",     "",     " -y2", " -y3", "", " -u1", " -u2", "", "",
    " -n1", " -n2", "",     "",     " -e1", " -e2", " -e3", "", "",     "",
};

constexpr const char *pux_base = "pux ";

// The length of the command with every row checked. The composer appends the checked rows'
// switch texts without a length check, so this must fit the command line.
constexpr int every_switch_length()
{
    int n = 0;
    for (const char *p = pux_base; *p; ++p)
        ++n;
    for (const char *text : pux_switch)
        for (const char *p = text; *p; ++p)
            ++n;
    return n;
}
static_assert(every_switch_length() <= PUX_TEXT_MAX,
              "the switch texts of all rows together do not fit the command line");
int pux_buts[PUX_ROWS];
char pux_command[PUX_TEXT_SIZE];
char pux_file[PUX_FILE_SIZE];
int pux_fault;

// Texts of the launcher's refusals, one per fault.
const char *pux_fault_message(int fault)
{
    switch (fault) {
    case PUX_FAULT_SWITCHES_TOO_LONG:
        return "The additional switches are longer than " PUX_TEXT_MAX_TEXT
               " characters. Nothing was run.";
    case PUX_FAULT_FILE_FIELD_TOO_LONG:
        return "The TeX file name is longer than " PUX_TEXT_MAX_TEXT
               " characters. Nothing was run.";
    case PUX_FAULT_PATH_TOO_LONG:
        return "The full path of the TeX file is longer than " PUX_TEXT_MAX_TEXT
               " characters. Nothing was run.";
    case PUX_FAULT_NAME_UNSAFE:
        return "The TeX file name holds a character that the command interpreter cannot pass "
               "on safely (% ! \" or a control character). Rename the file. Nothing was run.";
    case PUX_FAULT_COMMAND_TOO_LONG:
        return "The command line would be longer than " PUX_TEXT_MAX_TEXT
               " characters. Shorten the additional "
               "switches or the file's path. Nothing was run.";
#ifdef _WIN32
    case PUX_FAULT_SWITCHES_QUOTE_OPEN:
        return "The additional switches leave a quotation mark open, which would take in the "
               "file name. Close it. Nothing was run.";
    case PUX_FAULT_SWITCHES_ESCAPE_OPEN:
        return "The additional switches end in the escape character ^, which would join them to "
               "the file name. Nothing was run.";
    case PUX_FAULT_SWITCHES_END_COMMAND:
        return "The additional switches end the command before the file name (with a line "
               "break, or an & | < or > at their end). Nothing was run.";
#else
    case PUX_FAULT_SWITCHES_QUOTE_OPEN:
        return "The additional switches leave a quotation mark (or a $( ${ ( or `) open, which "
               "would take in the file name. Close it. Nothing was run.";
    case PUX_FAULT_SWITCHES_ESCAPE_OPEN:
        return "The additional switches end in the escape character \\, which would join them "
               "to the file name. Nothing was run.";
    case PUX_FAULT_SWITCHES_END_COMMAND:
        return "The additional switches end the command before the file name (with a line "
               "break, a # that starts a comment, or an operator such as ; & | < > at their "
               "end). Put a # in quotes. Nothing was run.";
#endif
    }
    return "";
}

// The room that the command display keeps for a fault mark in front of the command; every
// mark is shorter.
#define FAULT_MARK_ROOM 64

// What the command display puts before a command that cannot run as it stands.
static const char *fault_mark(int fault)
{
    switch (fault) {
    case PUX_FAULT_SWITCHES_TOO_LONG: return "[switches too long, left out] ";
    case PUX_FAULT_FILE_FIELD_TOO_LONG:
    case PUX_FAULT_PATH_TOO_LONG: return "[file name too long, left out] ";
    case PUX_FAULT_NAME_UNSAFE: return "[file name unusable, left out] ";
    case PUX_FAULT_COMMAND_TOO_LONG: return "[command too long, piece left out] ";
    case PUX_FAULT_SWITCHES_QUOTE_OPEN: return "[switches leave a quote open, left out] ";
    case PUX_FAULT_SWITCHES_ESCAPE_OPEN: return "[switches end in an escape, left out] ";
    case PUX_FAULT_SWITCHES_END_COMMAND: return "[switches end the command, left out] ";
    }
    return "";
}

// Whether a fault lies in the switches field, which the runner names before anything is looked
// up: it says what to mend whatever the file.
static int in_the_switches(int fault)
{
    return fault == PUX_FAULT_SWITCHES_TOO_LONG || fault == PUX_FAULT_SWITCHES_QUOTE_OPEN ||
           fault == PUX_FAULT_SWITCHES_ESCAPE_OPEN || fault == PUX_FAULT_SWITCHES_END_COMMAND;
}

// The fault of switches that leave the interpreter where the file name after them would not be
// one argument of the translator.
static int switch_reading_fault(int reading)
{
    switch (reading) {
    case PUX_SWITCHES_QUOTE_OPEN: return PUX_FAULT_SWITCHES_QUOTE_OPEN;
    case PUX_SWITCHES_ESCAPE_OPEN: return PUX_FAULT_SWITCHES_ESCAPE_OPEN;
    case PUX_SWITCHES_COMMAND_ENDED: return PUX_FAULT_SWITCHES_END_COMMAND;
    }
    return PUX_FAULT_NONE;
}

static void note_fault(int fault)
{
    if (pux_fault == PUX_FAULT_NONE)
        pux_fault = fault;
}

// Appends one blank and text to pux_command when both fit; leaves it as it was otherwise.
static int append_piece(const char *text)
{
    size_t len = strlen(pux_command);
    if (len + 1 + strlen(text) > sizeof pux_command - 1)
        return 0;
    pux_command[len] = ' ';
    strcpy(pux_command + len + 1, text);
    return 1;
}

// The bytes that a field read takes beyond a text buffer: a read may stop up to three bytes short
// of its buffer rather than split a character, so with these a text too long for the buffer
// always gives a count over PUX_TEXT_MAX.
#define READ_SLACK 4

// Reads a field into a text buffer, and tells whether its text was longer than the buffer holds.
// The decision rests on the text itself, read into READ_SLACK more bytes than the launcher
// takes. The length that a field reports of itself is not asked; where ANSI and Unicode calls
// are mixed (as they are once the open-file box has been used) it may be larger than the text.
static int read_field(HWND dlg, int id, char *buffer, int *too_long)
{
    char whole[PUX_TEXT_SIZE + READ_SLACK];
    int n;

    memset(whole, 0, sizeof whole);
    n = (int)GetDlgItemTextA(dlg, id, whole, sizeof whole);
    *too_long = n > PUX_TEXT_MAX;
    if (*too_long)
        buffer[0] = 0;  // not whole: nothing of it is used
    else
        memcpy(buffer, whole, (size_t)n + 1);
    return n;
}

// The number of bytes at the start of text, at most limit, that hold whole characters of the
// ANSI code page, so that a quote never ends inside one. With UTF-8 a character is a lead byte
// and the continuation bytes that belong to it; in a double-byte code page, a lead byte and the
// byte after it. A byte that starts no character counts by itself.
static size_t whole_characters(const char *text, size_t limit)
{
    const unsigned char *p = (const unsigned char *)text;
    int utf8 = GetACP() == CP_UTF8;
    size_t at = 0;

    while (p[at]) {
        size_t step = 1;
        if (utf8) {
            size_t length = pux_utf8_length(p[at]);
            while (step < length && pux_utf8_continues(p[at + step]))
                ++step;
        } else if (IsDBCSLeadByte(p[at]) && p[at + 1]) {
            step = 2;
        }
        if (at + step > limit)
            break;
        at += step;
    }
    return at;
}

// Whether the file can be read, which the split's `type` needs: a folder, or a file that the
// user may not read, would feed the splitter nothing.
static int readable(const char *path)
{
    FILE *file = fopen(path, "rb");
    int ok;

    if (!file)
        return 0;
    ok = fgetc(file) != EOF || !ferror(file);
    fclose(file);
    return ok;
}

int pux_getbuts(HWND dlg)
{
    char work[PUX_TEXT_SIZE];
    char shown[PUX_TEXT_SIZE + FAULT_MARK_ROOM];
    int row, n, too_long;

    memset(work, 0, sizeof work);
    pux_fault = PUX_FAULT_NONE;
    strcpy(pux_command, pux_base);
    for (row = 0; row < PUX_ROWS; ++row) {
        pux_buts[row] = (int)IsDlgButtonChecked(dlg, PUX_FIRST_ROW + row);
        if (pux_buts[row] == 1)
            strcat(pux_command, pux_switch[row]);  // fits: every_switch_length
    }

    n = read_field(dlg, IDC_SWITCHES, work, &too_long);
    if (n != 0) {
        // The name's quoting holds only where the switches leave the interpreter outside
        // every quotation, in the same command.
        int reading = too_long ? PUX_SWITCHES_CLOSED : pux_readswitches(work, PUX_INTERPRETER);
        if (too_long)
            note_fault(PUX_FAULT_SWITCHES_TOO_LONG);
        else if (reading != PUX_SWITCHES_CLOSED)
            note_fault(switch_reading_fault(reading));
        else if (!append_piece(work))
            note_fault(PUX_FAULT_COMMAND_TOO_LONG);
    }

    n = read_field(dlg, IDC_FILE, work, &too_long);
    if (n != 0) {
        if (too_long) {
            note_fault(PUX_FAULT_FILE_FIELD_TOO_LONG);
        } else {
            n = pux_namefix(work);
            if (n == PUX_NAME_TOO_LONG) {
                note_fault(PUX_FAULT_PATH_TOO_LONG);
            } else if (n != 0) {
                // The name goes in as one argument that the interpreter cannot misread.
                size_t len = strlen(pux_command);
                int room = (int)(sizeof pux_command - len - 1);
                int q = room > 0 ? pux_quotename(work, pux_command + len + 1, room, PUX_INTERPRETER)
                                 : 0;
                if (q > 0) {
                    pux_command[len] = ' ';
                } else {
                    pux_command[len] = 0;
                    note_fault(q == PUX_QUOTE_UNSAFE ? PUX_FAULT_NAME_UNSAFE
                                                     : PUX_FAULT_COMMAND_TOO_LONG);
                }
            }
        }
    }

    if (pux_fault == PUX_FAULT_NONE) {
        SetDlgItemTextA(dlg, IDC_COMMAND, pux_command);
    } else {
        snprintf(shown, sizeof shown, "%s%s", fault_mark(pux_fault), pux_command);
        SetDlgItemTextA(dlg, IDC_COMMAND, shown);
    }
    SetDlgItemTextA(dlg, IDC_STATUS, "");
    return 1;
}

// Resolves a name into a path of short folder names and the file's long name, or its short
// name where the long one holds a blank or a character that the commands' programs cannot
// spell; pux_namefix's results.
static int resolve_name(char *name)
{
    char full[PUX_TEXT_SIZE];
    char short_path[PUX_TEXT_SIZE];
    char *file_part = 0;
    char *text = name;
    WIN32_FIND_DATAA found;
    HANDLE find;
    DWORD n;

    memset(full, 0, sizeof full);
    memset(short_path, 0, sizeof short_path);

    if (name[0] == '"') {
        char *closing;
        text = name + 1;
        closing = strchr(text, '"');
        if (closing)
            *closing = 0;
    }

    // Every service result is checked against the buffer: a result of its size or more is the
    // size the service needed, and the buffer then does not hold the path.
    n = GetFullPathNameA(text, sizeof full, full, &file_part);
    if (n >= sizeof full)
        return PUX_NAME_TOO_LONG;
    n = GetShortPathNameA(full, short_path, sizeof short_path);
    if (n == 0)
        return 0;
    if (n >= sizeof short_path)
        return PUX_NAME_TOO_LONG;
    n = GetFullPathNameA(short_path, sizeof full, full, &file_part);
    if (n == 0)
        return 0;
    if (n >= sizeof full)
        return PUX_NAME_TOO_LONG;

    find = FindFirstFileA(full, &found);
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        if (strchr(found.cFileName, ' ') == 0 && pux_commands_can_spell(found.cFileName)) {
            // The long name replaces the short final component. A path without a final
            // component (a root) has nothing to replace and keeps its short form.
            if (file_part != 0 && *file_part != 0) {
                size_t at = (size_t)(file_part - full);
                if (at + strlen(found.cFileName) >= sizeof full)
                    return PUX_NAME_TOO_LONG;
                strcpy(file_part, found.cFileName);
            }
        } else {
            strcpy(full, short_path);
        }
    }
    strcpy(name, full);
    return (int)strlen(name);
}

int pux_namefix(char *name)
{
    char resolved[PUX_TEXT_SIZE];
    int n;

    // A name without backslash, double quote or blank is taken as it stands, unlooked-at, when
    // the commands' programs can spell it.
    if (name[strcspn(name, "\\\" ")] != 0)
        return resolve_name(name);
    if (pux_commands_can_spell(name))
        return (int)strlen(name);
    // Otherwise its short path, which they can, goes instead. Where there is none that they can
    // spell (a volume without short names), or the name does not resolve, it goes as it stands:
    // a program that reads Unicode still opens it, and one that does not reports on it.
    strcpy(resolved, name);
    n = resolve_name(resolved);
    if (n > 0 && pux_commands_can_spell(resolved)) {
        strcpy(name, resolved);
        return n;
    }
    return (int)strlen(name);
}

static void error_box(HWND dlg, const char *text)
{
    MessageBoxA(dlg, text, "Error", MB_ICONINFORMATION);
}

// Tells why the requested split did not run. The status line keeps the translation's outcome:
// it holds one short line, and the reason would not be seen there.
static void split_skipped(HWND dlg, const char *why)
{
    char text[128];
    snprintf(text, sizeof text, "The TeX file was not split: %s.", why);
    error_box(dlg, text);
}

// Reads the file field into name and resolves it, or tells in an "Error" box why the command
// may not run. The switches' faults and a field that was too long are named before anything is
// looked up: a file field that did not fit was not read whole, and a cut name must never be
// resolved or run. Returns 1 when the command may run, with the resolved name in name.
static int ready_to_run(HWND dlg, char *name)
{
    char box[PUX_TEXT_SIZE];
    int fixed, too_long;

    memset(box, 0, sizeof box);
    if (read_field(dlg, IDC_FILE, name, &too_long) == 0) {
        error_box(dlg, "Select a TeX file first");
        return 0;
    }
    if (in_the_switches(pux_fault) || too_long) {
        error_box(dlg, pux_fault_message(
                           in_the_switches(pux_fault) ? pux_fault : PUX_FAULT_FILE_FIELD_TOO_LONG));
        return 0;
    }
    fixed = pux_namefix(name);
    if (fixed == 0) {
        strcpy(box, "Can't find the file: ");
        strncat(box, name, whole_characters(name, PUX_NOT_FOUND_NAME_MAX));
        error_box(dlg, box);
        return 0;
    }
    if (fixed == PUX_NAME_TOO_LONG) {
        error_box(dlg, pux_fault_message(PUX_FAULT_PATH_TOO_LONG));
        return 0;
    }
    if (pux_fault != PUX_FAULT_NONE) {
        error_box(dlg, pux_fault_message(pux_fault));
        return 0;
    }
    return 1;
}

// Shows in the status line that the command runs, and runs it; what the launcher has written to
// standard output goes out first, so that the command's own output follows it. Returns the
// command's status, for the caller to tell how it ended.
static int run_with_status(HWND dlg, const char *running)
{
    SetDlgItemTextA(dlg, IDC_STATUS, running);
    fflush(stdout);
    return pux_run_command(pux_command);
}

// Composes the split command for the resolved name into pux_command, or tells in a box why the
// split is skipped. A name without a short path is skipped in silence. Returns 1 when the
// command is composed.
static int compose_split(HWND dlg, const char *name)
{
    char path[PUX_TEXT_SIZE];
    char quoted[PUX_TEXT_SIZE];
    int q;
    DWORD n;

    memset(path, 0, sizeof path);
    n = GetShortPathNameA(name, path, sizeof path);
    if (n == 0)
        return 0;
    if (n >= sizeof path) {
        split_skipped(dlg, "the file's path is longer than " PUX_TEXT_MAX_TEXT " characters");
        return 0;
    }
    if (!readable(path)) {
        split_skipped(dlg, "the file cannot be read");
        return 0;
    }
    pux_typepath(path, PUX_INTERPRETER);
    q = pux_quotename(path, quoted, sizeof quoted, PUX_INTERPRETER);
    if (q == PUX_QUOTE_UNSAFE) {
        split_skipped(dlg, "the file's name cannot be passed on safely");
        return 0;
    }
    if (q == 0 || (size_t)q + PUX_SPLIT_FIXED_LENGTH > sizeof pux_command - 1) {
        split_skipped(dlg,
                      "the split command would be longer than " PUX_TEXT_MAX_TEXT " characters");
        return 0;
    }
    snprintf(pux_command, sizeof pux_command, PUX_SPLIT_FORMAT, quoted);
    return 1;
}

int pux_runpux(HWND dlg)
{
    char name[PUX_TEXT_SIZE];
    int status;

    memset(name, 0, sizeof name);
    if (!ready_to_run(dlg, name))
        return 0;
    status = run_with_status(dlg, "Running ... ");
    SetDlgItemTextA(dlg, IDC_STATUS, status == 0 ? "Translation Completed" : "PuX command failed");

    if (!IsDlgButtonChecked(dlg, IDC_SPLITTABLE) || !IsDlgButtonChecked(dlg, IDC_SPLIT_HERE))
        return 0;
    if (!compose_split(dlg, name))
        return 0;
    run_with_status(dlg, "Splitting ... ");
    SetDlgItemTextA(dlg, IDC_STATUS, "Splitting Completed");
    return 0;
}

int pux_defaults(HWND dlg)
{
    strcpy(pux_command, pux_base);
    CheckRadioButton(dlg, IDC_HEADERS_DEFAULT, IDC_HEADERS_XHTML, IDC_HEADERS_DEFAULT);
    CheckRadioButton(dlg, IDC_ENCODING_LATIN1, IDC_ENCODING_UNICODE, IDC_ENCODING_LATIN1);
    CheckRadioButton(dlg, IDC_TITLE_RAW, IDC_TITLE_EQUATIONS, IDC_TITLE_RAW);
    CheckRadioButton(dlg, IDC_FIGURES_LINK, IDC_FIGURES_ICON, IDC_FIGURES_LINK);
    CheckRadioButton(dlg, IDC_EQUATIONS_COMPRESS, IDC_EQUATIONS_BOTH, IDC_EQUATIONS_COMPRESS);
    CheckDlgButton(dlg, IDC_ITALIC, BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_TEXTSTYLE, BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_SPLITTABLE, BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_SPLIT_HERE, BST_UNCHECKED);
    return 0;
}

int pux_getfile(HWND dlg)
{
    OPENFILENAMEA record;

    memset(&record, 0, sizeof record);
    record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    record.hwndOwner = 0;
    record.lpstrFilter = "Tex File(*.tex)\0*.tex;\0";
    record.nFilterIndex = 0;
    record.lpstrFile = pux_file;
    record.nMaxFile = sizeof pux_file;
    record.Flags = OFN_HIDEREADONLY;
    if (GetOpenFileNameA(&record))
        SetDlgItemTextA(dlg, IDC_FILE, pux_file);
    pux_getbuts(dlg);
    return 0;
}

INT_PTR CALLBACK PuxDlgProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam)
{
    (void)lparam;
    switch (msg) {
    case WM_INITDIALOG:
        pux_defaults(dlg);
        SetDlgItemTextA(dlg, IDC_FILE, pux_file);
        pux_getbuts(dlg);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wparam) == 0)
            pux_getbuts(dlg);
        switch (LOWORD(wparam)) {
        case IDOK: EndDialog(dlg, IDOK); break;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); break;
        case IDC_RUN: pux_runpux(dlg); break;
        case IDC_DEFAULTS:
            pux_defaults(dlg);
            pux_getbuts(dlg);
            break;
        case IDC_QUIT:
            pux_getbuts(dlg);
            EndDialog(dlg, IDC_QUIT);
            break;
        case IDC_SELECT: pux_getfile(dlg); break;
        }
        return TRUE;
    }
    return FALSE;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR tail, int show)
{
    (void)instance;
    (void)previous;
    (void)show;
    strncpy(pux_file, tail ? tail : "", sizeof pux_file - 1);
    if (DialogBoxParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, PuxDlgProc, 0) ==
        -1)
        MessageBoxA(0, "Launcher failed!", "Error", MB_ICONINFORMATION);
    return 0;
}
