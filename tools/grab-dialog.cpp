// Draws the launcher's dialog as our Qt layer lays it out, on Qt's offscreen platform, and
// saves the picture as a PNG:  grab-dialog OUT.png [FILE.tex]
// The launcher's own dialog procedure sets it up, with FILE.tex as its command-line tail.
#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qt/layer.h"
#include "pux-gui.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: grab-dialog OUT.png [FILE-FIELD-TEXT]\n");
        return 2;
    }
    if (argc > 2)
        std::strncpy(pux_file, argv[2], sizeof pux_file - 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qt_argc = 1;
    char *qt_argv[] = {argv[0], nullptr};
    QApplication application(qt_argc, qt_argv);
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LAUNCHER),
                                     nullptr, PuxDlgProc, 0);
    QWidget *window = winqt_widget_of(dialog);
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
