// The arrow keys in the Qt layer walk every visible control of a group, labels and push buttons
// too, as Wine's dialog manager does, and leave the checked radio button as it is.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "resource.h"
#include "qt/layer.h"
#include "qt/resource_script.h"
#include "support/dialog_fixture.h"
#include "support/launcher_template.h"

namespace
{

// The name that the resource header gives a control, for the messages.
std::string name_of(int id)
{
    std::istringstream header(winqt_resource_header);
    std::string line, define, name;
    int number;
    while (std::getline(header, line)) {
        std::istringstream words(line);
        if (words >> define >> name >> number && define == "#define" && number == id)
            return name;
    }
    return "control " + std::to_string(id);
}

// The controls of the group that holds `id`, in template order: a group runs from a control
// with WS_GROUP to the next one.
std::vector<int> group_of(int id)
{
    std::vector<int> members;
    bool found = false;
    for (const support::control_row &row : support::template_controls) {
        if (row.style & support::group) {
            if (found)
                break;
            members.clear();
        }
        members.push_back(row.id);
        found = found || row.id == id;
    }
    return found ? members : std::vector<int>();
}

// Where the template puts the control that an arrow reaches from `from`: the next control of
// its group for Down, the one before for Up, round from one end of the group to the other.
int arrow_target(int from, int key)
{
    const std::vector<int> members = group_of(from);
    const size_t at = std::find(members.begin(), members.end(), from) - members.begin();
    const size_t size = members.size();
    return members[key == VK_DOWN ? (at + 1) % size : (at + size - 1) % size];
}

bool is_radio_button(int id)
{
    for (const std::vector<int> &g : support::radio_groups)
        if (std::find(g.begin(), g.end(), id) != g.end())
            return true;
    return false;
}

class GroupArrows : public support::dialog_fixture<>
{
};

TEST_F(GroupArrows, AlsoStopOnLabelsAndButtons)
{
    SKIP_WITHOUT_KEYBOARD_FOCUS();
    // As Wine's dialog manager does: the arrows walk every visible control of the group.
    CheckRadioButton(dialog, IDC_EQUATIONS_COMPRESS, IDC_EQUATIONS_BOTH, IDC_EQUATIONS_BOTH);
    struct arrow_case {
        int from, key;
    };
    // From a radio button onto a push button, from a push button onto a label, from the last
    // control of a group round to its first, and back from a radio button to the push button
    // that starts its group: none lands on a radio button, which the arrow would check.
    const arrow_case cases[] = {
        {IDC_EQUATIONS_BOTH, VK_DOWN}, {IDC_QUIT, VK_DOWN},       {IDC_EQUATIONS_COMPRESS, VK_UP},
        {IDC_SPLIT_HERE, VK_DOWN},     {IDC_FILE_LABEL, VK_DOWN},
    };
    for (const arrow_case &c : cases) {
        const int to = arrow_target(c.from, c.key);
        SCOPED_TRACE(name_of(c.from) + (c.key == VK_DOWN ? " Down to " : " Up to ") + name_of(to));
        ASSERT_FALSE(is_radio_button(to)) << "the case lands on a radio button";
        SetFocus(GetDlgItem(dialog, c.from));
        support::press_key(dialog, c.key);
        EXPECT_EQ(name_of(support::focused_id(dialog)), name_of(to));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_EQUATIONS_BOTH), (UINT)BST_CHECKED);
    }
}

}  // namespace

#endif
