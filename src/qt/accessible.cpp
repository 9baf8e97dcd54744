// What screen readers learn of the layer's dialogs through Qt's accessibility bridge: each
// control's Win32 role, name, checked state and text, and the controls in template order.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

#include "qt/controls.h"
#include "qt/layer.h"

const char winqt_dialog_window_property[] = "pux-dialog-window";

namespace
{

bool is_dialog_window(const QObject *object)
{
    return object && object->isWidgetType() &&
           object->property(winqt_dialog_window_property).toBool();
}

// A text as a screen reader should say it: a single & marks a mnemonic, && is an ampersand.
QString without_mnemonics(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// The dialog itself: a dialog to screen readers (not a plain pane), whose children come in the
// order of its template. The widgets' own order is the reverse, for the stacking that keeps
// earlier controls on top.
class dialog_accessible : public QAccessibleWidget
{
public:
    explicit dialog_accessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Dialog) {}

    int childCount() const override
    {
        const std::vector<QWidget *> controls = winqt_dialog_controls(widget());
        return controls.empty() ? QAccessibleWidget::childCount()
                                : static_cast<int>(controls.size());
    }

    QAccessibleInterface *child(int index) const override
    {
        const std::vector<QWidget *> controls = winqt_dialog_controls(widget());
        if (controls.empty())
            return QAccessibleWidget::child(index);
        if (index < 0 || static_cast<size_t>(index) >= controls.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(controls[static_cast<size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const std::vector<QWidget *> controls = winqt_dialog_controls(widget());
        if (controls.empty())
            return QAccessibleWidget::indexOfChild(child);
        for (size_t i = 0; child && i < controls.size(); ++i)
            if (controls[i] == child->object())
                return static_cast<int>(i);
        return -1;
    }
};

// Check boxes, radio buttons and push buttons. Qt's own interface would call a radio button
// without Qt's automatic exclusion (the layer groups radio buttons by WS_GROUP itself) a check
// box, and its toggle action would change the state without the click that the dialog
// procedure must hear. Here every action is a click, as a user's.
class button_accessible : public QAccessibleWidget
{
public:
    button_accessible(QAbstractButton *button, QAccessible::Role role)
        : QAccessibleWidget(button, role)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return without_mnemonics(button()->text());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        } else {
            s.pressed = button()->isDown();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        if (!widget()->isEnabled())
            return QAccessibleWidget::actionNames();
        return QStringList(click_action()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name != click_action()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // Later, from the event loop: the procedure may run a command or open a box on this
        // click, and the screen reader's call must have its answer first. While a box of
        // another window is modal, a click on the dialog would not reach it either.
        QPointer<QWidget> target = widget();
        QMetaObject::invokeMethod(
            target,
            [target] {
                QWidget *modal = QApplication::activeModalWidget();
                if (target && (!modal || modal == target->window()))
                    SendMessageA(winqt_handle_of(target), BM_CLICK, 0, 0);
            },
            Qt::QueuedConnection);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    QString click_action() const
    {
        return button()->isCheckable() ? QAccessibleActionInterface::toggleAction()
                                       : QAccessibleActionInterface::pressAction();
    }
};

// Labels, the command display and the status line among them: named by their text, and
// readable through the text interface, so that a change of their text can be announced.
class label_accessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit label_accessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return shown();
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // A label has no caret and no selection.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}

    QString text(int start, int end) const override
    {
        const QString all = shown();
        if (end < 0 || end > all.size())
            end = static_cast<int>(all.size());
        if (start < 0 || start >= end)
            return QString();
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    // Where each character stands is not worked out: the text is all that is read.
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return QString();
    }

private:
    QString shown() const { return static_cast<QLabel *>(widget())->text(); }
};

QAccessibleInterface *layer_accessible_factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (is_dialog_window(widget))
        return new dialog_accessible(widget);
    if (!is_dialog_window(widget->parentWidget()))
        return nullptr;  // not one of our controls: Qt's own interfaces serve it
    if (auto *radio = qobject_cast<QRadioButton *>(widget))
        return new button_accessible(radio, QAccessible::RadioButton);
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        return new button_accessible(check, QAccessible::CheckBox);
    if (auto *push = qobject_cast<QPushButton *>(widget))
        return new button_accessible(push, QAccessible::Button);
    if (auto *label = qobject_cast<QLabel *>(widget))
        return new label_accessible(label);
    return nullptr;  // edit fields keep Qt's line-edit interface, with its editable text
}

}  // namespace

void winqt_install_accessibility()
{
    // Factories installed later are asked first, so this one must come after QApplication's.
    static bool installed = false;
    if (!installed && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QAccessible::installFactory(layer_accessible_factory);
        installed = true;
    }
}

void winqt_label_text_changed(QLabel *label, const QString &before)
{
    if (!QAccessible::isActive())
        return;
    const QString now = label->text();
    if (now == before)
        return;
    QAccessibleTextUpdateEvent event(label, 0, before, now);
    QAccessible::updateAccessibility(&event);
}

int winqt_naming_label(const std::vector<winqt_dialog_control> &controls, size_t field)
{
    if (field >= controls.size())
        return -1;
    const winqt_dialog_control &f = controls[field];
    int best = -1;
    long best_gap = 0;
    for (size_t i = 0; i < controls.size(); ++i) {
        const winqt_dialog_control &l = controls[i];
        if (i == field || !winqt_is_text_label(l))
            continue;
        const bool same_row = l.y < f.y + f.cy && f.y < l.y + l.cy;
        // At the field's left: starting before it, with at least half of the label before its
        // left edge (a label's box often runs a little under the field it names).
        const bool at_left = l.x < f.x && 2L * l.x + l.cx <= 2L * f.x;
        if (!same_row || !at_left)
            continue;
        const long gap = std::labs(static_cast<long>(f.x) - (static_cast<long>(l.x) + l.cx));
        if (best < 0 || gap < best_gap) {
            best = static_cast<int>(i);
            best_gap = gap;
        }
    }
    return best;
}
