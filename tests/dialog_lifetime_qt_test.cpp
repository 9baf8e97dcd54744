// How long a dialog of the Qt layer lives: a procedure may destroy it from any notification, and
// the modal loop runs until EndDialog, with the dialog there until the procedure has returned.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <string>

#include "resource.h"
#include "qt/layer.h"
#include "support/dialog_driving.h"

namespace
{

INT_PTR CALLBACK SelfDestroyingDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
        DestroyWindow(dialog);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// The procedure destroys its dialog from inside the layer's own key and click handling; the
// handles die at once and the widgets go later, with nothing touched after they have gone.
TEST(DialogLifetime, AProcedureMayDestroyItsDialogFromAnyNotification)
{
    struct destroy_case {
        const char *what;
        int focus, key;  // key 0: BM_CLICK on the focus control instead
    };
    const destroy_case cases[] = {
        {"Escape", IDC_FILE, VK_ESCAPE},
        {"Enter on a push button", IDC_RUN, VK_RETURN},
        {"arrow onto a radio button", IDC_HEADERS_DEFAULT, VK_RIGHT},
        {"Space on a check box", IDC_ITALIC, VK_SPACE},
        {"BM_CLICK", IDC_TEXTSTYLE, 0},
    };
    const int windows_before = QApplication::topLevelWidgets().size();
    for (const destroy_case &c : cases) {
        SCOPED_TRACE(c.what);
        HWND dialog = support::open_dialog(SelfDestroyingDlgProc);
        ASSERT_NE(dialog, nullptr);
        SetFocus(GetDlgItem(dialog, c.focus));
        if (c.key)
            support::press_key(dialog, c.key);
        else
            SendDlgItemMessageA(dialog, c.focus, BM_CLICK, 0, 0);
        support::pump();
        EXPECT_EQ(GetDlgItem(dialog, IDC_FILE), nullptr);
        EXPECT_EQ(DestroyWindow(dialog), FALSE);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before);
    }
}

// A procedure for the modal loop: ends the dialog from a click and checks that the dialog is
// still there until the procedure has returned.
struct modal_run {
    bool end_at_init = false;
    bool alive_after_end = false;
    bool shown_at_init = true;
} modal;

INT_PTR CALLBACK ModalDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        modal.shown_at_init = winqt_widget_of(dialog)->isVisible();
        if (modal.end_at_init)
            EndDialog(dialog, 7);
        else
            support::soon(
                [] { SendDlgItemMessageA(support::active_dialog(), IDC_QUIT, BM_CLICK, 0, 0); });
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == IDC_QUIT) {
        EndDialog(dialog, IDC_QUIT);
        char text[16] = "";
        GetDlgItemTextA(dialog, IDC_QUIT, text, sizeof text);
        modal.alive_after_end = std::string(text) == "Quit";
        return TRUE;
    }
    return FALSE;
}

TEST(ModalLoop, RunsUntilEndDialogAndReturnsItsValue)
{
    const int windows_before = QApplication::topLevelWidgets().size();
    modal = modal_run();
    EXPECT_EQ(
        DialogBoxParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, ModalDlgProc, 0),
        IDC_QUIT);
    EXPECT_FALSE(modal.shown_at_init);
    EXPECT_TRUE(modal.alive_after_end);
    support::pump();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before);

    modal = modal_run();
    modal.end_at_init = true;
    EXPECT_EQ(
        DialogBoxParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, ModalDlgProc, 0),
        7);
    support::pump();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before);
}

}  // namespace

#endif
