// A small program of ours over the Qt layer, for the leak checks: it shows the launcher's
// dialog from its template, clicks "Run" from a timer and ends the dialog there. The click
// reaches its dialog procedure through the layer from an event that Qt's (GLib's) event loop
// dispatches, as every user action of the launcher does. What it leaks is named on its
// command line:
//   none    nothing: whatever a leak check reports is the toolkit's own
//   block   a block from malloc, dropped by the dialog procedure
//   object  a parentless QObject, dropped by the dialog procedure (its private part is
//           allocated by Qt's own constructor, under Qt's frames)
// tests/leaks/planted_leak.sh runs it under the leak checks and expects a report that names
// planted_block or planted_object exactly when one of them leaks.
// Exits 0 once the dialog has ended as planned, 2 on a wrong argument, 1 otherwise.
#include <QApplication>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qt/win32_for_tests.h"
#include "resource.h"

namespace
{

enum class plant { none, block, object } planted = plant::none;

// Where each leak is made; the checks look for these names in the reports. The pointers go
// through a volatile variable so that the compiler cannot drop the allocation, and are then
// forgotten, so that nothing reaches the block when the program ends.
void *volatile last_planted;

__attribute__((noinline)) void planted_block()
{
    char *block = static_cast<char *>(std::malloc(4096));
    if (block)
        std::memset(block, 0x5a, 4096);
    last_planted = block;
    last_planted = nullptr;
}

__attribute__((noinline)) void planted_object()
{
    last_planted = new QObject;
    last_planted = nullptr;
}

INT_PTR CALLBACK planting_procedure(HWND dialog, UINT message, WPARAM w, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // The click comes from the event loop, once the dialog runs modally.
        QTimer::singleShot(0, [dialog] { SendDlgItemMessageA(dialog, IDC_RUN, BM_CLICK, 0, 0); });
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(w) == IDC_RUN) {
            if (planted == plant::block)
                planted_block();
            else if (planted == plant::object)
                planted_object();
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // namespace

int main(int argc, char **argv)
{
    const char *what = argc == 2 ? argv[1] : "";
    if (!std::strcmp(what, "none"))
        planted = plant::none;
    else if (!std::strcmp(what, "block"))
        planted = plant::block;
    else if (!std::strcmp(what, "object"))
        planted = plant::object;
    else {
        std::fprintf(stderr, "usage: planted-leak none|block|object\n");
        return 2;
    }
    // As the launcher starts: Qt gets the program's name only.
    int qt_argc = 1;
    char *qt_argv[] = {argv[0], nullptr};
    QApplication application(qt_argc, qt_argv);
    application.setQuitOnLastWindowClosed(false);
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LAUNCHER),
                                     nullptr, planting_procedure, 0);
    if (result != IDOK) {
        std::fprintf(stderr, "planted-leak: the dialog ended with %ld, not IDOK\n", (long)result);
        return 1;
    }
    return 0;
}
