// Start-up of the Linux launcher: the arguments become the command-line tail, Qt gets the
// program's name only, and WinMain runs as it does on Windows.
#include <QApplication>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "qt/layer.h"

namespace
{

bool has_display()
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// Qt aborts when it cannot reach the X server it is told to use. Trying the connection first,
// through the X client library that Qt's own X support loads anyway, turns that into a clear
// message. Anything that cannot be checked this way is left to Qt.
bool x_display_unreachable()
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if ((platform && *platform && std::strncmp(platform, "xcb", 3) != 0) || !display || !*display ||
        (wayland && *wayland && !(platform && *platform)))
        return false;
    void *xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb)
        return false;
    typedef void *(*connect_fn)(const char *, int *);
    typedef int (*has_error_fn)(void *);
    typedef void (*disconnect_fn)(void *);
    connect_fn connect = (connect_fn)dlsym(xcb, "xcb_connect");
    has_error_fn has_error = (has_error_fn)dlsym(xcb, "xcb_connection_has_error");
    disconnect_fn disconnect = (disconnect_fn)dlsym(xcb, "xcb_disconnect");
    bool unreachable = false;
    if (connect && has_error && disconnect) {
        void *connection = connect(display, nullptr);
        unreachable = !connection || has_error(connection) != 0;
        if (connection)
            disconnect(connection);
    }
    dlclose(xcb);
    return unreachable;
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
        std::fprintf(stderr, "pux-gui: no display to show the launcher on (neither DISPLAY nor "
                             "WAYLAND_DISPLAY is set)\n");
        return 1;
    }
    if (x_display_unreachable()) {
        std::fprintf(stderr, "pux-gui: cannot connect to the display %s to show the launcher on\n",
                     std::getenv("DISPLAY"));
        return 1;
    }
    // Qt must not take the user's arguments for its own options.
    int qt_argc = 1;
    char *qt_argv[] = {argv[0], nullptr};
    QApplication application(qt_argc, qt_argv);
    application.setQuitOnLastWindowClosed(false);
    winqt_load_qt_translations();
    std::vector<char> tail_buffer(tail.begin(), tail.end());
    tail_buffer.push_back('\0');
    return WinMain(GetModuleHandleA(nullptr), nullptr, tail_buffer.data(), SW_SHOWDEFAULT);
}
