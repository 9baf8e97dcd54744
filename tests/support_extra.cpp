// Two helpers for tests of modal dialogs on both builds: an action run once the modal loop is
// running, and the dialog that loop shows.
#include "support.h"

#ifdef _WIN32

namespace {

std::function<void()> pending;

void CALLBACK fire(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(0, timer);
    std::function<void()> action = std::move(pending);
    pending = nullptr;
    if (action)
        action();
}

}  // namespace

void support::soon(std::function<void()> action)
{
    pending = std::move(action);
    SetTimer(0, 0, 10, fire);
}

HWND support::active_dialog()
{
    HWND found = GetActiveWindow();
    return found ? found : FindWindowA("#32770", "PuX launcher");
}

#else

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "posix/layer.h"

void support::soon(std::function<void()> action)
{
    QTimer::singleShot(0, qApp, std::move(action));
}

HWND support::active_dialog()
{
    if (HWND modal = posix_handle_of(QApplication::activeModalWidget()))
        return modal;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        HWND handle = posix_handle_of(top);
        if (handle && top->isVisible())
            return handle;
    }
    return 0;
}

#endif
