// The part of the Qt layer's Win32 subset that the launcher does not use: the calls and numbers
// by which the tests and the tools create dialogs, act on their controls and read them back, as
// they do through <windows.h> on Windows. The layer defines them beside the launcher's calls.
#ifndef PUX_QT_WIN32_FOR_TESTS_H
#define PUX_QT_WIN32_FOR_TESTS_H

#include "qt/win32.h"

#define MAKEWPARAM(lo, hi) ((WPARAM)(((WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))

#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_CLOSE 0x0010

#define BM_GETCHECK 0x00F0
#define BM_CLICK 0x00F5
#define BN_CLICKED 0
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define BST_CHECKED 1

#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init);
BOOL DestroyWindow(HWND window);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
HWND GetFocus(void);
HWND SetFocus(HWND window);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#endif
