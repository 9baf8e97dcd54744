// The Qt layer's reader of resource scripts: the resource compiler's notation and names, and no
// dialog at all from a script it cannot read. Template 100 as the reader gives it is checked,
// row by row, against the table that both builds share in resources_test.cpp.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "resource.h"
#include "qt/layer.h"
#include "qt/resource_script.h"

namespace
{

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

TEST(BrokenScript, NoTemplateReadsFromIt)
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
    for (const broken_case &c : cases) {
        SCOPED_TRACE(c.what);
        winqt_dialog_template parsed;
        EXPECT_FALSE(winqt_read_dialog_template(c.script.c_str(), IDD_LAUNCHER, parsed));
    }
}

// A template that the program's script cannot give, whether missing or unreadable, takes the
// same way out of the dialog manager; a program without template 100 is tried in
// missing_template_test.cpp.
TEST(BrokenScript, ATemplateThatIsNotThereMakesNoDialog)
{
    struct missing_case {
        const char *what;
        LPCSTR name;
    };
    const missing_case cases[] = {
        {"an ID that the script lacks", MAKEINTRESOURCEA(IDD_LAUNCHER + 1)},
        {"a name", "PUXDIALOG"},
        {"no name", nullptr},
    };
    const int windows_before = QApplication::topLevelWidgets().size();
    for (const missing_case &c : cases) {
        SCOPED_TRACE(c.what);
        procedure_calls = 0;
        EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(0), c.name, 0, CountingDlgProc, 0), -1);
        EXPECT_EQ(CreateDialogParamA(GetModuleHandleA(0), c.name, 0, CountingDlgProc, 0), nullptr);
        EXPECT_EQ(procedure_calls, 0);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before);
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
    ASSERT_TRUE(winqt_read_dialog_template(script, 100, t));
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
    EXPECT_TRUE(winqt_read_dialog_template(script, 101, t));
    EXPECT_EQ(t.controls.size(), 0u);
    EXPECT_FALSE(winqt_read_dialog_template(script, 1, t));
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
        const bool read = winqt_read_dialog_template(c.script, c.dialog, t);
        EXPECT_EQ(read, c.id != 0);
        if (read) {
            ASSERT_EQ(t.controls.size(), 1u);
            EXPECT_EQ(t.controls[0].id, c.id);
        }
    }
}

}  // namespace

#endif
