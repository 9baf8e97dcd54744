// Draws dialog template 100 as our Linux layer lays it out, on Qt's offscreen platform, and
// saves the picture as a PNG:  grab-dialog OUT.png [FILE-FIELD-TEXT]
#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "posix/layer.h"

namespace {

const char *file_field_text = "";

// Puts the dialog into the state the launcher shows at start, so the picture looks like it.
INT_PTR CALLBACK GrabDlgProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    CheckRadioButton(dialog, 101, 104, 101);
    CheckRadioButton(dialog, 120, 122, 120);
    CheckRadioButton(dialog, 124, 126, 124);
    CheckRadioButton(dialog, 128, 131, 128);
    CheckRadioButton(dialog, 117, 119, 117);
    SetDlgItemTextA(dialog, 107, file_field_text);
    SetDlgItemTextA(dialog, 109, *file_field_text ? "pux  long/path/to/a/document/with/a/name/that/runs/past/the/right/edge/of/the/display.tex" : "pux ");
    SetDlgItemTextA(dialog, 137, "Translation Completed");
    return TRUE;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: grab-dialog OUT.png [FILE-FIELD-TEXT]\n");
        return 2;
    }
    if (argc > 2)
        file_field_text = argv[2];
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qt_argc = 1;
    char *qt_argv[] = {argv[0], nullptr};
    QApplication application(qt_argc, qt_argv);
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(100), nullptr, GrabDlgProc, 0);
    QWidget *window = posix_widget_of(dialog);
    if (!window) {
        std::fprintf(stderr, "grab-dialog: template 100 could not be created\n");
        return 1;
    }
    QCoreApplication::processEvents();
    if (!window->grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "grab-dialog: cannot write %s\n", argv[1]);
        return 1;
    }
    DestroyWindow(dialog);
    return 0;
}
