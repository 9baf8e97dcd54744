// Hiding a top-level window of the layer between two of its frames, so that Qt's Wayland client
// never tears a window down while the thread that reads frame events handles its frame callback.
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "qt/layer.h"

namespace
{

// Hides the window on the first update request that the window system hands it, in place of
// drawing, so that nothing is drawn between the last frame and the hiding.
class hide_on_update_request : public QObject
{
public:
    explicit hide_on_update_request(QWidget *window) : window_(window) {}
    bool hidden = false;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest || hidden)
            return false;
        hidden = true;
        window_->hide();
        return true;
    }

private:
    QWidget *window_;
};

}  // namespace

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
    handle->requestUpdate();
    // A compositor that holds frames back (a hidden output) must not hold the program up.
    QDeadlineTimer deadline(500);
    while (!hider.hidden && !deadline.hasExpired())
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    handle->removeEventFilter(&hider);
    if (!hider.hidden)
        window->hide();
}
