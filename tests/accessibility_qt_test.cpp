// What a screen reader learns of the Qt layer's dialogs through Qt's accessibility
// interfaces: roles and order, field names, checked states, clicks through the action
// interface, and the labels' text. The offscreen platform has no bridge to switch on, so the
// events that changes send are checked over the real bus, in tests/e2e/accessibility.sh.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "resource.h"
#include "qt/layer.h"
#include "qt/resource_script.h"
#include "support/dialog_fixture.h"

namespace
{

std::vector<int> clicked_ids;

INT_PTR CALLBACK ClickRecordingDlgProc(HWND, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED)
        clicked_ids.push_back(LOWORD(wparam));
    return message == WM_INITDIALOG || message == WM_COMMAND;
}

class AccessibleDialog : public support::dialog_fixture<ClickRecordingDlgProc>
{
protected:
    void SetUp() override
    {
        dialog_fixture::SetUp();
        if (HasFatalFailure())
            return;
        CheckRadioButton(dialog, IDC_HEADERS_DEFAULT, IDC_HEADERS_XHTML, IDC_HEADERS_DEFAULT);
        CheckRadioButton(dialog, IDC_EQUATIONS_COMPRESS, IDC_EQUATIONS_BOTH,
                         IDC_EQUATIONS_COMPRESS);
        support::pump();
        clicked_ids.clear();
    }

    QWidget *widget(int id) { return winqt_widget_of(GetDlgItem(dialog, id)); }
    QAccessibleInterface *accessible(int id)
    {
        return QAccessible::queryAccessibleInterface(widget(id));
    }
};

TEST_F(AccessibleDialog, ChildrenFollowTheTemplateWithTheirOwnRoles)
{
    winqt_dialog_template t;
    ASSERT_TRUE(winqt_read_dialog_template(winqt_resource_script, IDD_LAUNCHER, t));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(winqt_widget_of(dialog));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("PuX launcher"));
    ASSERT_EQ(window->childCount(), static_cast<int>(t.controls.size()));
    for (int i = 0; i < window->childCount(); ++i) {
        const winqt_dialog_control &c = t.controls[static_cast<size_t>(i)];
        SCOPED_TRACE(c.id);
        QAccessibleInterface *child = window->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->object(), widget(c.id));
        EXPECT_EQ(window->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), window);
        const unsigned long button_type = c.style & 0xf;
        const QAccessible::Role expected = c.class_ordinal == 0x81 ? QAccessible::EditableText
                                           : c.class_ordinal == 0x80
                                               ? (button_type == 9   ? QAccessible::RadioButton
                                                  : button_type == 3 ? QAccessible::CheckBox
                                                                     : QAccessible::Button)
                                               : QAccessible::StaticText;
        EXPECT_EQ(child->role(), expected);
        if (c.class_ordinal == 0x80)
            EXPECT_EQ(child->text(QAccessible::Name).toStdString(), c.text);
        if (expected == QAccessible::RadioButton || expected == QAccessible::CheckBox) {
            EXPECT_TRUE(child->state().checkable);
            EXPECT_EQ(child->state().checked, IsDlgButtonChecked(dialog, c.id) == BST_CHECKED);
        }
    }
}

TEST_F(AccessibleDialog, ACheckedRadioButtonIsNeverClearedOnTheWay)
{
    // Every change of a checked state reaches a screen reader as an event: a click, Space or
    // action on a checked radio button must not clear it and check it again.
    CheckRadioButton(dialog, IDC_HEADERS_DEFAULT, IDC_HEADERS_XHTML, IDC_HEADERS_TITLE_HEAD_BODY);
    SetFocus(GetDlgItem(dialog, IDC_HEADERS_TITLE_HEAD_BODY));
    int toggles = 0;
    QObject::connect(qobject_cast<QAbstractButton *>(widget(IDC_HEADERS_TITLE_HEAD_BODY)),
                     &QAbstractButton::toggled, [&toggles] { ++toggles; });
    SendDlgItemMessageA(dialog, IDC_HEADERS_TITLE_HEAD_BODY, BM_CLICK, 0, 0);
    support::press_key(dialog, VK_SPACE);
    accessible(IDC_HEADERS_TITLE_HEAD_BODY)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    support::pump();
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(clicked_ids,
              (std::vector<int>{IDC_HEADERS_TITLE_HEAD_BODY, IDC_HEADERS_TITLE_HEAD_BODY,
                                IDC_HEADERS_TITLE_HEAD_BODY}));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_HEADERS_TITLE_HEAD_BODY), (UINT)BST_CHECKED);
    EXPECT_TRUE(accessible(IDC_HEADERS_TITLE_HEAD_BODY)->state().checked);
}

TEST_F(AccessibleDialog, AnActionIsTheUsersClickAndComesAfterTheCall)
{
    struct action_case {
        int id;
        const char *action;
        std::vector<int> checked_after, cleared_after;
    };
    const action_case cases[] = {
        {IDC_HEADERS_TITLE_HEAD_BODY,
         "Toggle",
         {IDC_HEADERS_TITLE_HEAD_BODY},
         {IDC_HEADERS_DEFAULT, IDC_HEADERS_NO_TITLE, IDC_HEADERS_XHTML}},
        {IDC_HEADERS_TITLE_HEAD_BODY,
         "Toggle",
         {IDC_HEADERS_TITLE_HEAD_BODY},
         {IDC_HEADERS_DEFAULT, IDC_HEADERS_NO_TITLE,
          IDC_HEADERS_XHTML}},  // a checked radio button stays checked
        {IDC_EQUATIONS_BOTH,
         "Toggle",
         {IDC_EQUATIONS_BOTH},
         {IDC_EQUATIONS_COMPRESS, IDC_EQUATIONS_OVERACCENTS}},
        {IDC_ITALIC, "Toggle", {IDC_ITALIC}, {}},
        {IDC_ITALIC, "Toggle", {}, {IDC_ITALIC}},
        {IDC_DEFAULTS, "Press", {}, {}},
    };
    for (const action_case &c : cases) {
        SCOPED_TRACE(c.id);
        QAccessibleActionInterface *actions = accessible(c.id)->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_FALSE(actions->actionNames().isEmpty());
        EXPECT_EQ(actions->actionNames().first(), QString::fromLatin1(c.action));
        clicked_ids.clear();
        actions->doAction(QString::fromLatin1(c.action));
        EXPECT_TRUE(clicked_ids.empty()) << "the click ran inside the screen reader's call";
        support::pump();
        EXPECT_EQ(clicked_ids, std::vector<int>{c.id});
        EXPECT_EQ(support::focused_id(dialog), c.id);
        for (int id : c.checked_after)
            EXPECT_EQ(IsDlgButtonChecked(dialog, id), (UINT)BST_CHECKED) << id;
        for (int id : c.cleared_after)
            EXPECT_EQ(IsDlgButtonChecked(dialog, id), (UINT)BST_UNCHECKED) << id;
    }
}

TEST_F(AccessibleDialog, NoActionReachesADisabledButtonOrOneBehindAModalBox)
{
    QAccessibleActionInterface *run = accessible(IDC_RUN)->actionInterface();
    widget(IDC_RUN)->setEnabled(false);
    EXPECT_FALSE(run->actionNames().contains(QAccessibleActionInterface::pressAction()));
    run->doAction(QAccessibleActionInterface::pressAction());
    support::pump();
    EXPECT_TRUE(clicked_ids.empty());
    widget(IDC_RUN)->setEnabled(true);

    QDialog box;
    box.setModal(true);
    box.show();
    support::pump();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    run->doAction(QAccessibleActionInterface::pressAction());
    support::pump();
    EXPECT_TRUE(clicked_ids.empty());
    box.hide();
    run->doAction(QAccessibleActionInterface::pressAction());
    support::pump();
    EXPECT_EQ(clicked_ids, std::vector<int>{IDC_RUN});
}

TEST_F(AccessibleDialog, FieldsAreNamedByTheirLabelsAndFollowThem)
{
    // The template alone would mislead: "Additional switches:" comes before both fields.
    EXPECT_EQ(accessible(IDC_FILE)->text(QAccessible::Name), QStringLiteral("TeX File:"));
    EXPECT_EQ(accessible(IDC_SWITCHES)->text(QAccessible::Name),
              QStringLiteral("Additional switches:"));
    SetDlgItemTextA(dialog, IDC_FILE_LABEL, "Source:");
    EXPECT_EQ(accessible(IDC_FILE)->text(QAccessible::Name), QStringLiteral("Source:"));
    SetDlgItemTextA(dialog, IDC_FILE, "paper.tex");
    EXPECT_EQ(accessible(IDC_FILE)->text(QAccessible::Name), QStringLiteral("Source:"));
    EXPECT_EQ(accessible(IDC_FILE)->text(QAccessible::Value), QStringLiteral("paper.tex"));
}

TEST_F(AccessibleDialog, LabelsAreReadableText)
{
    const std::pair<int, const char *> cases[] = {
        {IDC_STATUS, "Running ... "},
        {IDC_STATUS, "Translation Completed"},
        {IDC_COMMAND, "pux  paper.tex"},
        {IDC_STATUS, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        SetDlgItemTextA(dialog, c.first, c.second);
        QAccessibleInterface *label = accessible(c.first);
        ASSERT_NE(label->textInterface(), nullptr);
        const QString now = QString::fromUtf8(c.second);
        EXPECT_EQ(label->textInterface()->text(0, -1), now);
        EXPECT_EQ(label->textInterface()->characterCount(), now.size());
        EXPECT_EQ(label->text(QAccessible::Name), now);
    }
    QAccessibleTextInterface *heading = accessible(IDC_STYLE_LABEL)->textInterface();
    EXPECT_EQ(heading->text(5, 10), QStringLiteral("style"));
    EXPECT_EQ(heading->text(10, 5), QString());
    EXPECT_EQ(heading->text(-3, 4), QString());
    int start = -1, end = -1;
    EXPECT_EQ(heading->textAtOffset(6, QAccessible::WordBoundary, &start, &end),
              QStringLiteral("style"));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 10);
}

// The naming rule on small layouts: a field at x 40 to 100, y 20 to 32, and the labels given.
TEST(NamingLabel, TheLabelAtTheLeftOnTheFieldsRow)
{
    const unsigned long visible_text = 0x50000000, visible_icon = 0x50000003,
                        hidden_text = 0x40000000;
    struct box {
        int x, y, cx, cy;
        unsigned long style;
        const char *text;
    };
    struct naming_case {
        const char *what;
        std::vector<box> labels;
        int expected;  // index into labels, -1 for none
    };
    const naming_case cases[] = {
        {"label ending where the field begins", {{10, 21, 30, 10, visible_text, "a"}}, 0},
        {"label running a little under the field", {{10, 22, 35, 12, visible_text, "a"}}, 0},
        {"label more than half under the field", {{30, 22, 30, 10, visible_text, "a"}}, -1},
        {"label on the row above, touching", {{10, 10, 30, 10, visible_text, "a"}}, -1},
        {"label reaching one unit into the row", {{10, 11, 30, 10, visible_text, "a"}}, 0},
        {"label at the right", {{102, 21, 30, 10, visible_text, "a"}}, -1},
        {"the nearer of two wins",
         {{0, 21, 10, 10, visible_text, "far"}, {15, 21, 22, 10, visible_text, "near"}},
         1},
        {"an equal tie goes to the first",
         {{5, 21, 30, 10, visible_text, "a"}, {10, 21, 25, 10, visible_text, "b"}},
         0},
        {"hidden, empty and icon statics do not name",
         {{10, 21, 30, 10, hidden_text, "a"},
          {10, 21, 30, 10, visible_text, ""},
          {10, 21, 30, 10, visible_icon, "a"}},
         -1},
        {"a tall label beside the field", {{10, 0, 25, 60, visible_text, "a"}}, 0},
    };
    for (const naming_case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<winqt_dialog_control> controls;
        for (const box &b : c.labels) {
            winqt_dialog_control label;
            label.class_ordinal = 0x82;
            label.x = b.x, label.y = b.y, label.cx = b.cx, label.cy = b.cy;
            label.style = b.style;
            label.text = b.text;
            controls.push_back(label);
        }
        winqt_dialog_control field;
        field.class_ordinal = 0x81;
        field.x = 40, field.y = 20, field.cx = 60, field.cy = 12;
        field.style = 0x50810080;
        controls.push_back(field);
        EXPECT_EQ(winqt_naming_label(controls, controls.size() - 1), c.expected);
    }
}

}  // namespace

#endif
