// The program's failure path: without its dialog template 100 it shows the "Launcher failed!"
// box and then exits with 0. On Windows a build of the program without its resources runs as a
// process of its own; on Linux these cases are a test program of their own, which carries a
// resource script without any dialog (no-dialog.rc) in place of the program's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stand_ins.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "support/launcher_dialog.h"
#endif

#ifdef _WIN32

namespace
{

struct box_search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK find_error_box(HWND window, LPARAM context)
{
    box_search *search = (box_search *)context;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char caption[64] = "";
    char window_class[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    GetClassNameA(window, window_class, sizeof window_class);
    // A message box is a dialog of the system's dialog class, "#32770".
    if (owner == search->process && IsWindowVisible(window) && std::string(caption) == "Error" &&
        std::string(window_class) == "#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct box_texts {
    std::string labels;  // the static texts, one a line
    int push_buttons = 0;
};

BOOL CALLBACK collect_control(HWND control, LPARAM context)
{
    box_texts *texts = (box_texts *)context;
    char text[256] = "";
    char control_class[64] = "";
    GetWindowTextA(control, text, sizeof text);
    GetClassNameA(control, control_class, sizeof control_class);
    if (lstrcmpiA(control_class, "Static") == 0 && text[0])
        texts->labels += std::string(text) + "\n";
    if (lstrcmpiA(control_class, "Button") == 0 && IsWindowVisible(control))
        ++texts->push_buttons;
    return TRUE;
}

}  // namespace

TEST(MissingTemplate, ShowsLauncherFailedAndExitsWithZero)
{
    const std::string program = support::build_machine_path(PUX_NO_TEMPLATE_PROGRAM);
    std::string command_line = "\"" + program + "\" paper.tex";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    ASSERT_TRUE(
        CreateProcessA(program.c_str(), &command_line[0], 0, 0, FALSE, 0, 0, 0, &startup, &child))
        << "cannot start " << program << ", error " << GetLastError();

    box_search search = {child.dwProcessId, 0};
    bool ended_early = false;
    for (int tries = 0; tries < 3000 && !search.found && !ended_early; ++tries) {
        EnumWindows(find_error_box, (LPARAM)&search);
        if (!search.found)
            ended_early = WaitForSingleObject(child.hProcess, 20) == WAIT_OBJECT_0;
    }
    if (!search.found) {
        support::wait_for_child(child, 0);
        FAIL() << (ended_early ? "the program ended without showing the box"
                               : "no \"Error\" box appeared");
    }

    box_texts texts;
    EnumChildWindows(search.found, collect_control, (LPARAM)&texts);
    EXPECT_EQ("Launcher failed!\n", texts.labels);
    EXPECT_EQ(1, texts.push_buttons);
    // The box stays until it is answered: the program has not ended behind it.
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(child.hProcess, 0));

    PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    support::child_end end = support::wait_for_child(child, 60000);
    ASSERT_TRUE(end.ended_by_itself) << "the program did not end after the box was answered";
    EXPECT_EQ(0u, end.status);
}

#else

namespace
{

int procedure_calls = 0;

INT_PTR CALLBACK CountingDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    ++procedure_calls;
    return TRUE;
}

}  // namespace

TEST(MissingTemplate, NoDialogIsMadeAndTheProcedureIsNeverCalled)
{
    procedure_calls = 0;
    EXPECT_EQ(-1, DialogBoxParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0,
                                  CountingDlgProc, 0));
    EXPECT_EQ(nullptr, CreateDialogParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0,
                                          CountingDlgProc, 0));
    EXPECT_EQ(0, procedure_calls);
}

TEST(MissingTemplate, ShowsLauncherFailedAndExitsWithZero)
{
    support::begin_boxes(nullptr);
    char tail[] = "paper.tex";
    int result = WinMain(GetModuleHandleA(0), 0, tail, SW_SHOWDEFAULT);
    std::vector<support::seen_box> boxes = support::end_boxes();
    EXPECT_EQ(0, result);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Launcher failed!", boxes[0].text);
    EXPECT_EQ("Error", boxes[0].caption);
    EXPECT_TRUE(boxes[0].information_icon);
    EXPECT_TRUE(boxes[0].owned_by);
}

#endif
