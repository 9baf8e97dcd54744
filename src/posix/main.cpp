// Start-up of the Linux launcher: the arguments become the command-line tail, Qt gets the
// program's name only, and WinMain runs as it does on Windows.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "posix/win32.h"

namespace {

bool has_display()
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    // The tail is the text after the program's name: the arguments joined by one blank.
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            tail += ' ';
        tail += argv[i];
    }
    if (!has_display()) {
        std::fprintf(stderr, "pux-gui: no display to show the launcher on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 1;
    }
    // Qt must not take the user's arguments for its own options.
    int qt_argc = 1;
    char *qt_argv[] = {argv[0], nullptr};
    QApplication application(qt_argc, qt_argv);
    application.setQuitOnLastWindowClosed(false);
    std::vector<char> tail_buffer(tail.begin(), tail.end());
    tail_buffer.push_back('\0');
    return WinMain(GetModuleHandleA(nullptr), nullptr, tail_buffer.data(), 10 /* SW_SHOWDEFAULT */);
}
