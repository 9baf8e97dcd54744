// The Windows start-up floor: the launcher's own dialog template 100, shown by the system's
// dialog manager with a procedure that does nothing but end on Escape or close.
#include <windows.h>

static INT_PTR CALLBACK BareDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wparam) == IDCANCEL || LOWORD(wparam) == IDOK)) {
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

int main()
{
    return DialogBoxParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(100), 0, BareDlgProc, 0) == -1;
}
