// The command composer, driven through the launcher's own dialog: clicks on the controls and
// texts in the two fields, read back from the command display and the command buffer.
#include <gtest/gtest.h>

#include <ctype.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "support/launcher_dialog.h"
#include "support/launcher_template.h"
#include "support/quoted_names.h"
#include "name_quoting.h"

#ifndef _WIN32
#include "qt/posix/file_names.h"
#endif

namespace
{

using support::click;
using support::text;
using support::type;

struct composition {
    const char *what;
    std::vector<int> clicks;
    std::string switches;
    std::string file;
    std::string command;
};

TEST(Composer, BuildsTheCommandFromControlsAndFields)
{
    support::temp_tree tree;
    support::dialog dlg;
    const composition cases[] = {
        {"defaults: the base text alone, ending in its blank", {}, "", "", "pux "},
        {"one switch follows two blanks, no trailing blank",
         {IDC_HEADERS_XHTML},
         "",
         "",
         "pux  -w3"},
        {"switches stand in ID order, not screen order",
         {IDC_ENCODING_UNICODE, IDC_ITALIC, IDC_HEADERS_XHTML},
         "",
         "",
         "pux  -w3 -i -u2"},
        {"every group and box",
         {IDC_EQUATIONS_BOTH, IDC_FIGURES_ICON, IDC_TITLE_EQUATIONS, IDC_ENCODING_UNICODE,
          IDC_SPLITTABLE, IDC_TEXTSTYLE, IDC_ITALIC, IDC_HEADERS_XHTML},
         "",
         "",
         "pux  -w3 -i -t -s -y3 -u2 -n2 -e3"},
        {"the last click in a group wins",
         {IDC_HEADERS_NO_TITLE, IDC_HEADERS_TITLE_HEAD_BODY},
         "",
         "",
         "pux  -w2"},
        {"a default member adds nothing", {IDC_HEADERS_XHTML, IDC_HEADERS_DEFAULT}, "", "", "pux "},
        {"split it here alone changes nothing", {IDC_SPLIT_HERE}, "", "", "pux "},
        {"splittable adds -s with or without split it here",
         {IDC_SPLITTABLE, IDC_SPLIT_HERE},
         "",
         "",
         "pux  -s"},
        {"switches field as typed", {}, "-v  -x", "", "pux  -v  -x"},
        {"blanks of the switches field are kept",
         {IDC_HEADERS_XHTML},
         "  -a  b  ",
         "paper.tex",
         "pux  -w3   -a  b   paper.tex"},
        {"a plain name is taken unlooked-at", {}, "", "missing.tex", "pux  missing.tex"},
        {"an unresolvable name is left out silently",
         {IDC_TEXTSTYLE},
         "",
         "My Docs/none.tex",
         "pux  -t"},
        {"a leading hyphen cannot pass for a switch",
         {},
         "",
         "-w3.tex",
         PUX_INTERPRETER == PUX_CMD ? "pux  .\\-w3.tex" : "pux  ./-w3.tex"},
    };
    for (const composition &c : cases) {
        SCOPED_TRACE(c.what);
        click(dlg, IDC_DEFAULTS);  // Defaults
        type(dlg, IDC_SWITCHES, c.switches);
        type(dlg, IDC_FILE, c.file);
        SetDlgItemTextA(dlg, IDC_STATUS, "old status");
        for (int id : c.clicks)
            click(dlg, id);
        support::recompose(dlg);
        EXPECT_EQ(c.command, pux_command);
        EXPECT_EQ(c.command, text(dlg, IDC_COMMAND));
        EXPECT_EQ("", text(dlg, IDC_STATUS));
        EXPECT_EQ(PUX_FAULT_NONE, pux_fault);
        EXPECT_EQ(c.file, text(dlg, IDC_FILE));  // the field keeps what was typed
    }
}

TEST(Composer, ButtonStatesAreRecordedRowForRow)
{
    support::dialog dlg;
    click(dlg, IDC_HEADERS_XHTML);
    click(dlg, IDC_SPLITTABLE);
    // The default members of the other groups stay checked; labels, fields and buttons read 0.
    const std::vector<int> on = {IDC_HEADERS_XHTML,   IDC_SPLITTABLE, IDC_EQUATIONS_COMPRESS,
                                 IDC_ENCODING_LATIN1, IDC_TITLE_RAW,  IDC_FIGURES_LINK};
    for (int row = 0; row < PUX_ROWS; ++row) {
        int id = PUX_FIRST_ROW + row;
        bool expected = std::find(on.begin(), on.end(), id) != on.end();
        EXPECT_EQ(expected ? 1 : 0, pux_buts[row]) << support::control_name(id);
    }
}

// The option table row for row: what each control adds when it is checked. Every other row adds
// the empty text, never a null pointer, since the composer appends a row's text untested; a row
// missing from the table would be one.
TEST(Composer, TheOptionTableHoldsEachControlsSwitch)
{
    const struct {
        int id;
        const char *text;
    } switches[] = {
        {IDC_HEADERS_NO_TITLE, " -w1"},
        {IDC_HEADERS_TITLE_HEAD_BODY, " -w2"},
        {IDC_HEADERS_XHTML, " -w3"},
        {IDC_ITALIC, " -i"},
        {IDC_TEXTSTYLE, " -t"},
        {IDC_SPLITTABLE, " -s"},
        {IDC_EQUATIONS_OVERACCENTS, " -y2"},
        {IDC_EQUATIONS_BOTH, " -y3"},
        {IDC_ENCODING_PRIVATE, " -u1"},
        {IDC_ENCODING_UNICODE, " -u2"},
        {IDC_TITLE_MACROS, " -n1"},
        {IDC_TITLE_EQUATIONS, " -n2"},
        {IDC_FIGURES_CONVERT_LINK, " -e1"},
        {IDC_FIGURES_CONVERT_INLINE, " -e2"},
        {IDC_FIGURES_ICON, " -e3"},
    };
    for (int row = 0; row < PUX_ROWS; ++row) {
        const int id = PUX_FIRST_ROW + row;
        std::string expected;
        for (const auto &s : switches)
            if (s.id == id)
                expected = s.text;
        ASSERT_NE(nullptr, pux_switch[row]) << support::control_name(id);
        EXPECT_EQ(expected, pux_switch[row]) << support::control_name(id);
    }
}

// The manual page is where users look a switch up: every switch of the option table must stand
// there, as groff's source writes it (a hyphen as \-), followed by no more letters or digits.
TEST(Composer, TheManualPageNamesEverySwitch)
{
    const std::string page =
        support::read_file(support::build_machine_path(PUX_SOURCE_DIR "/docs/pux-gui.1"));
    ASSERT_FALSE(page.empty());
    for (int row = 0; row < PUX_ROWS; ++row) {
        const char *text = pux_switch[row];
        if (text == nullptr || *text == '\0')
            continue;
        const std::string flag = std::string(text).substr(text[0] == ' ' ? 1 : 0);
        const std::string written = "\\" + flag;
        bool found = false;
        for (size_t at = page.find(written); at != std::string::npos && !found;
             at = page.find(written, at + 1)) {
            const size_t after = at + written.size();
            found = after == page.size() || !isalnum((unsigned char)page[after]);
        }
        EXPECT_TRUE(found) << support::control_name(PUX_FIRST_ROW + row) << "'s switch " << flag
                           << " is not in docs/pux-gui.1";
    }
}

TEST(Composer, ResolvedNamesAreShownResolvedAndQuotedWhereNeeded)
{
    support::temp_tree tree;
    std::string paper = tree.file("My Docs/paper.tex");
    support::dialog dlg;
    type(dlg, IDC_FILE, "My Docs/paper.tex");
    support::recompose(dlg);
#ifdef _WIN32
    char short_docs[PUX_TEXT_SIZE];
    ASSERT_GT(GetShortPathNameA(tree.path("My Docs").c_str(), short_docs, sizeof short_docs), 0u);
    std::string expected = std::string("pux  ") + short_docs + "\\paper.tex";
#else
    std::string expected = "pux  " + support::quoted_for_this_build(paper);
#endif
    EXPECT_EQ(expected, pux_command);
    EXPECT_EQ(expected, text(dlg, IDC_COMMAND));
    EXPECT_EQ("My Docs/paper.tex", text(dlg, IDC_FILE));
}

// What the composer appends for the hostile names that take the quick path: printable ASCII
// without backslash, double quote or blank, taken unlooked-at.
TEST(Composer, HostileNamesEnterAsOneArgumentOrNotAtAll)
{
    support::dialog dlg;
    for (const support::quoted_name &c : support::quoted_names) {
        if (c.name.find_first_of("\\\" ") != std::string::npos ||
            std::any_of(c.name.begin(), c.name.end(), [](char b) { return b < 0x21 || b > 0x7e; }))
            continue;
        SCOPED_TRACE(c.name);
        type(dlg, IDC_FILE, c.name);
        support::recompose(dlg);
        if (c.for_this_build() != support::refused) {
            EXPECT_EQ("pux  " + c.for_this_build(), pux_command);
            EXPECT_EQ(PUX_FAULT_NONE, pux_fault);
        } else {
            EXPECT_EQ("pux ", std::string(pux_command));
            EXPECT_EQ(PUX_FAULT_NAME_UNSAFE, pux_fault);
            EXPECT_EQ(0u, text(dlg, IDC_COMMAND).find("[file name unusable, left out] pux "));
        }
    }
}

TEST(Composer, TextsThatDoNotFitAreMarkedNeverCut)
{
    support::dialog dlg;
    // The file name that, after "pux ", 100 switch characters and two blanks, fills the command.
    const size_t filling = PUX_TEXT_MAX - strlen("pux  ") - 100 - 1;
    struct {
        const char *what;
        std::string switches, file, command;
        int fault;
        const char *mark;  // what the command display puts in front
    } cases[] = {
        {"the whole command buffer", std::string(100, 's'), std::string(filling, 'f'),
         "pux  " + std::string(100, 's') + " " + std::string(filling, 'f'), PUX_FAULT_NONE, ""},
        {"one more is too long: the name is not cut in", std::string(100, 's'),
         std::string(filling + 1, 'f'), "pux  " + std::string(100, 's'), PUX_FAULT_COMMAND_TOO_LONG,
         "[command too long, piece left out] "},
        {"a full switches field fits the field but not the command", std::string(PUX_TEXT_MAX, 's'),
         "", "pux ", PUX_FAULT_COMMAND_TOO_LONG, "[command too long, piece left out] "},
        {"a switches field one too long is not used", std::string(PUX_TEXT_SIZE, 's'), "paper.tex",
         "pux  paper.tex", PUX_FAULT_SWITCHES_TOO_LONG, "[switches too long, left out] "},
        {"a file field one too long is not used", "", std::string(PUX_TEXT_SIZE, 'f'), "pux ",
         PUX_FAULT_FILE_FIELD_TOO_LONG, "[file name too long, left out] "},
        {"a far longer file field", "-v", std::string(2000, 'f'), "pux  -v",
         PUX_FAULT_FILE_FIELD_TOO_LONG, "[file name too long, left out] "},
        {"bytes that form no character still count", "",
         std::string(100, 'a') + std::string(200, '\x80') + ".tex", "pux ",
         PUX_FAULT_FILE_FIELD_TOO_LONG, "[file name too long, left out] "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type(dlg, IDC_SWITCHES, c.switches);
        type(dlg, IDC_FILE, c.file);
        support::recompose(dlg);
        EXPECT_EQ(c.command, pux_command);
        EXPECT_EQ(c.fault, pux_fault);
        EXPECT_LE(strlen(pux_command), (size_t)PUX_TEXT_MAX);
        EXPECT_EQ(c.mark + c.command, text(dlg, IDC_COMMAND));
    }
}

#ifndef _WIN32
TEST(Composer, QuickPathTouchesNoFileSystemPerClick)
{
    support::dialog dlg;
    type(dlg, IDC_FILE, "paper.tex");
    winqt_file_service_calls before = winqt_file_calls;
    for (int id :
         {IDC_HEADERS_XHTML, IDC_ITALIC, IDC_ENCODING_UNICODE, IDC_SPLIT_HERE, IDC_DEFAULTS})
        click(dlg, id);
    EXPECT_EQ(before.full_path, winqt_file_calls.full_path);
    EXPECT_EQ(before.short_path, winqt_file_calls.short_path);
    EXPECT_EQ(before.find_first, winqt_file_calls.find_first);
}
#endif

}  // namespace

namespace
{

using support::click;
using support::text;
using support::type;

// The limit of a field is PUX_TEXT_MAX bytes of its own text, whatever the field says of its
// length, and stays so once the open-file box has been used (which mixes ANSI and Unicode calls).
// A field within it is read whole; one past it is not used, however few characters it holds.
TEST(Composer, FieldLimitsCountBytesOfTheTextAfterTheOpenFileBox)
{
    support::temp_tree tree;
    std::string picked = tree.file("picked.tex");
    support::dialog dlg;
    support::answer_open_box(picked.c_str());
    click(dlg, IDC_SELECT);
    ASSERT_EQ(1, support::open_boxes_seen());
    ASSERT_EQ(picked, text(dlg, IDC_FILE));

    for (const std::string piece : {"a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}) {
        for (size_t bytes = PUX_TEXT_MAX - 3; bytes <= PUX_TEXT_MAX + 1; ++bytes) {
            const std::string field = support::text_of(piece, bytes);
            SCOPED_TRACE(std::to_string(bytes) + " bytes of " + piece);
            const bool fits = bytes <= PUX_TEXT_MAX;
            // The switches field: within the limit, read whole (and then too long for the
            // command with "pux  " in front).
            type(dlg, IDC_FILE, "");
            type(dlg, IDC_SWITCHES, field);
            support::recompose(dlg);
            EXPECT_EQ(fits ? PUX_FAULT_COMMAND_TOO_LONG : PUX_FAULT_SWITCHES_TOO_LONG, pux_fault);
            // The file field alike; a bare name is taken unlooked-at.
            type(dlg, IDC_SWITCHES, "");
            type(dlg, IDC_FILE, field);
            support::recompose(dlg);
            EXPECT_EQ(fits ? PUX_FAULT_COMMAND_TOO_LONG : PUX_FAULT_FILE_FIELD_TOO_LONG, pux_fault);
            EXPECT_EQ("pux ", std::string(pux_command));
        }
    }
    // Fewer characters than the limit, more bytes.
    type(dlg, IDC_FILE, support::text_of("\xe2\x82\xac", 300));
    support::recompose(dlg);
    EXPECT_EQ(PUX_FAULT_FILE_FIELD_TOO_LONG, pux_fault);
    EXPECT_EQ("[file name too long, left out] pux ", text(dlg, IDC_COMMAND));
}

// A name of many multi-byte characters that fits is shown and run whole, never cut.
TEST(Composer, ANameOfMultiByteCharactersIsShownWhole)
{
    support::dialog dlg;
    const std::string name = support::text_of("\xe2\x82\xac", 240);  // 80 characters
    type(dlg, IDC_FILE, name);
    support::recompose(dlg);
    const std::string expected = "pux  " + support::quoted_for_this_build(name);
    EXPECT_EQ(PUX_FAULT_NONE, pux_fault);
    EXPECT_EQ(expected, std::string(pux_command));
    EXPECT_EQ(expected, text(dlg, IDC_COMMAND));
}

}  // namespace

namespace
{

using support::text;
using support::type;

// Switches that would leave the interpreter where the file name is no longer one argument are
// left out, and the display says why; the rest stand exactly as typed.
TEST(Composer, SwitchesThatUndoTheNamesQuotingAreMarkedAndLeftOut)
{
    support::dialog dlg;
    const bool cmd = PUX_INTERPRETER == PUX_CMD;
    const char *const quote_open = "[switches leave a quote open, left out] ";
    const char *const escape_open = "[switches end in an escape, left out] ";
    const char *const ends = "[switches end the command, left out] ";
    const struct {
        std::string switches;
        const char *mark;  // null: the switches stand as typed
        int fault;
    } cases[] = {
        {"-title \"My", quote_open, PUX_FAULT_SWITCHES_QUOTE_OPEN},
        {"-title \"My book\"", nullptr, PUX_FAULT_NONE},
        {"-x 'a b'", nullptr, PUX_FAULT_NONE},
        {"-title \"it's\"", nullptr, PUX_FAULT_NONE},
        {"it's", cmd ? nullptr : quote_open, cmd ? PUX_FAULT_NONE : PUX_FAULT_SWITCHES_QUOTE_OPEN},
        {cmd ? "-x ^" : "-x \\", escape_open, PUX_FAULT_SWITCHES_ESCAPE_OPEN},
        {"-x &", ends, PUX_FAULT_SWITCHES_END_COMMAND},
    };
    type(dlg, IDC_FILE, "a&pux");
    const std::string name = support::quoted_for_this_build("a&pux");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.switches);
        type(dlg, IDC_SWITCHES, c.switches);
        support::recompose(dlg);
        EXPECT_EQ(c.fault, pux_fault);
        if (c.mark) {
            EXPECT_EQ("pux  " + name, std::string(pux_command));
            EXPECT_EQ(c.mark + ("pux  " + name), text(dlg, IDC_COMMAND));
        } else {
            EXPECT_EQ("pux  " + c.switches + " " + name, std::string(pux_command));
            EXPECT_EQ("pux  " + c.switches + " " + name, text(dlg, IDC_COMMAND));
        }
    }
}

}  // namespace
