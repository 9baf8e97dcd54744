// Lays the launcher's dialog out as the system does at its current DPI and reports whether each
// control's text fits the control: tests/layout/high_dpi.sh runs it at 96 and at 144 dpi and
// compares.
//
// Output, one fact a line: "dpi N", "acp N", "dpi_aware N", "version MAJOR.MINOR",
// "base_units X Y" (pixels per 4 horizontal and 8 vertical dialog units), "dialog W H" (the
// client area in pixels), then "control ID W H NEED_W NEED_H fits|CUT|OUTSIDE TEXT" for every
// control (its client size and what its text needs), and "status ..." alike for each text of
// the status line.
// Exits 0 when every text fits and every control lies inside the dialog, 1 otherwise.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "pux-gui.h"

// What a control needs, in pixels, to show its whole text: the text's extent in the control's
// own font plus what the control draws beside it.
static SIZE needed_size(HWND control, const char *text)
{
    SIZE need = {0, 0};
    char class_name[32] = "";
    LONG style = GetWindowLongA(control, GWL_STYLE);
    RECT client;
    HDC dc = GetDC(control);
    HFONT font = (HFONT)SendMessageA(control, WM_GETFONT, 0, 0);
    HGDIOBJ previous = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics;
    SIZE extent = {0, 0};

    GetClassNameA(control, class_name, sizeof class_name);
    GetClientRect(control, &client);
    GetTextMetricsA(dc, &metrics);
    if (*text)
        GetTextExtentPoint32A(dc, text, (int)strlen(text), &extent);
    need.cx = extent.cx;
    need.cy = metrics.tmHeight;
    if (!lstrcmpiA(class_name, "Button")) {
        LONG type = style & BS_TYPEMASK;
        if (type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON || type == BS_CHECKBOX ||
            type == BS_RADIOBUTTON) {
            // The box or circle, with a gap of half a character before the text.
            need.cx += GetSystemMetrics(SM_CXMENUCHECK) + metrics.tmAveCharWidth / 2;
        } else {
            // A push button's raised edge on both sides.
            need.cx += 4 * GetSystemMetrics(SM_CXEDGE);
            need.cy += 2 * GetSystemMetrics(SM_CYEDGE);
        }
    } else if (!lstrcmpiA(class_name, "Static")) {
        if ((style & SS_TYPEMASK) == SS_LEFT && *text) {
            // A wrapping label may take several lines; its height must hold them all.
            RECT lines = {0, 0, client.right, 0};
            DrawTextA(dc, text, -1, &lines, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            need.cx = lines.right;
            need.cy = lines.bottom;
        }
    } else if (!lstrcmpiA(class_name, "Edit")) {
        // An edit field scrolls sideways; only its line's height must fit.
        need.cx = 0;
    }
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return need;
}

int main()
{
    strcpy(pux_file, "paper.tex");
    HWND dialog =
        CreateDialogParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, PuxDlgProc, 0);
    if (!dialog) {
        printf("the dialog could not be created (error %lu)\n", GetLastError());
        return 2;
    }
    HDC screen = GetDC(0);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(0, screen);
    // Looked up, so that the probe also starts where the call does not exist.
    typedef BOOL(WINAPI * is_aware_function)(void);
    is_aware_function is_aware = (is_aware_function)(void *)GetProcAddress(
        GetModuleHandleA("user32.dll"), "IsProcessDPIAware");
    OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    RECT units = {0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    RECT client;
    GetClientRect(dialog, &client);
    printf("dpi %d\nacp %u\ndpi_aware %d\nversion %lu.%lu\nbase_units %ld %ld\ndialog %ld %ld\n",
           dpi, GetACP(), is_aware ? (int)is_aware() : -1, version.dwMajorVersion,
           version.dwMinorVersion, units.right, units.bottom, client.right, client.bottom);

    int cut = 0;
    for (int id = IDC_HEADERS_DEFAULT; id <= IDC_EQUATIONS_LABEL; id++) {
        HWND control = GetDlgItem(dialog, id);
        if (!control) {
            printf("control %d missing\n", id);
            cut++;
            continue;
        }
        char text[256] = "";
        GetWindowTextA(control, text, sizeof text);
        RECT area, place;
        GetClientRect(control, &area);
        GetWindowRect(control, &place);
        MapWindowPoints(0, dialog, (POINT *)&place, 2);
        SIZE need = needed_size(control, text);
        bool inside = place.left >= 0 && place.top >= 0 && place.right <= client.right &&
                      place.bottom <= client.bottom;
        bool fits = inside && need.cx <= area.right && need.cy <= area.bottom;
        if (!fits)
            cut++;
        printf("control %d %ld %ld %ld %ld %s %s\n", id, area.right, area.bottom, need.cx, need.cy,
               fits ? "fits" : (inside ? "CUT" : "OUTSIDE"), text);
    }
    // The status line's own texts, each as the runner shows it.
    static const char *const statuses[] = {"Running ... ", "Translation Completed",
                                           "PuX command failed", "Splitting ... ",
                                           "Splitting Completed"};
    HWND status_line = GetDlgItem(dialog, IDC_STATUS);
    for (const char *status : statuses) {
        RECT area;
        SetWindowTextA(status_line, status);
        GetClientRect(status_line, &area);
        SIZE need = needed_size(status_line, status);
        bool fits = need.cx <= area.right && need.cy <= area.bottom;
        if (!fits)
            cut++;
        printf("status 137 %ld %ld %ld %ld %s %s\n", area.right, area.bottom, need.cx, need.cy,
               fits ? "fits" : "CUT", status);
    }
    DestroyWindow(dialog);
    return cut ? 1 : 0;
}
