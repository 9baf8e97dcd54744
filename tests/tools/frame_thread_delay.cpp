// For the Wayland checks only, loaded into the test program with LD_PRELOAD: holds Qt's thread
// that reads frame events for 30 ms inside its handling of a frame callback, after it has
// posted the window its update request and before it lets go of the window's frame lock. A
// window destroyed in that moment crashes the program; on idle cores the moment lasts a few
// microseconds, so only busy cores showed it. It stands in for QWaitCondition::wakeAll, which
// that handling calls, and passes every call on to Qt's own.
#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

class QWaitCondition
{
public:
    void wakeAll();
};

void QWaitCondition::wakeAll()
{
    using wake_all = void (*)(QWaitCondition *);
    static const wake_all qt_wake_all =
        reinterpret_cast<wake_all>(dlsym(RTLD_NEXT, "_ZN14QWaitCondition7wakeAllEv"));
    Dl_info caller;
    if (dladdr(__builtin_return_address(0), &caller) && caller.dli_sname &&
        strstr(caller.dli_sname, "QWaylandWindow19handleFrameCallback"))
        usleep(30000);
    qt_wake_all(this);
}
