// The launcher's dialog procedure, defaults, file picker and entry, driven as a user drives
// them: clicks, keys, the close button and the open-file box.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/stand_ins.h"
#include "support/launcher_dialog.h"
#include "support/launcher_template.h"
#include "support/quoted_names.h"

#ifndef _WIN32
#include "qt/posix/file_names.h"
#endif

namespace
{

using support::checked;
using support::click;
using support::control_name;
using support::control_row;
using support::text;
using support::type;

// Moves the focus with the Tab key, as a user does, until the control has it.
void tab_to(HWND dlg, int id)
{
    for (size_t i = 0; i < support::template_tab_order.size() && support::focused_id(dlg) != id;
         ++i)
        support::press_key(dlg, VK_TAB);
    ASSERT_EQ(id, support::focused_id(dlg))
        << "Tab does not reach " << control_name(id) << "; the focus is on "
        << control_name(support::focused_id(dlg));
}

bool is_button_of_kind(const control_row &c, unsigned long kind)
{
    return c.class_ordinal == support::button_class && (c.style & support::button_kind) == kind;
}

bool is_radio_button(const control_row &c)
{
    return is_button_of_kind(c, support::radio);
}

// The check boxes and radio buttons of the template, in template order: every control whose
// state the defaults set.
std::vector<const control_row *> option_buttons()
{
    std::vector<const control_row *> buttons;
    for (const control_row &c : support::template_controls)
        if (is_radio_button(c) || is_button_of_kind(c, support::check_box))
            buttons.push_back(&c);
    return buttons;
}

bool checked_by_the_defaults(int id)
{
    return std::count(std::begin(support::default_checked), std::end(support::default_checked),
                      id) != 0;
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
    for (const control_row *c : option_buttons()) {
        const bool on = checked_by_the_defaults(c->id);
        EXPECT_EQ(on, checked(dlg, c->id))
            << c->name << (on ? " is clear" : " is checked") << " after the defaults";
    }
}

// The defaults' tables: every check box and radio button of the template is in one of the
// lists, and the defaults check one member of each radio group and nothing but those buttons.
TEST(DialogProcedure, TheDefaultsTableNamesEachOptionButtonOnce)
{
    for (const control_row *c : option_buttons()) {
        int lists = static_cast<int>(
            std::count(std::begin(support::check_boxes), std::end(support::check_boxes), c->id));
        for (const std::vector<int> &group : support::radio_groups)
            lists += static_cast<int>(std::count(group.begin(), group.end(), c->id));
        EXPECT_EQ(1, lists) << c->name << " is in " << lists
                            << " of the lists check_boxes and radio_groups";
    }
    for (const std::vector<int> &group : support::radio_groups) {
        const long checked_members =
            std::count_if(group.begin(), group.end(), checked_by_the_defaults);
        EXPECT_EQ(1, checked_members)
            << "the radio group of " << control_name(group.front()) << " has " << checked_members
            << " members in default_checked";
    }
    const std::vector<const control_row *> buttons = option_buttons();
    for (int id : support::default_checked)
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                                [id](const control_row *c) { return c->id == id; }))
            << control_name(id) << " is in default_checked but is no check box or radio button";
}

TEST(DialogProcedure, StartsFromTheDefaultsWithTheFocusOnTheFirstTabStop)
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
        // The dialog manager gives the focus once the defaults have moved the radio groups'
        // tab stops.
        const int first = support::tab_order_after_defaults.front();
        EXPECT_EQ(first, support::focused_id(dlg))
            << "the focus is on " << control_name(support::focused_id(dlg)) << ", not on "
            << control_name(first);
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
    // Every option away from its default: each check box toggled, and each radio group left at
    // a member that the defaults do not check.
    for (const control_row *c : option_buttons())
        if (!is_radio_button(*c) || !checked_by_the_defaults(c->id))
            click(dlg, c->id);
    for (const control_row *c : option_buttons())
        if (!is_radio_button(*c) || checked_by_the_defaults(c->id))
            ASSERT_NE(checked_by_the_defaults(c->id), checked(dlg, c->id))
                << "a click did not move " << c->name << " away from its default";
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
        {"Enter on a check box",
         [](HWND dlg) {
             tab_to(dlg, support::check_boxes[0]);
             support::press_key(dlg, VK_RETURN);
         },
         IDOK, 0},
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
