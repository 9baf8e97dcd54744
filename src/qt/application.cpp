// The Qt layer's one QApplication, made when the first dialog or box needs it.
#include <QApplication>

#include "qt/layer.h"

bool winqt_ensure_application()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        winqt_install_accessibility();
        return true;
    }
    if (QCoreApplication::instance())
        return false;
    // Qt is handed the program's name only, so that it takes none of the user's arguments.
    static char name[] = "pux-gui";
    static char *argv[] = {name, nullptr};
    static int argc = 1;
    auto *application = new QApplication(argc, argv);
    application->setQuitOnLastWindowClosed(false);
    winqt_load_qt_translations();
    winqt_install_accessibility();
    return true;
}
