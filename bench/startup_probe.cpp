// Times one start of a dialog program on an X display, by X events rather than polling: from
// exec until its window (found by caption) is mapped, first drawn and then quiet, then sends
// Escape as real input and times the exit. Prints one line of key=value figures.
//
//   startup_probe [-c CAPTION] [-q QUIET_MS] [-t TIMEOUT_S] [-v] -- PROGRAM [ARG...]
//
// "Drawn" is the X DAMAGE extension's report of drawing into the window. A dialog is taken as
// composed on screen at the last drawing before QUIET_MS without any; the quiet wait itself is
// not counted in that figure. Exit status: 0 when every stage was seen, 1 otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace
{

double now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int child_exit_pipe[2];

void on_child_exit(int)
{
    const int saved = errno;
    const char byte = 0;
    (void)!write(child_exit_pipe[1], &byte, 1);
    errno = saved;
}

// Windows vanish under the probe's feet (a program's helper windows come and go): the X errors
// that follow are expected and harmless.
int ignore_x_error(Display *, XErrorEvent *)
{
    return 0;
}

bool has_caption(Display *display, Window window, const std::string &caption)
{
    char *name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return false;
    const bool same = caption == name;
    XFree(name);
    return same;
}

void usage()
{
    std::fprintf(stderr, "usage: startup_probe [-c CAPTION] [-q QUIET_MS] [-t TIMEOUT_S] [-v] -- "
                         "PROGRAM [ARG...]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char **argv)
{
    std::string caption = "PuX launcher";
    double quiet_ms = 300, timeout_ms = 120000;
    bool verbose = false;
    int first_arg = 1;
    for (; first_arg < argc; ++first_arg) {
        const std::string arg = argv[first_arg];
        if (arg == "--") {
            ++first_arg;
            break;
        }
        if (arg == "-v")
            verbose = true;
        else if (arg == "-c" && first_arg + 1 < argc)
            caption = argv[++first_arg];
        else if (arg == "-q" && first_arg + 1 < argc)
            quiet_ms = std::atof(argv[++first_arg]);
        else if (arg == "-t" && first_arg + 1 < argc)
            timeout_ms = std::atof(argv[++first_arg]) * 1e3;
        else
            usage();
    }
    if (first_arg >= argc)
        usage();

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_probe: cannot open the X display\n");
        return 2;
    }
    int damage_event, damage_error, xtest_event, xtest_error, major, minor;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
        !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
        std::fprintf(stderr, "startup_probe: the X server lacks the DAMAGE or XTEST extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_error);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    XSync(display, False);

    if (pipe(child_exit_pipe) != 0)
        return 2;
    struct sigaction action = {};
    action.sa_handler = on_child_exit;
    action.sa_flags = SA_NOCLDSTOP | SA_RESTART;
    sigaction(SIGCHLD, &action, nullptr);

    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[first_arg], argv + first_arg);
        std::perror("startup_probe: exec");
        _exit(127);
    }

    std::set<Window> watched;  // top-level windows with a damage record
    Window target = 0;
    double mapped = -1, first_drawn = -1, last_drawn = -1, escape_sent = -1, exited = -1;
    int drawings = 0;
    int status = 0;
    rusage usage = {};

    auto watch = [&](Window window) {
        if (watched.insert(window).second) {
            XDamageCreate(display, window, XDamageReportRawRectangles);
            XSelectInput(display, window, PropertyChangeMask);
        }
    };
    std::set<Window> mapped_windows;

    while (exited < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            const double at = now_ms() - start;
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                watch(event.xcreatewindow.window);
            } else if (event.type == MapNotify && event.xmap.event == root) {
                watch(event.xmap.window);
                mapped_windows.insert(event.xmap.window);
                if (!target && has_caption(display, event.xmap.window, caption)) {
                    target = event.xmap.window;
                    mapped = at;
                }
            } else if (event.type == PropertyNotify && !target &&
                       mapped_windows.count(event.xproperty.window) &&
                       has_caption(display, event.xproperty.window, caption)) {
                target = event.xproperty.window;
                mapped = at;  // named only after it was mapped: on screen from here
            } else if (event.type == damage_event + XDamageNotify) {
                const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
                if (target && damage.drawable == target && escape_sent < 0) {
                    if (first_drawn < 0)
                        first_drawn = at;
                    last_drawn = at;
                    ++drawings;
                }
            }
        }

        const double elapsed = now_ms() - start;
        if (elapsed > timeout_ms)
            break;
        if (escape_sent < 0 && first_drawn >= 0 && elapsed - last_drawn >= quiet_ms) {
            XSetInputFocus(display, target, RevertToParent, CurrentTime);
            XTestFakeKeyEvent(display, escape, True, CurrentTime);
            XTestFakeKeyEvent(display, escape, False, CurrentTime);
            XFlush(display);
            escape_sent = now_ms() - start;
        }

        double wait_ms = timeout_ms - elapsed;
        if (escape_sent < 0 && first_drawn >= 0 && quiet_ms - (elapsed - last_drawn) < wait_ms)
            wait_ms = quiet_ms - (elapsed - last_drawn);
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {child_exit_pipe[0], POLLIN, 0}};
        poll(fds, 2, wait_ms < 0 ? 0 : static_cast<int>(wait_ms) + 1);
        if (fds[1].revents & POLLIN) {
            char byte;
            (void)!read(child_exit_pipe[0], &byte, 1);
            if (wait4(child, &status, WNOHANG, &usage) == child)
                exited = now_ms() - start;
        }
    }
    if (exited < 0) {
        kill(child, SIGKILL);
        wait4(child, &status, 0, &usage);
        std::fprintf(stderr, "startup_probe: %s: %s\n", argv[first_arg],
                     !target           ? "no window captioned as expected"
                     : first_drawn < 0 ? "nothing drawn"
                                       : "did not exit after Escape");
        return 1;
    }
    if (escape_sent < 0) {
        std::fprintf(stderr, "startup_probe: %s: exited before its window was drawn\n",
                     argv[first_arg]);
        return 1;
    }

    const double cpu_ms = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
                          usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
    std::printf("mapped=%.2f first_drawn=%.2f composed=%.2f exit_after_escape=%.2f cpu=%.2f "
                "maxrss_kb=%ld drawings=%d status=%d\n",
                mapped, first_drawn, last_drawn, exited - escape_sent, cpu_ms, usage.ru_maxrss,
                drawings, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    if (verbose)
        std::fprintf(stderr, "startup_probe: window 0x%lx, %zu top-level windows watched\n", target,
                     watched.size());
    XCloseDisplay(display);
    return 0;
}
