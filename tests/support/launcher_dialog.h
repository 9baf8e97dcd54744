// Helpers for tests that drive the launcher's own dialog as a user does.
#ifndef PUX_TESTS_LAUNCHER_DIALOG_H
#define PUX_TESTS_LAUNCHER_DIALOG_H

#include <string.h>

#include <string>

#include "platform.h"
#include "pux-gui.h"
#include "dialog_driving.h"

namespace support
{

// Opens the launcher dialog as the program does, with `file` as the command-line tail.
inline HWND open(const char *file = "")
{
    memset(pux_file, 0, sizeof pux_file);
    strncpy(pux_file, file, sizeof pux_file - 1);
    return support::open_dialog(PuxDlgProc);
}

inline std::string text(HWND dlg, int id)
{
    char buffer[2048] = {0};
    SendDlgItemMessageA(dlg, id, WM_GETTEXT, sizeof buffer, (LPARAM)buffer);
    return buffer;
}

inline void type(HWND dlg, int id, const std::string &value)
{
    SendDlgItemMessageA(dlg, id, WM_SETTEXT, 0, (LPARAM)value.c_str());
}

inline void click(HWND dlg, int id)
{
    SendDlgItemMessageA(dlg, id, BM_CLICK, 0, 0);
    support::pump();
}

// A click that changes no option ("Split it here" twice), so the dialog composes again.
inline void recompose(HWND dlg)
{
    click(dlg, IDC_SPLIT_HERE);
    click(dlg, IDC_SPLIT_HERE);
}

inline bool checked(HWND dlg, int id)
{
    return SendDlgItemMessageA(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The dialog, closed when the test ends however it ends.
class dialog
{
public:
    explicit dialog(const char *file = "") : hwnd_(open(file)) {}
    ~dialog()
    {
        if (hwnd_)
            DestroyWindow(hwnd_);
        support::pump();
    }
    dialog(const dialog &) = delete;
    dialog &operator=(const dialog &) = delete;
    operator HWND() const { return hwnd_; }

private:
    HWND hwnd_;
};

}  // namespace support

#endif
