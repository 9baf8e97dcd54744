// Test helpers that act as a user does on the dialog, one implementation per platform:
// dialog_driving_win.cpp drives Wine's real dialog manager, dialog_driving_qt.cpp our Qt layer.
#ifndef PUX_TESTS_DIALOG_DRIVING_H
#define PUX_TESTS_DIALOG_DRIVING_H

#include <functional>
#include <string>
#include <vector>

#include "platform.h"
#ifndef _WIN32
#include "qt/win32_for_tests.h"
#endif

namespace support
{

// Creates template 100 modelessly with the given procedure and lets pending events run.
HWND open_dialog(DLGPROC proc, LPARAM init = 0);

// Lets every pending event and message run.
void pump();

// Linux: waits (within a bound) until the window system has activated the dialog, as it has
// before a user can type into it; open_dialog and soon do this. Windows activates at once.
void wait_for_activation(HWND dialog);

#ifndef _WIN32
// Waits until the last frame of every dialog that is showing is on the screen, and nothing has
// been drawn since, as it is before a user acts (see dialog_driving_qt.cpp for why). pump and
// soon do this; boxes are answered likewise. Only Wayland needs it; elsewhere it returns at once.
void wait_for_frames();
#endif

// Why no control of ours can have the keyboard focus here, or an empty text when it can. Found
// by a probe: a dialog is shown and given time to be activated. A Wayland compositor without a
// seat (weston's headless backend) activates no window, so focus and keys cannot be tested.
std::string no_keyboard_focus();

}  // namespace support

// Skips the rest of a test that needs the keyboard focus where the window system gives none.
#define SKIP_WITHOUT_KEYBOARD_FOCUS() \
    do { \
        const std::string why_no_focus = support::no_keyboard_focus(); \
        if (!why_no_focus.empty()) \
            GTEST_SKIP() << why_no_focus; \
    } while (0)

namespace support
{

// One real key stroke (down and up) to the control that has the focus, handled by the dialog
// manager as the user's key would be: VK_TAB, VK_RETURN, VK_ESCAPE, VK_SPACE and the arrows.
void press_key(HWND dialog, int virtual_key, bool shift = false);

// Asks the dialog to close as its caption's close button does.
void close_window(HWND dialog);

// The ID of the control that has the keyboard focus, 0 when none of the dialog's has it.
int focused_id(HWND dialog);

// Message boxes: while a capture is on, every box that opens is recorded and dismissed.
struct seen_box {
    std::string text;
    std::string caption;
    bool information_icon = false;
    bool owned_by = false;  // owned by the window named in begin_boxes (or by none when null)
};
void begin_boxes(HWND expected_owner);
std::vector<seen_box> end_boxes();

// The open-file box: the next one that opens is answered with this path, or cancelled when
// the path is null. What it proposed (its file-name text when it opened) is kept.
// answer_open_box starts the count of open_boxes_seen afresh.
void answer_open_box(const char *path);
std::string proposed_by_open_box();
int open_boxes_seen();

// Runs the action once, soon, from within whatever event loop is running then (a modal
// dialog's, for instance). Both are in dialog_driving.cpp.
void soon(std::function<void()> action);
// The dialog that is showing now, such as the one a modal loop runs; null when none is.
HWND active_dialog();

}  // namespace support

#endif
