// The launcher's dialog procedure, defaults, file picker and entry, driven as a user drives
// them: clicks, keys, the close button and the open-file box.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>

#include "support/stand_ins.h"
#include "support/launcher_dialog.h"
#include "support/quoted_names.h"

#ifndef _WIN32
#include "qt/posix/file_names.h"
#endif

namespace
{

using support::checked;
using support::click;
using support::text;
using support::type;

// Moves the focus with the Tab key, as a user does, until the control has it.
void tab_to(HWND dlg, int id)
{
    for (int i = 0; i < 40 && support::focused_id(dlg) != id; ++i)
        support::press_key(dlg, VK_TAB);
    ASSERT_EQ(id, support::focused_id(dlg));
}

// Shows the launcher modally as the program does, runs the action once the dialog is up, and
// gives back what the dialog ended with.
INT_PTR run_modal(const char *tail, std::function<void(HWND)> action)
{
    memset(pux_file, 0, sizeof pux_file);
    strncpy(pux_file, tail, sizeof pux_file - 1);
    support::soon([action] { action(support::active_dialog()); });
    return DialogBoxParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, PuxDlgProc, 0);
}

void expect_defaults(HWND dlg)
{
    for (int id = IDC_HEADERS_DEFAULT; id <= IDC_EQUATIONS_LABEL; ++id) {
        bool on = id == IDC_HEADERS_DEFAULT || id == IDC_EQUATIONS_COMPRESS ||
                  id == IDC_ENCODING_LATIN1 || id == IDC_TITLE_RAW || id == IDC_FIGURES_LINK;
        EXPECT_EQ(on, checked(dlg, id)) << "control " << id;
    }
}

TEST(DialogProcedure, StartsFromTheDefaultsWithTheFocusOn112)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    struct {
        const char *tail;
        const char *command;
    } cases[] = {{"", "pux "}, {"missing.tex", "pux  missing.tex"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tail);
        support::dialog dlg(c.tail);
        expect_defaults(dlg);
        EXPECT_EQ(c.tail, text(dlg, IDC_FILE));
        EXPECT_EQ("", text(dlg, IDC_SWITCHES));
        EXPECT_EQ(c.command, text(dlg, IDC_COMMAND));
        EXPECT_EQ("", text(dlg, IDC_STATUS));
        EXPECT_EQ(IDC_ITALIC, support::focused_id(dlg));
    }
    // A quoted tail keeps its quotes in the field.
    support::dialog quoted("\"My Docs/a b.tex\"");
    EXPECT_EQ("\"My Docs/a b.tex\"", text(quoted, IDC_FILE));
}

TEST(DialogProcedure, ClicksComposeAtOnceAndTypingDoesNot)
{
    support::dialog dlg;
    click(dlg, IDC_HEADERS_XHTML);
    EXPECT_EQ("pux  -w3", text(dlg, IDC_COMMAND));
    type(dlg, IDC_SWITCHES, "-v");
    type(dlg, IDC_FILE, "paper.tex");
    EXPECT_EQ("pux  -w3", text(dlg, IDC_COMMAND));
    SetDlgItemTextA(dlg, IDC_STATUS, "Translation Completed");
    click(dlg, IDC_SPLIT_HERE);  // no switch of its own, and still a composition
    EXPECT_EQ("pux  -w3 -v paper.tex", text(dlg, IDC_COMMAND));
    EXPECT_EQ("", text(dlg, IDC_STATUS));
    click(dlg, IDC_SPLIT_HERE);
    EXPECT_FALSE(checked(dlg, IDC_SPLIT_HERE));
}

// An arrow onto an unchecked radio button notifies the procedure twice, as it takes the focus
// and as it is clicked (once only under Wine before 10.0); the command is composed as for one
// click, and the status line is cleared as a click clears it, however many notices there are.
TEST(DialogProcedure, ArrowsComposeAsAClickDoes)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    std::string composed;
    {
        support::dialog clicked;
        click(clicked, IDC_HEADERS_NO_TITLE);
        composed = text(clicked, IDC_COMMAND);
    }
    support::dialog dlg;
    tab_to(dlg, IDC_HEADERS_DEFAULT);
    SetDlgItemTextA(dlg, IDC_STATUS, "Translation Completed");
    support::press_key(dlg, VK_RIGHT);
    EXPECT_EQ(IDC_HEADERS_NO_TITLE, support::focused_id(dlg));
    EXPECT_TRUE(checked(dlg, IDC_HEADERS_NO_TITLE));
    EXPECT_EQ(composed, text(dlg, IDC_COMMAND));
    EXPECT_EQ("", text(dlg, IDC_STATUS));
}

TEST(DialogProcedure, DefaultsResetTheOptionsAndKeepTheFields)
{
    support::dialog dlg;
    for (int id : {IDC_HEADERS_XHTML, IDC_ITALIC, IDC_TEXTSTYLE, IDC_SPLITTABLE, IDC_SPLIT_HERE,
                   IDC_EQUATIONS_BOTH, IDC_ENCODING_UNICODE, IDC_TITLE_EQUATIONS, IDC_FIGURES_ICON})
        click(dlg, id);
    type(dlg, IDC_SWITCHES, "-v");
    type(dlg, IDC_FILE, "paper.tex");
    click(dlg, IDC_DEFAULTS);
    expect_defaults(dlg);
    EXPECT_EQ("-v", text(dlg, IDC_SWITCHES));
    EXPECT_EQ("paper.tex", text(dlg, IDC_FILE));
    EXPECT_EQ("pux  -v paper.tex", text(dlg, IDC_COMMAND));
}

TEST(DialogProcedure, KeysTheCloseButtonAndQuitEndTheDialog)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    support::temp_tree tree;
    support::stand_ins tools(tree);
    tree.file("paper.tex");
    struct {
        const char *what;
        std::function<void(HWND)> action;
        INT_PTR result;
        size_t runs;
    } cases[] = {
        {"Escape", [](HWND dlg) { support::press_key(dlg, VK_ESCAPE); }, IDCANCEL, 0},
        {"close button", [](HWND dlg) { support::close_window(dlg); }, IDCANCEL, 0},
        {"Quit", [](HWND dlg) { click(dlg, IDC_QUIT); }, IDC_QUIT, 0},
        {"Enter in the file field",
         [](HWND dlg) {
             tab_to(dlg, IDC_FILE);
             support::press_key(dlg, VK_RETURN);
         },
         IDOK, 0},
        {"Enter on a check box", [](HWND dlg) { support::press_key(dlg, VK_RETURN); }, IDOK, 0},
        {"Enter on Run runs, then Escape",
         [](HWND dlg) {
             tab_to(dlg, IDC_RUN);
             support::press_key(dlg, VK_RETURN);
             EXPECT_EQ("Translation Completed", text(dlg, IDC_STATUS));
             support::press_key(dlg, VK_ESCAPE);
         },
         IDCANCEL, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tools.clear_log();
        EXPECT_EQ(c.result, run_modal("paper.tex", c.action));
        EXPECT_EQ(c.runs, tools.runs().size());
        EXPECT_EQ("pux  paper.tex", std::string(pux_command));  // composed before it ended
    }
}

#ifndef _WIN32
TEST(DialogProcedure, QuitComposesTwice)
{
    support::temp_tree tree;
    tree.file("My Docs/paper.tex");
    winqt_file_service_calls before{};
    INT_PTR result = run_modal("My Docs/paper.tex", [&before](HWND dlg) {
        before = winqt_file_calls;
        click(dlg, IDC_QUIT);
    });
    EXPECT_EQ(IDC_QUIT, result);
    EXPECT_EQ(2u, winqt_file_calls.short_path - before.short_path);
}
#endif

TEST(DialogProcedure, SelectProposesTheLastPickAndKeepsTheFieldOnCancel)
{
    support::temp_tree tree;
    std::string picked = tree.file("My Docs/pick me.tex");
    support::dialog dlg("start.tex");
    type(dlg, IDC_FILE, "typed.tex");
    SetDlgItemTextA(dlg, IDC_STATUS, "Translation Completed");

    support::answer_open_box(nullptr);
    click(dlg, IDC_SELECT);
    EXPECT_EQ(1, support::open_boxes_seen());
    EXPECT_EQ("start.tex", support::proposed_by_open_box());
    EXPECT_EQ("typed.tex", text(dlg, IDC_FILE));
    EXPECT_EQ("pux  typed.tex", text(dlg, IDC_COMMAND));
    EXPECT_EQ("", text(dlg, IDC_STATUS));

    support::answer_open_box(picked.c_str());
    click(dlg, IDC_SELECT);
    EXPECT_EQ(picked, text(dlg, IDC_FILE));  // as picked, blanks and all
    EXPECT_EQ(picked, std::string(pux_file));
#ifdef _WIN32
    char whole[PUX_TEXT_SIZE];
    ASSERT_GT(GetShortPathNameA(picked.c_str(), whole, sizeof whole), 0u);
    EXPECT_EQ(std::string("pux  ") + whole, text(dlg, IDC_COMMAND));
#else
    EXPECT_EQ("pux  " + support::quoted_for_this_build(picked), text(dlg, IDC_COMMAND));
#endif

    // The box proposes the last pick. The Windows box shows the folder as its current one and
    // only the file's own name in its field.
    support::answer_open_box(nullptr);
    click(dlg, IDC_SELECT);
    std::string proposed = support::proposed_by_open_box();
    EXPECT_TRUE(proposed == picked || picked == tree.path("My Docs/") + proposed) << proposed;
}

TEST(ProgramEntry, CopiesAtMost999CharactersOfTheTail)
{
    const std::string long_tail(1200, 't');
    struct {
        std::string tail, kept;
    } cases[] = {
        {"", ""},
        {"\"My Docs/a b.tex\"  ", "\"My Docs/a b.tex\"  "},
        {long_tail.substr(0, 999), long_tail.substr(0, 999)},
        {long_tail, long_tail.substr(0, 999)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tail.size());
        memset(pux_file, 'z', sizeof pux_file);
        pux_file[sizeof pux_file - 1] = 0;
        std::string shown;
        support::soon([&shown] {
            HWND dlg = support::active_dialog();
            shown = text(dlg, IDC_FILE);
            support::press_key(dlg, VK_ESCAPE);
        });
        std::string tail = c.tail;
        EXPECT_EQ(0, WinMain(GetModuleHandleA(0), 0, &tail[0], SW_SHOWDEFAULT));
        EXPECT_EQ(c.kept, std::string(pux_file));
        EXPECT_EQ(c.kept, shown);
        EXPECT_EQ(0, pux_file[999]);
    }
}

}  // namespace
