// Stand-ins for the dialog manager, so that the normaliser's fuzzer links the launcher without
// the Qt layer. The normaliser never calls them; any call is a fault.
#include <stdio.h>
#include <stdlib.h>

#include "platform.h"

[[noreturn]] static void not_for_the_normaliser(const char *what)
{
    fprintf(stderr, "the normaliser called %s\n", what);
    abort();
}

UINT IsDlgButtonChecked(HWND, int)
{
    not_for_the_normaliser("IsDlgButtonChecked");
}
UINT GetDlgItemTextA(HWND, int, LPSTR, int)
{
    not_for_the_normaliser("GetDlgItemTextA");
}
BOOL SetDlgItemTextA(HWND, int, LPCSTR)
{
    not_for_the_normaliser("SetDlgItemTextA");
}
LRESULT SendDlgItemMessageA(HWND, int, UINT, WPARAM, LPARAM)
{
    not_for_the_normaliser("SendDlgItemMessageA");
}
BOOL CheckDlgButton(HWND, int, UINT)
{
    not_for_the_normaliser("CheckDlgButton");
}
BOOL CheckRadioButton(HWND, int, int, int)
{
    not_for_the_normaliser("CheckRadioButton");
}
BOOL EndDialog(HWND, INT_PTR)
{
    not_for_the_normaliser("EndDialog");
}
INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM)
{
    not_for_the_normaliser("DialogBoxParamA");
}
int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT)
{
    not_for_the_normaliser("MessageBoxA");
}
BOOL GetOpenFileNameA(OPENFILENAMEA *)
{
    not_for_the_normaliser("GetOpenFileNameA");
}
HMODULE GetModuleHandleA(LPCSTR)
{
    not_for_the_normaliser("GetModuleHandleA");
}
