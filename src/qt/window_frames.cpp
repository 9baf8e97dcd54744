// A top-level window's frames on Wayland: asking for the window's next frame in a way that a
// compositor's late frame cannot lose, and hiding the window between two of its frames, so that
// Qt's Wayland client never tears a window down while the thread that reads frame events
// handles its frame callback.
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "qt/layer.h"

namespace
{

// Keeps a window's update request from being lost. Qt's Wayland client hands a window its
// update request when the frame callback of its last frame comes, and gives a compositor 100 ms
// for that. A callback that comes later (a headless sway 1.10 can take 200 ms over a new
// window's first frame) finds the window taken for hidden in the meantime: Qt exposes it again
// but drops the update request, and as QWindow::requestUpdate does nothing while one is
// pending, the window never gets one again. So when the window is exposed again with the request
// still pending, its widget repaints: the new frame has a callback of its own, which brings the
// request.
class frame_request_keeper : public QObject
{
public:
    explicit frame_request_keeper(QWidget *widget) : QObject(widget), widget_(widget) {}
    bool pending = false;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            pending = false;
        else if (event->type() == QEvent::Expose && pending && widget_ &&
                 static_cast<QWindow *>(watched)->isExposed())
            widget_->update();
        return false;
    }

private:
    QPointer<QWidget> widget_;
};

// Hides the window on the first update request that the window system hands it, in place of
// drawing, so that nothing is drawn between the last frame and the hiding.
//
// In Qt 6.4's Wayland client the thread that reads frame events posts the window its update
// request while it holds the window's frame lock, and lets go of the lock only after waking
// whoever waits for the frame. On busy cores the request can be handled here, and the caller
// can destroy the window, before that thread has let go: the lock and its wait condition are
// freed while that thread still uses them ("QMutex: destroying locked mutex", then a crash).
// Asking the window for an update takes the same lock, so once that is done here the thread
// has let go of the window. The update asked for finds the window hidden and draws nothing.
class hide_on_update_request : public QObject
{
public:
    explicit hide_on_update_request(QWidget *window) : window_(window) {}
    bool hidden = false;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest || hidden)
            return false;
        hidden = true;
        static_cast<QWindow *>(watched)->requestUpdate();
        window_->hide();
        return true;
    }

private:
    QWidget *window_;
};

}  // namespace

void winqt_request_frame(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    frame_request_keeper *keeper = nullptr;
    for (QObject *child : window->children())
        if ((keeper = dynamic_cast<frame_request_keeper *>(child)))
            break;
    if (!keeper)
        keeper = new frame_request_keeper(window);
    // Installed again, so that it sees the request before the window's filter that the caller
    // installed first, which may take the request out of the way.
    handle->installEventFilter(keeper);
    keeper->pending = true;
    handle->requestUpdate();
}

void winqt_hide_between_frames(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!window->isVisible() || !handle || !handle->handle() ||
        QGuiApplication::platformName() != QLatin1String("wayland")) {
        window->hide();
        return;
    }
    // Qt 6.4's Wayland client aborts (wl_proxy_unref's assertion) when a window goes while its
    // frame callback is being handled, as after a click's repaint. It hands a window an update
    // request only once no frame callback is outstanding: the window goes from inside that.
    hide_on_update_request hider(window);
    handle->installEventFilter(&hider);
    winqt_request_frame(window);
    // A compositor that holds frames back (a hidden output) must not hold the program up.
    QDeadlineTimer deadline(500);
    while (!hider.hidden && !deadline.hasExpired())
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    handle->removeEventFilter(&hider);
    if (!hider.hidden)
        window->hide();
}
