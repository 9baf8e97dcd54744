// Tests of what only the Qt layer has: its resource-script reader, its answers to a broken
// script, UTF-8 texts, the modal loop over Qt, the open-file box and the start-up.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "resource.h"
#include "qt/layer.h"
#include "qt/resource_script.h"
#include "support.h"

extern const char winqt_resource_script[];

namespace
{

const unsigned long ws_child_visible = 0x50000000;

int procedure_calls = 0;

INT_PTR CALLBACK CountingDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    ++procedure_calls;
    return TRUE;
}

// The embedded script with its first occurrence of `from` replaced by `to`.
std::string script_with(const std::string &from, const std::string &to)
{
    std::string script = winqt_resource_script;
    const size_t at = script.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        script.replace(at, from.size(), to);
    return script;
}

class BrokenScript : public testing::Test
{
protected:
    void TearDown() override { winqt_set_resource_script(nullptr); }
};

TEST_F(BrokenScript, NoDialogIsMadeAndTheProcedureIsNeverCalled)
{
    const std::string full = winqt_resource_script;
    const size_t control_at = full.find("CONTROL \"Run\"");
    ASSERT_NE(control_at, std::string::npos);
    struct broken_case {
        const char *what;
        std::string script;
    };
    const broken_case cases[] = {
        {"empty", ""},
        {"cut inside the control list", full.substr(0, control_at + 20)},
        {"cut before END", full.substr(0, full.rfind("END"))},
        {"template missing", script_with("IDD_LAUNCHER DIALOG", "101 DIALOG")},
        {"extended form only", script_with("IDD_LAUNCHER DIALOG ", "IDD_LAUNCHER DIALOGEX ")},
        {"a control name that the header does not define",
         script_with("\"Quit\", IDC_QUIT", "\"Quit\", IDC_QUITS")},
        {"a header that the program does not carry",
         script_with("#include \"resource.h\"", "#include \"resources.h\"")},
        {"number with letters", script_with("47, 6, 271, 241", "47, 6, 27x1, 241")},
        {"number far too big", script_with("47, 6, 271, 241", "47, 6, 99999999999, 241")},
        {"frame short of a number", script_with("47, 6, 271, 241", "47, 6, 271")},
        {"unknown style name",
         script_with("BS_AUTOCHECKBOX | WS_TABSTOP, 17", "BS_AUTOCHECKBOX | WS_TAPSTOP, 17")},
        {"unterminated text", script_with("\"Quit\", IDC_QUIT", "\"Quit, IDC_QUIT")},
        {"control without its height", script_with("195, 217, 40, 14", "195, 217, 40")},
        {"class that is neither name nor number",
         script_with("\"Headers:\", IDC_HEADERS_LABEL, \"Static\"",
                     "\"Headers:\", IDC_HEADERS_LABEL, Static")},
        {"garbage in a control", script_with("CONTROL \"Link\"", "CONTROL $%! \"Link\"")},
    };
    const int windows_before = QApplication::topLevelWidgets().size();
    for (const broken_case &c : cases) {
        SCOPED_TRACE(c.what);
        winqt_dialog_template parsed;
        EXPECT_FALSE(winqt_parse_dialog(c.script.c_str(), IDD_LAUNCHER, parsed));
        winqt_set_resource_script(c.script.c_str());
        procedure_calls = 0;
        EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0,
                                  CountingDlgProc, 0),
                  -1);
        EXPECT_EQ(CreateDialogParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0,
                                     CountingDlgProc, 0),
                  nullptr);
        EXPECT_EQ(procedure_calls, 0);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before);
    }
}

TEST_F(BrokenScript, ANamedTemplateOrNullNameIsNotFound)
{
    procedure_calls = 0;
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(0), "PUXDIALOG", 0, CountingDlgProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(0), nullptr, 0, CountingDlgProc, 0), -1);
    EXPECT_EQ(procedure_calls, 0);
}

TEST(ResourceScript, Template100ReadsAsTheScriptWritesIt)
{
    winqt_dialog_template t;
    ASSERT_TRUE(winqt_parse_dialog(winqt_resource_script, IDD_LAUNCHER, t));
    EXPECT_EQ(t.x, 47);
    EXPECT_EQ(t.y, 6);
    EXPECT_EQ(t.cx, 271);
    EXPECT_EQ(t.cy, 241);
    // WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
    EXPECT_EQ(t.style, 0x90C800C0UL);
    EXPECT_EQ(t.caption, "PuX launcher");
    EXPECT_EQ(t.point_size, 8);
    EXPECT_EQ(t.font, "Helv");
    ASSERT_EQ(t.controls.size(), 40u);

    struct spot {
        size_t index;
        int id, class_ordinal;
        const char *class_name, *text;
        int x, y, cx, cy;
        unsigned long style;
    };
    const spot spots[] = {
        // SS_LEFTNOWORDWRAP | WS_GROUP, the class named by text
        {0, IDC_PREFERENCES_LABEL, 0, "Static", "Common Rendering Preferences:", 9, 9, 124, 9,
         0x0002000C},
        // BS_AUTORADIOBUTTON | WS_GROUP, without a tab stop
        {6, IDC_HEADERS_DEFAULT, 0x80, "", "Default", 54, 64, 41, 10, 0x00020009},
        // ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, empty text
        {29, IDC_SWITCHES, 0x81, "", "", 85, 161, 140, 12, 0x00810080},
        // SS_LEFTNOWORDWRAP | WS_GROUP | WS_BORDER
        {33, IDC_COMMAND, 0, "Static", "pux", 17, 198, 242, 12, 0x0082000C},
        // BS_PUSHBUTTON | WS_TABSTOP
        {38, IDC_QUIT, 0x80, "", "Quit", 195, 217, 40, 14, 0x00010000},
        // SS_LEFT | SS_SUNKEN
        {39, IDC_STATUS, 0x82, "", "", 97, 220, 84, 9, 0x00001000},
    };
    for (const spot &s : spots) {
        SCOPED_TRACE("control " + std::to_string(s.id));
        const winqt_dialog_control &c = t.controls[s.index];
        EXPECT_EQ(c.id, s.id);
        EXPECT_EQ(c.class_ordinal, s.class_ordinal);
        EXPECT_EQ(c.class_name, s.class_name);
        EXPECT_EQ(c.text, s.text);
        EXPECT_EQ(c.x, s.x);
        EXPECT_EQ(c.y, s.y);
        EXPECT_EQ(c.cx, s.cx);
        EXPECT_EQ(c.cy, s.cy);
        EXPECT_EQ(c.style, s.style | ws_child_visible);
    }
}

TEST(ResourceScript, ReadsTheResourceCompilersNotation)
{
    const char *script = "#include <windows.h>\n"
                         "/* a block comment with 100 DIALOG 1, 2, 3, 4 inside */\n"
                         "1 ICON \"x.ico\"\n"
                         "101 DIALOG 1, 1, 10, 10\nBEGIN\nEND\n"
                         "100 DIALOG DISCARDABLE 0x10, -2, 30L, 40   // the frame\n"
                         "CAPTION \"Say \"\"hi\"\"\"\n"
                         "{\n"
                         "    CONTROL \"a\\tb\", 7, \"button\", BS_AUTOCHECKBOX | NOT WS_VISIBLE | "
                         "0x100, 1, 2, 3, 4\n"
                         "    CONTROL \"\", 100, 0x0081, WS_TABSTOP, 5, 6, 7, 8, 0\n"
                         "}\n";
    winqt_dialog_template t;
    ASSERT_TRUE(winqt_parse_dialog(script, 100, t));
    EXPECT_EQ(t.x, 16);
    EXPECT_EQ(t.y, -2);
    EXPECT_EQ(t.cx, 30);
    EXPECT_EQ(t.cy, 40);
    // No STYLE: a popup with a border and a system menu, and the caption brings WS_CAPTION.
    EXPECT_EQ(t.style, 0x80C80000UL);
    EXPECT_EQ(t.caption, "Say \"hi\"");
    EXPECT_EQ(t.point_size, 0);
    ASSERT_EQ(t.controls.size(), 2u);
    EXPECT_EQ(t.controls[0].text, "a\tb");
    EXPECT_EQ(t.controls[0].class_name, "button");
    EXPECT_EQ(t.controls[0].style, 0x40000103UL);  // NOT takes the implied WS_VISIBLE away
    EXPECT_EQ(t.controls[1].id, 100);
    EXPECT_EQ(t.controls[1].class_ordinal, 0x81);
    EXPECT_EQ(t.controls[1].style, 0x50010000UL);
    EXPECT_TRUE(winqt_parse_dialog(script, 101, t));
    EXPECT_EQ(t.controls.size(), 0u);
    EXPECT_FALSE(winqt_parse_dialog(script, 1, t));
}

// Names in a script come from its #define lines and from the resource header that the program
// carries, as the resource compiler's preprocessor gives them: a name stands for its value
// from its definition on, and may stand for another name defined before it.
TEST(ResourceScript, NamesComeFromDefinitionsAndTheCarriedHeader)
{
    struct named_case {
        const char *what;
        const char *script;
        int dialog;  // the template asked for
        int id;  // of its one control; 0: the template is unreadable
    };
    const named_case cases[] = {
        {"a name of the real header",
         "#include \"resource.h\"\n7 DIALOG 0, 0, 9, 9\nBEGIN\n"
         "CONTROL \"\", IDC_RUN, 0x80, 0, 1, 1, 1, 1\nEND\n",
         7, IDC_RUN},
        {"the dialog named by the real header",
         "#include \"resource.h\"\n#define SEVEN 7\n"
         "IDD_LAUNCHER DIALOG 0, 0, 9, 9\nBEGIN\n"
         "CONTROL \"\", SEVEN, 0x80, 0, 1, 1, 1, 1\nEND\n",
         IDD_LAUNCHER, 7},
        {"a name for a name",
         "#define A 12 // twelve\n#define B A\n7 DIALOG 0, 0, 9, 9\nBEGIN\n"
         "CONTROL \"\", B, 0x80, 0, 1, 1, 1, 1\nEND\n",
         7, 12},
        {"a name used before its definition",
         "7 DIALOG 0, 0, 9, 9\nBEGIN\n"
         "CONTROL \"\", LATE, 0x80, 0, 1, 1, 1, 1\nEND\n#define LATE 3\n",
         7, 0},
        {"a macro with parameters is not a name",
         "#define F(x) 5\n7 DIALOG 0, 0, 9, 9\nBEGIN\n"
         "CONTROL \"\", F, 0x80, 0, 1, 1, 1, 1\nEND\n",
         7, 0},
        {"a header that the program does not carry",
         "#include \"other.h\"\n7 DIALOG 0, 0, 9, 9\nBEGIN\n"
         "CONTROL \"\", 4, 0x80, 0, 1, 1, 1, 1\nEND\n",
         7, 0},
    };
    for (const named_case &c : cases) {
        SCOPED_TRACE(c.what);
        winqt_dialog_template t;
        const bool read = winqt_parse_dialog(c.script, c.dialog, t);
        EXPECT_EQ(read, c.id != 0);
        if (read) {
            ASSERT_EQ(t.controls.size(), 1u);
            EXPECT_EQ(t.controls[0].id, c.id);
        }
    }
}

INT_PTR CALLBACK QuietDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG || message == WM_COMMAND;
}

class LayerDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        dialog = support::open_dialog(QuietDlgProc);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        support::pump();
    }
    HWND dialog = nullptr;
};

TEST_F(LayerDialog, TextsAreCutAtACharacterBoundary)
{
    // "ä" and "€" are two and three bytes in UTF-8.
    SetDlgItemTextA(dialog, IDC_FILE, "a\xc3\xa4\xe2\x82\xac");
    struct cut_case {
        int size;
        const char *kept;
    };
    const cut_case cases[] = {
        {1, ""},
        {2, "a"},
        {3, "a"},
        {4, "a\xc3\xa4"},
        {5, "a\xc3\xa4"},
        {6, "a\xc3\xa4"},
        {7, "a\xc3\xa4\xe2\x82\xac"},
    };
    for (const cut_case &c : cases) {
        SCOPED_TRACE("buffer of " + std::to_string(c.size));
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetDlgItemTextA(dialog, IDC_FILE, buffer, c.size), std::strlen(c.kept));
        EXPECT_STREQ(buffer, c.kept);
        EXPECT_EQ(buffer[c.size], '#');
    }
    // The widget shows the characters, not their bytes.
    EXPECT_EQ(qobject_cast<QLineEdit *>(winqt_widget_of(GetDlgItem(dialog, IDC_FILE)))->text(),
              QString::fromUtf8("a\xc3\xa4\xe2\x82\xac"));

    // Bytes that form no character are cut where they stand: a run of stray continuation
    // bytes must not pull the cut back (a cut text that looked short enough would be used).
    // A four-byte character is kept whole or not at all.
    struct stray_case {
        const char *text;
        int size;
        const char *kept;
    };
    const stray_case strays[] = {
        {"a\x80\x80\x80\x80\x80\x80", 4, "a\x80\x80"},
        {"\x80\x80\x80\x80\x80", 3, "\x80\x80"},
        {"ab\xf0\x9f\x98\x80", 5, "ab"},
        {"ab\xf0\x9f\x98\x80", 7, "ab\xf0\x9f\x98\x80"},
        {"ab\xe2\x82\xac\x80\x80\x80\x80", 7, "ab\xe2\x82\xac\x80"},
    };
    for (const stray_case &c : strays) {
        SCOPED_TRACE(c.text);
        SetDlgItemTextA(dialog, IDC_FILE, c.text);
        char buffer[16];
        EXPECT_EQ(GetDlgItemTextA(dialog, IDC_FILE, buffer, c.size), std::strlen(c.kept));
        EXPECT_STREQ(buffer, c.kept);
    }
}

TEST_F(LayerDialog, ArrowsAlsoStopOnLabelsAndButtonsOfTheGroup)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    // As Wine's dialog manager does: the arrows walk every visible control of the group.
    CheckRadioButton(dialog, IDC_EQUATIONS_COMPRESS, IDC_EQUATIONS_BOTH, IDC_EQUATIONS_BOTH);
    struct arrow_case {
        int from, key, to;
    };
    const arrow_case cases[] = {
        {IDC_EQUATIONS_BOTH, VK_DOWN, IDC_QUIT},  {IDC_QUIT, VK_DOWN, IDC_STATUS},
        {IDC_EQUATIONS_COMPRESS, VK_UP, IDC_RUN}, {IDC_SPLIT_HERE, VK_DOWN, IDC_PAGES_LABEL},
        {IDC_FILE_LABEL, VK_DOWN, IDC_SELECT},
    };
    for (const arrow_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        SetFocus(GetDlgItem(dialog, c.from));
        support::press_key(dialog, c.key);
        EXPECT_EQ(support::focused_id(dialog), c.to);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_EQUATIONS_BOTH), (UINT)BST_CHECKED);
    }
}

INT_PTR CALLBACK SelfDestroyingDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
        DestroyWindow(dialog);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// The procedure destroys its dialog from inside the layer's own key and click handling; the
// handles die at once and the widgets go later, with nothing touched after they have gone.
TEST(DialogLifetime, AProcedureMayDestroyItsDialogFromAnyNotification)
{
    struct destroy_case {
        const char *what;
        int focus, key;  // key 0: BM_CLICK on the focus control instead
    };
    const destroy_case cases[] = {
        {"Escape", IDC_FILE, VK_ESCAPE},
        {"Enter on a push button", IDC_RUN, VK_RETURN},
        {"arrow onto a radio button", IDC_HEADERS_DEFAULT, VK_RIGHT},
        {"Space on a check box", IDC_ITALIC, VK_SPACE},
        {"BM_CLICK", IDC_TEXTSTYLE, 0},
    };
    const int windows_before = QApplication::topLevelWidgets().size();
    for (const destroy_case &c : cases) {
        SCOPED_TRACE(c.what);
        HWND dialog = support::open_dialog(SelfDestroyingDlgProc);
        ASSERT_NE(dialog, nullptr);
        SetFocus(GetDlgItem(dialog, c.focus));
        if (c.key)
            support::press_key(dialog, c.key);
        else
            SendDlgItemMessageA(dialog, c.focus, BM_CLICK, 0, 0);
        support::pump();
        EXPECT_EQ(GetDlgItem(dialog, IDC_FILE), nullptr);
        EXPECT_EQ(DestroyWindow(dialog), FALSE);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before);
    }
}

// A procedure for the modal loop: ends the dialog from a click and checks that the dialog is
// still there until the procedure has returned.
struct modal_run {
    bool end_at_init = false;
    bool alive_after_end = false;
    bool shown_at_init = true;
} modal;

INT_PTR CALLBACK ModalDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        modal.shown_at_init = winqt_widget_of(dialog)->isVisible();
        if (modal.end_at_init)
            EndDialog(dialog, 7);
        else
            support::soon(
                [] { SendDlgItemMessageA(support::active_dialog(), IDC_QUIT, BM_CLICK, 0, 0); });
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == IDC_QUIT) {
        EndDialog(dialog, IDC_QUIT);
        char text[16] = "";
        GetDlgItemTextA(dialog, IDC_QUIT, text, sizeof text);
        modal.alive_after_end = std::string(text) == "Quit";
        return TRUE;
    }
    return FALSE;
}

TEST(ModalLoop, RunsUntilEndDialogAndReturnsItsValue)
{
    const int windows_before = QApplication::topLevelWidgets().size();
    modal = modal_run();
    EXPECT_EQ(
        DialogBoxParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, ModalDlgProc, 0),
        IDC_QUIT);
    EXPECT_FALSE(modal.shown_at_init);
    EXPECT_TRUE(modal.alive_after_end);
    support::pump();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before);

    modal = modal_run();
    modal.end_at_init = true;
    EXPECT_EQ(
        DialogBoxParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, ModalDlgProc, 0),
        7);
    support::pump();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before);
}

// What the open-file box showed, seen from within its own modal loop.
struct open_box_view {
    QStringList filters;
    QString selected_filter;
    QString title;
    bool native_forbidden = true;  // the layer asked for Qt's own box whatever the theme offers
    bool own_box = false;  // the box is Qt's own, drawn by its widgets
} open_view;

BOOL open_file(char *buffer, DWORD size)
{
    support::soon([] {
        if (auto *box = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            open_view.filters = box->nameFilters();
            open_view.selected_filter = box->selectedNameFilter();
            open_view.title = box->windowTitle();
            open_view.native_forbidden = box->testOption(QFileDialog::DontUseNativeDialog);
            open_view.own_box = box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) &&
                                !box->testAttribute(Qt::WA_DontShowOnScreen);
        }
    });
    OPENFILENAMEA record;
    std::memset(&record, 0, sizeof record);
    record.lStructSize = 76;
    record.lpstrFilter = "Tex File(*.tex)\0*.tex;\0";
    record.lpstrFile = buffer;
    record.nMaxFile = size;
    record.Flags = OFN_HIDEREADONLY;
    return GetOpenFileNameA(&record);
}

TEST(OpenFileBox, ReturnsTheChosenPathOnlyWhenItFits)
{
    const std::string chosen = "/tmp/a folder/chosen.tex";  // need not exist
    const std::string folder_before = std::filesystem::current_path().string();
    char buffer[64] = "start.tex";
    support::answer_open_box(chosen.c_str());
    EXPECT_TRUE(open_file(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), chosen);
    // A folder that cannot be entered leaves the current one as it was.
    EXPECT_EQ(std::filesystem::current_path().string(), folder_before);
    EXPECT_EQ(support::proposed_by_open_box(), "start.tex");
    // The pattern, without its semicolon, where Qt looks for it; the box shows the description.
    EXPECT_EQ(open_view.filters.join("|").toStdString(), "Tex File(*.tex) (*.tex)");
    EXPECT_EQ(open_view.selected_filter.toStdString(), "Tex File(*.tex)");
    // The record names no title: the box is called by Qt's own word, "Open" in English.
    EXPECT_EQ(open_view.title.toStdString(), "Open");
    // Which box opens is Qt's choice: the layer forbids no native chooser, and on the offscreen
    // platform, whose theme offers none, Qt's own box opens.
    EXPECT_FALSE(open_view.native_forbidden);
    EXPECT_TRUE(open_view.own_box);

    // One byte short of the path and its NUL: nothing comes back, the buffer stays as it was.
    std::strcpy(buffer, "start.tex");
    support::answer_open_box(chosen.c_str());
    EXPECT_FALSE(open_file(buffer, static_cast<DWORD>(chosen.size())));
    EXPECT_EQ(std::string(buffer), "start.tex");

    support::answer_open_box(nullptr);
    EXPECT_FALSE(open_file(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "start.tex");
    EXPECT_EQ(support::open_boxes_seen(), 1);
}

TEST(StartUp, WithoutADisplayItSaysSoInOneLineAndFails)
{
    const std::string program = std::string(PUX_TOOLS_DIR) + "/../../pux-gui";
    if (std::FILE *exists = std::fopen(program.c_str(), "rb"))
        std::fclose(exists);
    else
        GTEST_SKIP() << "pux-gui is not built";
    // No display named at all, and one named that nothing answers on.
    for (const char *environment : {"-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
                                    "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4711"}) {
        SCOPED_TRACE(environment);
        const std::string command =
            std::string("env ") + environment + " '" + program + "' some.tex 2>&1";
        std::FILE *output = popen(command.c_str(), "r");
        ASSERT_NE(output, nullptr);
        std::string said;
        char chunk[256];
        while (size_t n = std::fread(chunk, 1, sizeof chunk, output))
            said.append(chunk, n);
        const int status = pclose(output);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(said.find("display"), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
}

}  // namespace

#endif
