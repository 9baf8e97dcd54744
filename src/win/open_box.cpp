// The open-file box's library, loaded the first time the box is wanted. Linked in the usual way,
// the common-dialog library and everything it pulls in would be loaded at every start of the
// launcher, for a box that most runs never open.
#include <windows.h>
#include <commdlg.h>

typedef BOOL(WINAPI *open_box_function)(LPOPENFILENAMEA);

static BOOL WINAPI open_box_on_first_use(LPOPENFILENAMEA record);

// The launcher calls GetOpenFileNameA through its import pointer; this is that pointer, first
// aimed at the loader below and then at the library's own function.
extern "C" open_box_function open_box_import __asm__("__imp__GetOpenFileNameA@4");
open_box_function open_box_import = open_box_on_first_use;

static BOOL WINAPI open_box_on_first_use(LPOPENFILENAMEA record)
{
    // From the system folder by its full path, so that no file of the same name elsewhere
    // (beside a TeX file, say) can stand in for it.
    char path[MAX_PATH + 16];
    UINT n = GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return FALSE;
    lstrcatA(path, "\\comdlg32.dll");
    HMODULE library = LoadLibraryA(path);
    FARPROC found = library ? GetProcAddress(library, "GetOpenFileNameA") : 0;
    if (!found)
        return FALSE;  // taken as a cancelled box, as any failure of the box is
    open_box_import = (open_box_function)found;
    return open_box_import(record);
}
