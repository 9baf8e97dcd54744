// The test helpers that are the same on both builds: the box answerers' bookkeeping, an action
// run once a modal loop is running, and the dialog that loop shows.
#include "dialog_driving.h"
#include "box_answers.h"

namespace support
{

box_answers answers;

void begin_boxes(HWND expected_owner)
{
    answers.capturing_boxes = true;
    answers.expected_box_owner = expected_owner;
    answers.captured_boxes.clear();
}

std::vector<seen_box> end_boxes()
{
    answers.capturing_boxes = false;
    std::vector<seen_box> seen;
    seen.swap(answers.captured_boxes);
    return seen;
}

void answer_open_box(const char *path)
{
    answers.open_answer_pending = true;
    answers.open_answer_cancels = path == 0;
    answers.open_answer_path = path ? path : "";
    answers.open_box_proposal.clear();
    answers.open_box_count = 0;
}

std::string proposed_by_open_box()
{
    return answers.open_box_proposal;
}

int open_boxes_seen()
{
    return answers.open_box_count;
}

}  // namespace support

#ifdef _WIN32

namespace
{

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

#include "qt/layer.h"

void support::soon(std::function<void()> action)
{
    QTimer::singleShot(0, qApp, [action = std::move(action)] {
        wait_for_activation(active_dialog());
        wait_for_frames();
        action();
    });
}

HWND support::active_dialog()
{
    if (HWND modal = winqt_handle_of(QApplication::activeModalWidget()))
        return modal;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        HWND handle = winqt_handle_of(top);
        if (handle && top->isVisible())
            return handle;
    }
    return 0;
}

#endif
