// The test helpers for the Linux build: they drive our Qt layer as a user would, answer its
// message boxes and open-file boxes, and hold the test program's main.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "resource.h"
#include "qt/layer.h"
#include "dialog_driving.h"
#include "box_answers.h"

namespace support
{

namespace
{

void answer_message_box(QMessageBox *box)
{
    seen_box seen;
    seen.text = winqt_to_local(box->text());
    seen.caption = winqt_to_local(box->windowTitle());
    seen.information_icon = box->icon() == QMessageBox::Information;
    seen.owned_by = box->parentWidget() == winqt_window_of(answers.expected_box_owner);
    if (answers.capturing_boxes)
        answers.captured_boxes.push_back(seen);
    else
        ADD_FAILURE() << "a message box opened while no test expected one: \"" << seen.caption
                      << "\": \"" << seen.text << "\"";
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

void answer_open_box_now(QFileDialog *box)
{
    ++answers.open_box_count;
    QLineEdit *name = box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    answers.open_box_proposal = name ? winqt_to_local(name->text()) : std::string();
    if (!answers.open_answer_pending) {
        ADD_FAILURE() << "an open-file box opened while no test expected one";
        box->reject();
        return;
    }
    answers.open_answer_pending = false;
    if (answers.open_answer_cancels) {
        box->reject();
        return;
    }
    if (name)
        name->setText(winqt_from_local(answers.open_answer_path.c_str()));
    else
        box->selectFile(winqt_from_local(answers.open_answer_path.c_str()));
    QMetaObject::invokeMethod(box, "accept", Qt::DirectConnection);  // as the Open button does
}

void answer_box_now(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        answer_message_box(box);
    else if (auto *files = qobject_cast<QFileDialog *>(modal))
        answer_open_box_now(files);
}

// A user acts on a window only after seeing it, and the helpers wait likewise. On Wayland it
// matters: a window torn down within a frame of its last paint can abort Qt 6.4's client,
// whose thread that reads frame events races the window's teardown (wl_proxy_unref's
// assertion). Qt delivers a window's update request only once no frame event is outstanding,
// which is how the helpers know that a frame has been presented; they ask through the layer's
// winqt_request_frame, which a compositor's late frame cannot make Qt drop. Those requests are
// the helpers' own and are taken out of the way: widgets repaint through requests of their own.

// Answers a box once its first frame has been presented, from inside that update request, so
// that nothing can be drawn between the two.
class answer_when_presented : public QObject
{
public:
    explicit answer_when_presented(QWidget *box) : QObject(box), box_(box)
    {
        QWindow *window = box->windowHandle();
        if (!window) {
            answer();
            return;
        }
        window->installEventFilter(this);
        winqt_request_frame(box);
        // Every platform delivers the request; a box that a compositor never lets reach the
        // screen is one that no user could answer.
        QTimer::singleShot(10000, this, [this] {
            ADD_FAILURE() << "a box was not on the screen 10 seconds after it opened";
            answer();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        answer();
        return true;
    }

private:
    void answer()
    {
        if (answered_)
            return;
        answered_ = true;
        if (QWindow *window = box_->windowHandle())
            window->removeEventFilter(this);
        answer_box_now(box_);
    }

    QWidget *box_;
    bool answered_ = false;
};

// The update requests that wait_for_frames asked for, and whether a widget repainted meanwhile.
class frame_watch : public QObject
{
public:
    std::vector<QPointer<QWindow>> waiting;
    bool repainted = false;

    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        for (auto &window : waiting)
            if (window == target) {
                window = nullptr;
                return true;
            }
        if (target->isWidgetType())
            repainted = true;
        return false;
    }

    bool done()
    {
        waiting.erase(std::remove(waiting.begin(), waiting.end(), nullptr), waiting.end());
        return waiting.empty();
    }
};

// Watches for the modal box that is showing, and answers each one once.
void watch_boxes()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal->property("answered_by_test").toBool())
        return;
    modal->setProperty("answered_by_test", true);
    if (qobject_cast<QMessageBox *>(modal) || qobject_cast<QFileDialog *>(modal))
        new answer_when_presented(modal);
}

int qt_key_of(int virtual_key, bool shift, QString &text)
{
    switch (virtual_key) {
    case VK_TAB: text = QStringLiteral("\t"); return shift ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_RETURN: text = QStringLiteral("\r"); return Qt::Key_Return;
    case VK_ESCAPE: text = QStringLiteral("\x1b"); return Qt::Key_Escape;
    case VK_SPACE: text = QStringLiteral(" "); return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    default: return 0;
    }
}

// Whether the window system activates the windows we show: unknown until the first dialog has
// waited for it.
enum class activation { unknown, granted, refused } window_activation = activation::unknown;

}  // namespace

void wait_for_frames()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    // A field with the focus repaints its blinking text cursor twice a second. On busy cores a
    // frame can take longer than that, so no frame would come without a repaint between and
    // the wait below would never settle. Nothing here looks at the cursor: it stops blinking.
    QApplication::setCursorFlashTime(0);
    QDeadlineTimer deadline(10000);
    for (;;) {
        frame_watch watch;
        qApp->installEventFilter(&watch);
        for (QWidget *top : QApplication::topLevelWidgets()) {
            QWindow *window = top->windowHandle();
            if (winqt_handle_of(top) && top->isVisible() && window && window->handle()) {
                watch.waiting.emplace_back(window);
                winqt_request_frame(top);
            }
        }
        while (!watch.done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            20);
        qApp->removeEventFilter(&watch);
        if (!watch.done()) {
            ADD_FAILURE() << "a window's frame was not presented within 10 seconds";
            return;
        }
        if (!watch.repainted)
            return;
    }
}

// On Qt's offscreen platform, and nearly always on X11, a window is active once it is shown.
// A Wayland compositor activates a window a few round trips after it maps, when it gives the
// window its keyboard focus; one that has no keyboard to give may never do so. Waits for the
// activation; once a window has gone unactivated for the whole wait, the run does not wait again.
void wait_for_activation(HWND dialog)
{
    QWidget *window = winqt_widget_of(dialog);
    if (!window || !window->isVisible() || window_activation == activation::refused)
        return;
    QDeadlineTimer deadline(window_activation == activation::granted ? 10000 : 5000);
    // Active as the application sees it: the window system may call a window active a little
    // before the application has taken that in and moved the focus into it.
    while (QApplication::activeWindow() != window && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    window_activation =
        QApplication::activeWindow() == window ? activation::granted : activation::refused;
}

namespace
{

INT_PTR CALLBACK ProbeDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

}  // namespace

std::string no_keyboard_focus()
{
    if (window_activation == activation::unknown) {
        HWND probe = CreateDialogParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0,
                                        ProbeDlgProc, 0);
        pump();
        wait_for_activation(probe);
        DestroyWindow(probe);
        pump();
    }
    if (window_activation != activation::refused)
        return std::string();
    return "the window system did not activate the dialog within 5 seconds, so no control of it "
           "can have the keyboard focus (platform \"" +
           QGuiApplication::platformName().toStdString() +
           "\"; a Wayland compositor without a seat activates no window)";
}

HWND open_dialog(DLGPROC proc, LPARAM init)
{
    HWND dialog =
        CreateDialogParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, proc, init);
    pump();
    wait_for_activation(dialog);
    return dialog;
}

void pump()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    wait_for_frames();
}

// The key goes to the focused widget as the window system would deliver it, so the layer's
// own keyboard handling decides what it does.
void press_key(HWND dialog, int virtual_key, bool shift)
{
    QString text;
    const int key = qt_key_of(virtual_key, shift, text);
    QWidget *target = QApplication::focusWidget();
    QWidget *window = winqt_widget_of(dialog);
    if (!target || !window || target->window() != window)
        target = window ? (window->focusWidget() ? window->focusWidget() : window) : nullptr;
    if (!key || !target)
        return;
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    pump();
    if (QApplication::focusWidget())
        target = QApplication::focusWidget();
    else if (!guard)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    pump();
}

void close_window(HWND dialog)
{
    if (QWidget *window = winqt_widget_of(dialog))
        window->close();
    pump();
}

int focused_id(HWND dialog)
{
    HWND focus = GetFocus();
    QWidget *widget = winqt_widget_of(focus);
    if (!widget || widget->window() != winqt_widget_of(dialog) || focus == dialog)
        return 0;
    return GetDlgCtrlID(focus);
}

// The offscreen platform warns about window hints it cannot honour; that says nothing about a
// test, so it is kept out of the output.
void quiet_platform_warnings(QtMsgType type, const QMessageLogContext &context,
                             const QString &message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace support

int main(int argc, char **argv)
{
    // Unbuffered, so that the output of commands the tests run interleaves with ours.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The suite answers Qt's own boxes; a platform theme named by the desktop it runs on could
    // offer a native file chooser instead, which no test could answer.
    unsetenv("QT_QPA_PLATFORMTHEME");
    qInstallMessageHandler(support::quiet_platform_warnings);
    int qt_argc = 1;
    char *qt_argv[] = {argv[0], nullptr};
    QApplication application(qt_argc, qt_argv);
    application.setQuitOnLastWindowClosed(false);
    // Installed for the whole run, so that no box can ever wait for a user who is not there.
    QTimer box_watch;
    QObject::connect(&box_watch, &QTimer::timeout, &support::watch_boxes);
    box_watch.start(10);
    const int result = RUN_ALL_TESTS();
    // Qt 6.4's Wayland client can hang as it disconnects: one of its reader threads waits for a
    // read that the main thread prepared and will never make. Nothing is left to do, so there
    // the run ends without taking Qt down.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
