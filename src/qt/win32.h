// The subset of the Win32 interface that the launcher uses, supplied on Linux by our own layer
// over Qt Widgets. Names, types, values and return conventions are those of Win32, so that one
// launcher source builds on both platforms. What only the tests and the tools call is declared
// in win32_for_tests.h.
#ifndef PUX_QT_WIN32_H
#define PUX_QT_WIN32_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

typedef int BOOL;
typedef unsigned int UINT;
typedef unsigned long DWORD;
typedef unsigned short WORD;
typedef unsigned char BYTE;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *HANDLE;
typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define WINAPI
#define CALLBACK
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

#define LOWORD(l) ((WORD)(((UINT_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((UINT_PTR)(l)) >> 16) & 0xffff))
#define MAKEINTRESOURCEA(i) ((LPSTR)(UINT_PTR)(WORD)(i))

#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111

#define BST_UNCHECKED 0

#define IDOK 1
#define IDCANCEL 2
#define MB_ICONINFORMATION 0x00000040L

// WinMain's show argument when the starting program gives none.
#define SW_SHOWDEFAULT 10

#define OFN_HIDEREADONLY 0x00000004

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)(-1))

#define CP_UTF8 65001

typedef struct {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

typedef struct {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
} WIN32_FIND_DATAA;

// The open-file record, field for field as Win32 has it in its older form.
typedef struct {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void *lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAMEA;

// The size that marks this older form of the record, as the 32-bit Win32 counts it. The layer
// reads every field whatever the size says.
#define OPENFILENAME_SIZE_VERSION_400A 76

// Dialog manager.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init);
BOOL EndDialog(HWND dialog, INT_PTR result);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// Message boxes and the open-file box.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL GetOpenFileNameA(OPENFILENAMEA *record);

// File-name services, POSIX style (see the layer's notes).
DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR *file_part);
DWORD GetShortPathNameA(LPCSTR path, LPSTR buffer, DWORD size);
HANDLE FindFirstFileA(LPCSTR name, WIN32_FIND_DATAA *found);
BOOL FindClose(HANDLE find);

// Modules.
HMODULE GetModuleHandleA(LPCSTR name);

// The code page of the 8-bit texts: UTF-8, which has no double-byte lead bytes.
UINT GetACP(void);
BOOL IsDBCSLeadByte(BYTE byte);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR tail, int show);

#endif
