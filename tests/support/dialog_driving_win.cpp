// The Windows test helpers: they act on dialogs through the real Win32 dialog manager (Wine's,
// in our runs) and answer message boxes and the open-file box with a CBT hook.
#include "resource.h"
#include "dialog_driving.h"
#include "box_answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace support
{
namespace
{

// Command IDs of the open-file box's file-name control: the combo box of the Explorer-style box
// and the edit field of the older one.
constexpr int open_box_name_combo = 0x47c;
constexpr int open_box_name_edit = 0x480;
constexpr UINT_PTR answer_timer = 0x5058;

HHOOK box_hook;

// Boxes that have been seen and are waiting for their answer, so that a box activated twice is
// answered once.
std::vector<HWND> boxes_in_hand;

bool has_class(HWND window, const char *name)
{
    char class_name[64] = "";
    GetClassNameA(window, class_name, sizeof class_name);
    return lstrcmpiA(class_name, name) == 0;
}

std::string window_text(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

HWND open_box_name_control(HWND box)
{
    if (HWND combo = GetDlgItem(box, open_box_name_combo))
        return combo;
    return GetDlgItem(box, open_box_name_edit);
}

// A message box is a dialog whose text stands in the static control 0xFFFF; the open-file box has
// its file-name control. Every other activated window (the tests' own dialogs) is left alone.
bool is_message_box(HWND window)
{
    HWND text = GetDlgItem(window, 0xFFFF);
    return has_class(window, "#32770") && text && has_class(text, "Static") &&
           !open_box_name_control(window);
}

bool is_open_box(HWND window)
{
    return has_class(window, "#32770") && open_box_name_control(window) && GetDlgItem(window, IDOK);
}

// The information icon is recognised by the icon handle its static control shows: the shared
// system icon, so the same handle that LoadIcon gives.
bool shows_information_icon(HWND box)
{
    HICON information = LoadIconA(NULL, MAKEINTRESOURCEA(32516));  // IDI_INFORMATION
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (has_class(child, "Static") &&
            reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0)) == information)
            return true;
    }
    return false;
}

BOOL CALLBACK find_edit(HWND window, LPARAM found)
{
    if (has_class(window, "Edit")) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void press_box_button(HWND box, int id)
{
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

void answer_message_box(HWND box)
{
    seen_box seen;
    seen.text = window_text(GetDlgItem(box, 0xFFFF));
    seen.caption = window_text(box);
    seen.information_icon = shows_information_icon(box);
    seen.owned_by = GetWindow(box, GW_OWNER) == answers.expected_box_owner;
    if (answers.capturing_boxes)
        answers.captured_boxes.push_back(seen);
    else
        ADD_FAILURE() << "a message box opened while no test expected one: \"" << seen.caption
                      << "\": \"" << seen.text << "\"";
    press_box_button(box, IDOK);
}

void answer_open_box_now(HWND box)
{
    ++answers.open_box_count;
    HWND name = open_box_name_control(box);
    answers.open_box_proposal = window_text(name);
    if (!answers.open_answer_pending) {
        ADD_FAILURE() << "an open-file box opened while no test expected one";
        press_box_button(box, IDCANCEL);
        return;
    }
    answers.open_answer_pending = false;
    if (answers.open_answer_cancels) {
        press_box_button(box, IDCANCEL);
        return;
    }
    HWND edit = has_class(name, "Edit") ? name : NULL;
    if (!edit)
        EnumChildWindows(name, find_edit, reinterpret_cast<LPARAM>(&edit));
    SetWindowTextA(edit ? edit : name, answers.open_answer_path.c_str());
    press_box_button(box, IDOK);
}

// The box is answered from a timer of its own, which its modal loop runs once it has finished
// setting itself up, so that every text it shows is in place.
void CALLBACK answer_box(HWND box, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(box, timer);
    if (is_open_box(box))
        answer_open_box_now(box);
    else
        answer_message_box(box);
}

LRESULT CALLBACK watch_boxes(int code, WPARAM wparam, LPARAM lparam)
{
    HWND window = reinterpret_cast<HWND>(wparam);
    if (code == HCBT_ACTIVATE && (is_message_box(window) || is_open_box(window)) &&
        std::find(boxes_in_hand.begin(), boxes_in_hand.end(), window) == boxes_in_hand.end()) {
        boxes_in_hand.push_back(window);
        SetTimer(window, answer_timer, 10, answer_box);
    } else if (code == HCBT_DESTROYWND) {
        boxes_in_hand.erase(std::remove(boxes_in_hand.begin(), boxes_in_hand.end(), window),
                            boxes_in_hand.end());
    }
    return CallNextHookEx(box_hook, code, wparam, lparam);
}

void set_shift(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

}  // namespace

HWND open_dialog(DLGPROC proc, LPARAM init)
{
    HWND dialog = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_LAUNCHER), NULL,
                                     proc, init);
    pump();
    return dialog;
}

void pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : NULL;
        if (root && has_class(root, "#32770") && IsDialogMessageA(root, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The key is posted to the focused control as the system queues a typed key, and goes through
// IsDialogMessageA in pump(): the dialog manager itself decides what Tab, Enter or an arrow does,
// and TranslateMessage makes the character of a typed key. The shift state is the thread's
// keyboard state, which is what GetKeyState reads.
void press_key(HWND dialog, int virtual_key, bool shift)
{
    HWND target = GetFocus();
    if (!target || (target != dialog && !IsChild(dialog, target)))
        target = dialog;
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(virtual_key, 0)) << 16;
    if (shift)
        set_shift(true);
    PostMessageA(target, WM_KEYDOWN, virtual_key, scan | 1);
    pump();
    target = GetFocus() ? GetFocus() : target;
    PostMessageA(target, WM_KEYUP, virtual_key, scan | 1 | (3u << 30));
    pump();
    if (shift)
        set_shift(false);
}

void close_window(HWND dialog)
{
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    pump();
}

void wait_for_activation(HWND) {}

// Windows activates a dialog that it shows, and Wine does so too.
std::string no_keyboard_focus()
{
    return std::string();
}

int focused_id(HWND dialog)
{
    HWND focus = GetFocus();
    if (!focus || !IsChild(dialog, focus))
        return 0;
    // An edit field inside a combo box would report the combo's child; the dialog's own control
    // is the child of the dialog.
    while (GetParent(focus) != dialog)
        focus = GetParent(focus);
    return GetDlgCtrlID(focus);
}

// Installed for the whole run, so that no box can ever wait for a user who is not there.
void install_box_hook()
{
    box_hook = SetWindowsHookExA(WH_CBT, watch_boxes, NULL, GetCurrentThreadId());
}

}  // namespace support

int main(int argc, char **argv)
{
    // Unbuffered, so that the output of commands the tests run interleaves with ours.
    std::setvbuf(stdout, NULL, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    support::install_box_hook();
    return RUN_ALL_TESTS();
}
