// The behaviour of the dialog manager on which the launcher relies, checked on template 100 with a
// dialog procedure that only records its commands. Under Wine this is the real Win32 dialog
// manager, and what it does here is what our Qt layer must do.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <ostream>
#include <vector>

#include "resource.h"
#include "platform.h"
#include "pux-gui.h"
#include "support/dialog_driving.h"
#include "support/launcher_template.h"
#ifdef _WIN32
#include "support/wine_version.h"
#endif

namespace
{

using support::check_boxes;
using support::control_name;
using support::default_checked;
using support::radio_groups;
using support::tab_order_after_defaults;
using support::template_controls;
using support::template_tab_order;

// One WM_COMMAND as the procedure got it: control ID and notification code.
struct command {
    int id;
    int code;
    command(int id, int code) : id(id), code(code) {}
    bool operator==(const command &other) const { return id == other.id && code == other.code; }
};

// A failing case shows each command with its control's name.
void PrintTo(const command &c, std::ostream *out)
{
    *out << "(" << support::control_name(c.id) << ", " << c.code << ")";
}
std::vector<command> commands;

INT_PTR CALLBACK RecordingDlgProc(HWND, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND) {
        commands.push_back(command(LOWORD(wparam), HIWORD(wparam)));
        return TRUE;
    }
    return FALSE;
}

std::vector<command> clicks_only(const std::vector<command> &all)
{
    std::vector<command> clicks;
    for (const command &c : all)
        if (c.code == 0)
            clicks.push_back(c);
    return clicks;
}

bool is_radio_button(int id)
{
    for (const std::vector<int> &group : radio_groups)
        if (std::find(group.begin(), group.end(), id) != group.end())
            return true;
    return false;
}

bool checked_by_the_defaults(int id)
{
    return std::find(std::begin(default_checked), std::end(default_checked), id) !=
           std::end(default_checked);
}

// The member of a radio group that the defaults check.
int default_member(const std::vector<int> &group)
{
    for (int id : group)
        if (checked_by_the_defaults(id))
            return id;
    ADD_FAILURE() << "the defaults check no member of the radio group of "
                  << control_name(group.front());
    return group.front();
}

bool is_edit_field(int id)
{
    for (const support::control_row &c : template_controls)
        if (c.id == id)
            return c.class_ordinal == support::edit_class;
    return false;
}

// The tab stop `steps` places after `id` in `order`, round the end; a negative count goes back.
int tab_stop_from(const std::vector<int> &order, int id, int steps)
{
    const auto at = std::find(order.begin(), order.end(), id);
    if (at == order.end()) {
        ADD_FAILURE() << control_name(id) << " is missing from the tab order";
        return id;
    }
    const int size = static_cast<int>(order.size());
    const int place = static_cast<int>(at - order.begin()) + steps % size + size;
    return order[place % size];
}

template <class Ids> std::vector<std::string> names_of(const Ids &ids)
{
    std::vector<std::string> names;
    for (int id : ids)
        names.push_back(control_name(id));
    return names;
}

// A radio button that takes the keyboard focus while it is not checked, by any means but the
// mouse (or BM_CLICK, which acts as the mouse), sends BN_CLICKED as it does so and keeps its
// check as it was: the button's own handling of WM_SETFOCUS. The dialog manager's arrow keys
// move the focus first and then click an automatic radio button, so an arrow onto one sends two.
// Wine before 10.0 sends nothing on the focus; that is its fault, and it is taken for it there
// only.
bool focus_notifies_unchecked_radio_buttons()
{
#ifdef _WIN32
    const int wine = support::wine_major_version();
    return wine == 0 || wine >= 10;
#else
    return true;
#endif
}

// One BN_CLICKED that a case expects: from a click, or from a radio button taking the focus.
struct notice {
    int id;
    bool on_focus;
};

notice click_on(int id)
{
    return {id, false};
}

notice focus_on(int id)
{
    return {id, true};
}

std::vector<command> expected_clicks(const std::vector<notice> &notices)
{
    std::vector<command> clicks;
    for (const notice &n : notices)
        if (!n.on_focus || focus_notifies_unchecked_radio_buttons())
            clicks.push_back(command(n.id, BN_CLICKED));
    return clicks;
}

class DialogManager : public testing::Test
{
protected:
    void SetUp() override
    {
        commands.clear();
        dialog = support::open_dialog(RecordingDlgProc);
        ASSERT_NE(dialog, nullptr);
    }

    void TearDown() override
    {
        if (dialog)
            DestroyWindow(dialog);
        support::pump();
    }

    // What the launcher's defaults check: one radio button of each group, and the check boxes
    // that start on.
    void check_the_defaults()
    {
        for (const std::vector<int> &group : radio_groups)
            CheckRadioButton(dialog, group.front(), group.back(), default_member(group));
        for (int id : check_boxes)
            if (checked_by_the_defaults(id))
                CheckDlgButton(dialog, id, BST_CHECKED);
    }

    std::set<int> checked_ids()
    {
        std::set<int> checked;
        for (const support::control_row &c : template_controls)
            if (IsDlgButtonChecked(dialog, c.id) == BST_CHECKED)
                checked.insert(c.id);
        return checked;
    }

    std::string text_of(int id)
    {
        char text[PUX_TEXT_SIZE] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }

    void focus(int id)
    {
        HWND control = GetDlgItem(dialog, id);
        if (!control)
            ADD_FAILURE() << "the dialog has no " << control_name(id);
        SetFocus(control);
    }

    std::string focused() { return control_name(support::focused_id(dialog)); }

    // Presses the key once for every entry and notes where the focus is before each press.
    std::vector<std::string> walk(size_t steps, bool shift)
    {
        std::vector<std::string> seen;
        for (size_t i = 0; i < steps; ++i) {
            seen.push_back(focused());
            support::press_key(dialog, VK_TAB, shift);
        }
        seen.push_back(focused());
        return seen;
    }

    HWND dialog = nullptr;
};

// The order that Tab walks from the first entry all the way round to it again, and the one that
// Shift+Tab walks back.
std::vector<int> round_trip(std::vector<int> order, bool backwards)
{
    if (backwards)
        std::reverse(order.begin() + 1, order.end());
    order.push_back(order.front());
    return order;
}

TEST_F(DialogManager, ClickOnARadioButtonChecksItAndClearsOnlyItsOwnGroup)
{
    for (const std::vector<int> &group : radio_groups) {
        for (int clicked : group) {
            SCOPED_TRACE("click on " + control_name(clicked));
            // Every group holds a checked button other than the clicked one, and every check
            // box is checked, so that a click that reaches too far shows.
            std::set<int> expected;
            for (const std::vector<int> &other : radio_groups) {
                int checked = other.front();
                if (&other == &group && clicked == checked)
                    checked = other.back();
                CheckRadioButton(dialog, other.front(), other.back(), checked);
                if (&other != &group)
                    expected.insert(checked);
            }
            for (int id : check_boxes) {
                CheckDlgButton(dialog, id, BST_CHECKED);
                expected.insert(id);
            }
            expected.insert(clicked);
            commands.clear();

            SendDlgItemMessageA(dialog, clicked, BM_CLICK, 0, 0);
            support::pump();

            EXPECT_EQ(names_of(checked_ids()), names_of(expected));
            EXPECT_EQ(clicks_only(commands), std::vector<command>({command(clicked, BN_CLICKED)}));
            // "Run", "Quit" and the status line share the group of the equation style buttons.
            EXPECT_EQ(text_of(IDC_RUN), "Run");
            EXPECT_EQ(text_of(IDC_QUIT), "Quit");
            EXPECT_EQ(text_of(IDC_STATUS), "");
        }
    }
}

TEST_F(DialogManager, ClickOnACheckBoxTogglesItAlone)
{
    check_the_defaults();
    const std::set<int> before = checked_ids();
    SendDlgItemMessageA(dialog, IDC_TEXTSTYLE, BM_CLICK, 0, 0);
    support::pump();
    std::set<int> expected = before;
    expected.insert(IDC_TEXTSTYLE);
    EXPECT_EQ(names_of(checked_ids()), names_of(expected));
    SendDlgItemMessageA(dialog, IDC_TEXTSTYLE, BM_CLICK, 0, 0);
    support::pump();
    EXPECT_EQ(names_of(checked_ids()), names_of(before));
    EXPECT_EQ(clicks_only(commands), std::vector<command>({command(IDC_TEXTSTYLE, BN_CLICKED),
                                                           command(IDC_TEXTSTYLE, BN_CLICKED)}));
}

TEST_F(DialogManager, FocusStartsOnTheFirstTabStop)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    EXPECT_EQ(focused(), control_name(template_tab_order.front()));
}

TEST_F(DialogManager, TabWalksTheTemplateTabStopsWhileNoRadioButtonIsChecked)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    std::vector<notice> notices;
    for (bool backwards : {false, true}) {
        const std::vector<int> order = round_trip(template_tab_order, backwards);
        EXPECT_EQ(walk(template_tab_order.size(), backwards), names_of(order));
        // Every radio button that Tab reaches, none of them checked, notifies once.
        for (size_t i = 1; i < order.size(); ++i)
            if (is_radio_button(order[i]))
                notices.push_back(focus_on(order[i]));
    }
    // Passing through radio buttons checks none of them.
    EXPECT_EQ(names_of(checked_ids()), names_of(std::set<int>()));
    EXPECT_EQ(clicks_only(commands), expected_clicks(notices));
}

TEST_F(DialogManager, TabEntersEachRadioGroupAtItsCheckedButton)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    check_the_defaults();
    EXPECT_EQ(walk(tab_order_after_defaults.size(), false),
              names_of(round_trip(tab_order_after_defaults, false)));
    EXPECT_EQ(walk(tab_order_after_defaults.size(), true),
              names_of(round_trip(tab_order_after_defaults, true)));

    // From the first tab stop, Tab reaches each group's checked button after as many presses as
    // the order has stops before it, passing over the groups before it at their checked buttons.
    for (const std::vector<int> &group : radio_groups) {
        const int checked = default_member(group);
        SCOPED_TRACE("Tab to " + control_name(checked));
        const auto at =
            std::find(tab_order_after_defaults.begin(), tab_order_after_defaults.end(), checked);
        ASSERT_NE(at, tab_order_after_defaults.end())
            << control_name(checked) << " is missing from the tab order after the defaults";
        focus(tab_order_after_defaults.front());
        for (auto stop = tab_order_after_defaults.begin(); stop != at; ++stop)
            support::press_key(dialog, VK_TAB);
        EXPECT_EQ(focused(), control_name(checked));
    }
}

TEST_F(DialogManager, TabStopFollowsTheCheckedRadioButton)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    check_the_defaults();
    const std::vector<int> &order = tab_order_after_defaults;
    // A user's click moves the group's tab stop to the clicked button.
    SendDlgItemMessageA(dialog, IDC_HEADERS_TITLE_HEAD_BODY, BM_CLICK, 0, 0);
    support::pump();
    focus(tab_stop_from(order, IDC_HEADERS_DEFAULT, -1));
    support::press_key(dialog, VK_TAB);
    EXPECT_EQ(focused(), control_name(IDC_HEADERS_TITLE_HEAD_BODY));
    support::press_key(dialog, VK_TAB);
    EXPECT_EQ(focused(), control_name(tab_stop_from(order, IDC_HEADERS_DEFAULT, 1)));

    // Clearing the checked button by code leaves its group without a tab stop.
    CheckDlgButton(dialog, IDC_TITLE_RAW, BST_UNCHECKED);
    focus(tab_stop_from(order, IDC_TITLE_RAW, -1));
    support::press_key(dialog, VK_TAB);
    EXPECT_EQ(focused(), control_name(tab_stop_from(order, IDC_TITLE_RAW, 1)));
}

TEST_F(DialogManager, ArrowKeysMoveWithinARadioGroupAndCheckTheButton)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    check_the_defaults();
    struct arrow_case {
        int from;
        int key;
        int to;
    };
    const arrow_case cases[] = {
        {IDC_HEADERS_DEFAULT, VK_RIGHT, IDC_HEADERS_NO_TITLE},
        {IDC_HEADERS_NO_TITLE, VK_DOWN, IDC_HEADERS_TITLE_HEAD_BODY},
        {IDC_HEADERS_TITLE_HEAD_BODY, VK_LEFT, IDC_HEADERS_NO_TITLE},
        {IDC_HEADERS_NO_TITLE, VK_UP, IDC_HEADERS_DEFAULT},
        // The arrows wrap round within the group.
        {IDC_HEADERS_DEFAULT, VK_UP, IDC_HEADERS_XHTML},
        {IDC_HEADERS_XHTML, VK_RIGHT, IDC_HEADERS_DEFAULT},
        {IDC_TITLE_RAW, VK_UP, IDC_TITLE_EQUATIONS},
        {IDC_TITLE_EQUATIONS, VK_DOWN, IDC_TITLE_RAW},
        {IDC_ENCODING_LATIN1, VK_RIGHT, IDC_ENCODING_PRIVATE},
        {IDC_FIGURES_LINK, VK_LEFT, IDC_FIGURES_ICON},
        {IDC_FIGURES_ICON, VK_LEFT, IDC_FIGURES_CONVERT_INLINE},
        // The equation style buttons stand between "Run" and "Quit" in their group.
        {IDC_EQUATIONS_COMPRESS, VK_RIGHT, IDC_EQUATIONS_OVERACCENTS},
        {IDC_EQUATIONS_OVERACCENTS, VK_RIGHT, IDC_EQUATIONS_BOTH},
        {IDC_EQUATIONS_BOTH, VK_LEFT, IDC_EQUATIONS_OVERACCENTS},
    };
    for (const arrow_case &c : cases) {
        SCOPED_TRACE("arrow from " + control_name(c.from) + " to " + control_name(c.to));
        focus(c.from);
        commands.clear();
        support::press_key(dialog, c.key);
        EXPECT_EQ(focused(), control_name(c.to));
        EXPECT_EQ(IsDlgButtonChecked(dialog, c.to), (UINT)BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, c.from), (UINT)BST_UNCHECKED);
        EXPECT_EQ(commands, expected_clicks({focus_on(c.to), click_on(c.to)}));
    }
}

TEST_F(DialogManager, SpaceClicksTheFocusedButton)
{
    check_the_defaults();
    focus(IDC_TEXTSTYLE);
    support::press_key(dialog, VK_SPACE);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_TEXTSTYLE), (UINT)BST_CHECKED);
    focus(IDC_ENCODING_UNICODE);
    support::press_key(dialog, VK_SPACE);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ENCODING_UNICODE), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ENCODING_LATIN1), (UINT)BST_UNCHECKED);
    focus(tab_stop_from(tab_order_after_defaults, IDC_SELECT, -1));
    support::press_key(dialog, VK_TAB);  // to "Select..."
    EXPECT_EQ(focused(), control_name(IDC_SELECT));
    support::press_key(dialog, VK_SPACE);
    EXPECT_EQ(clicks_only(commands),
              expected_clicks({click_on(IDC_TEXTSTYLE), focus_on(IDC_ENCODING_UNICODE),
                               click_on(IDC_ENCODING_UNICODE), click_on(IDC_SELECT)}));
}

TEST_F(DialogManager, EnterSendsTheFocusedPushButtonOrOk)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    check_the_defaults();
    const std::vector<int> &order = tab_order_after_defaults;
    struct enter_case {
        int start;  // focus is put here, then Tab is pressed `tabs` times
        int tabs;
        int sent;
    };
    const enter_case cases[] = {
        {IDC_ITALIC, 0, IDOK},
        {IDC_FILE, 0, IDOK},
        {IDC_SWITCHES, 0, IDOK},
        {IDC_ENCODING_LATIN1, 0, IDOK},
        // Tab onto a push button makes it the one sent.
        {tab_stop_from(order, IDC_SELECT, -1), 1, IDC_SELECT},
        {tab_stop_from(order, IDC_DEFAULTS, -1), 1, IDC_DEFAULTS},
        {tab_stop_from(order, IDC_RUN, -2), 2, IDC_RUN},
        {tab_stop_from(order, IDC_QUIT, -1), 1, IDC_QUIT},
        // A push button that lost the focus is no longer the one sent.
        {IDC_SELECT, 1, IDOK},
    };
    for (const enter_case &c : cases) {
        const int target = tab_stop_from(order, c.start, c.tabs);
        SCOPED_TRACE("Enter on " + control_name(target));
        focus(c.start);
        for (int i = 0; i < c.tabs; ++i)
            support::press_key(dialog, VK_TAB);
        ASSERT_EQ(focused(), control_name(target));
        const std::set<int> checked_before = checked_ids();
        commands.clear();
        support::press_key(dialog, VK_RETURN);
        EXPECT_EQ(clicks_only(commands), std::vector<command>({command(c.sent, 0)}));
        EXPECT_EQ(names_of(checked_ids()), names_of(checked_before));
    }
}

TEST_F(DialogManager, EscapeAndClosingTheWindowSendCancel)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    focus(IDC_FILE);
    commands.clear();
    support::press_key(dialog, VK_ESCAPE);
    EXPECT_EQ(clicks_only(commands), std::vector<command>({command(IDCANCEL, 0)}));
    commands.clear();
    support::close_window(dialog);
    EXPECT_EQ(clicks_only(commands), std::vector<command>({command(IDCANCEL, 0)}));
}

TEST_F(DialogManager, EditFieldsNotifyWithNonzeroCodes)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    // Tab into each field from the tab stop before it: the field notifies that it took the
    // focus, and a field that Tab leaves notifies that it lost it.
    for (int field : {IDC_SWITCHES, IDC_FILE}) {
        SCOPED_TRACE("Tab into " + control_name(field));
        const int before = tab_stop_from(template_tab_order, field, -1);
        focus(before);
        commands.clear();
        support::press_key(dialog, VK_TAB);
        ASSERT_EQ(focused(), control_name(field));
        std::vector<command> expected;
        if (is_edit_field(before))
            expected.push_back(command(before, EN_KILLFOCUS));
        expected.push_back(command(field, EN_SETFOCUS));
        EXPECT_EQ(commands, expected);
    }

    commands.clear();
    support::press_key(dialog, VK_SPACE);  // typed into the file field
    EXPECT_EQ(text_of(IDC_FILE), " ");
    EXPECT_EQ(commands,
              std::vector<command>({command(IDC_FILE, EN_UPDATE), command(IDC_FILE, EN_CHANGE)}));

    // A text set by code notifies as well, and with the same nonzero codes.
    commands.clear();
    SetDlgItemTextA(dialog, IDC_SWITCHES, "-p");
    EXPECT_EQ(commands, std::vector<command>(
                            {command(IDC_SWITCHES, EN_UPDATE), command(IDC_SWITCHES, EN_CHANGE)}));
}

TEST_F(DialogManager, StatesSetByCodeSendNoClick)
{
    CheckDlgButton(dialog, IDC_ITALIC, BST_CHECKED);
    CheckRadioButton(dialog, IDC_HEADERS_DEFAULT, IDC_HEADERS_XHTML, IDC_HEADERS_TITLE_HEAD_BODY);
    CheckRadioButton(dialog, IDC_EQUATIONS_COMPRESS, IDC_EQUATIONS_BOTH, IDC_EQUATIONS_BOTH);
    SetDlgItemTextA(dialog, IDC_TEXTSTYLE, "renamed check box");
    SetDlgItemTextA(dialog, IDC_TITLE_MACROS, "renamed radio button");
    SetDlgItemTextA(dialog, IDC_SELECT, "renamed push button");
    SetDlgItemTextA(dialog, IDC_COMMAND, "pux  x.tex");
    SetDlgItemTextA(dialog, IDC_STATUS, "Running ... ");
    support::pump();
    EXPECT_EQ(names_of(checked_ids()), names_of(std::set<int>({IDC_HEADERS_TITLE_HEAD_BODY,
                                                               IDC_ITALIC, IDC_EQUATIONS_BOTH})));
    EXPECT_EQ(text_of(IDC_TEXTSTYLE), "renamed check box");
    EXPECT_EQ(text_of(IDC_SELECT), "renamed push button");
    EXPECT_EQ(text_of(IDC_STATUS), "Running ... ");
    CheckDlgButton(dialog, IDC_ITALIC, BST_UNCHECKED);
    CheckRadioButton(dialog, IDC_HEADERS_DEFAULT, IDC_HEADERS_XHTML, IDC_HEADERS_DEFAULT);
    support::pump();
    EXPECT_EQ(names_of(checked_ids()),
              names_of(std::set<int>({IDC_HEADERS_DEFAULT, IDC_EQUATIONS_BOTH})));
    EXPECT_EQ(commands, std::vector<command>());
}

TEST_F(DialogManager, GetDlgItemTextCutsAtTheBufferAndReturnsTheCount)
{
    // The launcher reads every field into a buffer of PUX_TEXT_SIZE.
    const size_t lengths[] = {0, 1, PUX_TEXT_MAX - 1, PUX_TEXT_MAX, PUX_TEXT_SIZE, 300, 999};
    for (size_t length : lengths) {
        SCOPED_TRACE("text of " + std::to_string(length) + " characters");
        std::string typed;
        for (size_t i = 0; i < length; ++i)
            typed += static_cast<char>('a' + i % 26);
        SetDlgItemTextA(dialog, IDC_FILE, typed.c_str());
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_FILE, WM_GETTEXTLENGTH, 0, 0), (LRESULT)length);

        char buffer[PUX_TEXT_SIZE + 44];
        std::fill(buffer, buffer + sizeof buffer, '#');
        UINT count = GetDlgItemTextA(dialog, IDC_FILE, buffer, PUX_TEXT_SIZE);
        const size_t kept = length < PUX_TEXT_MAX ? length : PUX_TEXT_MAX;
        EXPECT_EQ(count, (UINT)kept);
        EXPECT_EQ(std::string(buffer), typed.substr(0, kept));
        // Nothing is written past the buffer that was named.
        EXPECT_EQ(std::string(buffer + PUX_TEXT_SIZE, buffer + sizeof buffer),
                  std::string(44, '#'));
    }
}

TEST_F(DialogManager, IsDlgButtonCheckedIsZeroForEveryControlThatIsNoButtonWithACheck)
{
    SetDlgItemTextA(dialog, IDC_FILE, "1");
    SetDlgItemTextA(dialog, IDC_STATUS, "1");
    const int not_checkable[] = {IDC_PREFERENCES_LABEL,
                                 IDC_STYLE_LABEL,
                                 IDC_COMMAND,
                                 IDC_STATUS,
                                 IDC_SWITCHES,
                                 IDC_FILE,
                                 IDC_RUN,
                                 IDC_DEFAULTS,
                                 IDC_QUIT,
                                 IDC_SELECT,
                                 999};  // no such control
    for (int id : not_checkable) {
        SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
        support::pump();
        EXPECT_EQ(IsDlgButtonChecked(dialog, id), 0u) << control_name(id);
    }
}

TEST_F(DialogManager, MessageBoxShowsTextCaptionAndInformationIconOverItsOwner)
{
    struct box_case {
        HWND owner;
        const char *text;
    };
    const box_case cases[] = {{dialog, "File not found"}, {nullptr, "Launcher failed!"}};
    for (const box_case &c : cases) {
        SCOPED_TRACE(c.text);
        commands.clear();
        support::begin_boxes(c.owner);
        int answer = MessageBoxA(c.owner, c.text, "Error", MB_ICONINFORMATION);
        std::vector<support::seen_box> boxes = support::end_boxes();
        EXPECT_EQ(answer, IDOK);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_TRUE(boxes[0].information_icon);
        EXPECT_TRUE(boxes[0].owned_by);
        EXPECT_EQ(clicks_only(commands), std::vector<command>());
    }
}

}  // namespace
