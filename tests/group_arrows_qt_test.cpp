// The arrow keys in the Qt layer walk every visible control of a group, labels and push buttons
// too, as Wine's dialog manager does, and leave the checked radio button as it is.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>

#include "resource.h"
#include "qt/layer.h"
#include "support/dialog_fixture.h"

namespace
{

class GroupArrows : public support::dialog_fixture<>
{
};

TEST_F(GroupArrows, AlsoStopOnLabelsAndButtons)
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

}  // namespace

#endif
