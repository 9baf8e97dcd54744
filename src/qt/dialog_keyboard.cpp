// The dialog manager's keyboard interface: the focus, the check states of buttons, groups,
// Tab and Shift+Tab over the tab stops, and the arrow keys within a group.
#include <QAbstractButton>
#include <QApplication>

#include "qt/dialog_manager.h"
#include "qt/win32_styles.h"

namespace winqt_dialogs
{

bool can_take_focus(const control_record *c)
{
    return !c->widget->isHidden() && c->widget->isEnabled();
}

// The control that has the keyboard focus, if it belongs to this dialog.
control_record *focused_control(dialog_record *d)
{
    control_record *c = control_of_widget(QApplication::focusWidget());
    if (!c && QApplication::activeWindow() == nullptr)
        c = control_of_widget(d->widget->focusWidget());
    return c && c->dialog == d ? c : nullptr;
}

void focus_control(control_record *c, Qt::FocusReason reason)
{
    QWidget *window = c->widget->window();
    if (window->isVisible() && !window->isActiveWindow())
        window->activateWindow();
    c->widget->setFocus(reason);
}

// Sets a button's check state for code: no notification, and an automatic radio button takes
// the tab stop when checked and gives it up when cleared, as Win32's buttons do.
void set_check(control_record *c, bool checked)
{
    if (c->kind != control_kind::check_box && c->kind != control_kind::radio_button)
        return;
    ++c->dialog->code_updates;
    static_cast<QAbstractButton *>(c->widget)->setChecked(checked);
    --c->dialog->code_updates;
    if (c->kind == control_kind::radio_button) {
        if (checked)
            c->style |= WS_TABSTOP;
        else
            c->style &= ~WS_TABSTOP;
    }
}

namespace
{

// Index range [first, end) of the group that holds the control at index i: a group starts at a
// control with WS_GROUP and runs to the next one.
void group_of(dialog_record *d, size_t i, size_t &first, size_t &end)
{
    first = i;
    while (first > 0 && !(d->controls[first]->style & WS_GROUP))
        --first;
    end = i + 1;
    while (end < d->controls.size() && !(d->controls[end]->style & WS_GROUP))
        ++end;
}

size_t index_of(dialog_record *d, const control_record *c)
{
    for (size_t i = 0; i < d->controls.size(); ++i)
        if (d->controls[i].get() == c)
            return i;
    return d->controls.size();
}

// An automatic radio button that is clicked checks itself and clears the automatic radio
// buttons of its own group only.
void check_radio_in_group(control_record *c)
{
    dialog_record *d = c->dialog;
    size_t first, end;
    group_of(d, index_of(d, c), first, end);
    set_check(c, true);
    for (size_t i = first; i < end; ++i) {
        control_record *other = d->controls[i].get();
        if (other != c && other->kind == control_kind::radio_button && other->automatic)
            set_check(other, false);
    }
}

}  // namespace

// A click, Space, BM_CLICK or QAbstractButton::click(): Qt has already toggled a checkable
// button, so correct that to what the Win32 button style does, then tell the procedure.
void button_clicked(control_record *c)
{
    dialog_record *d = c->dialog;
    if (d->destroyed || d->code_updates)
        return;
    auto *button = static_cast<QAbstractButton *>(c->widget);
    if (c->kind == control_kind::radio_button && c->automatic) {
        check_radio_in_group(c);
    } else if (c->kind == control_kind::check_box && !c->automatic) {
        ++d->code_updates;
        button->setChecked(!button->isChecked());  // a plain Win32 button leaves its state to code
        --d->code_updates;
    }
    notify(c, BN_CLICKED);
}

// A radio button that takes the focus unchecked tells the procedure with BN_CLICKED, and keeps
// its check: Win32's buttons do so on WM_SETFOCUS. The mouse is the exception, as is BM_CLICK,
// which takes the focus as the mouse does: the click that follows is the one notification.
void radio_button_focused(control_record *c, Qt::FocusReason reason)
{
    dialog_record *d = c->dialog;
    if (c->kind != control_kind::radio_button || reason == Qt::MouseFocusReason || d->destroyed)
        return;
    if (!static_cast<QAbstractButton *>(c->widget)->isChecked())
        notify(c, BN_CLICKED);
}

// Tab and Shift+Tab: the next (previous) control with WS_TABSTOP in template order, wrapping.
void move_to_tab_stop(dialog_record *d, bool forward)
{
    const size_t n = d->controls.size();
    if (!n)
        return;
    control_record *from = focused_control(d);
    size_t start = from ? index_of(d, from) : (forward ? n - 1 : 0);
    for (size_t step = 1; step <= n; ++step) {
        const size_t i = forward ? (start + step) % n : (start + n - step) % n;
        control_record *c = d->controls[i].get();
        if ((c->style & WS_TABSTOP) && can_take_focus(c)) {
            focus_control(c, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// Arrow keys: the next (previous) visible, enabled control of the focused control's group,
// wrapping within the group. Reaching an automatic radio button checks it, as the user's click
// would, after the focus has come (and with it the notice of an unchecked radio button); any
// other control just takes the focus.
void move_in_group(dialog_record *d, control_record *from, bool forward)
{
    if (!from)
        return;
    size_t first, end;
    const size_t at = index_of(d, from);
    group_of(d, at, first, end);
    const size_t size = end - first;
    for (size_t step = 1; step < size; ++step) {
        const size_t i =
            first + (forward ? (at - first + step) % size : (at - first + size - step) % size);
        control_record *c = d->controls[i].get();
        if (!can_take_focus(c))
            continue;  // labels count: Win32 moves the focus onto them too
        if (c->kind == control_kind::radio_button && c->automatic) {
            focus_control(c, Qt::OtherFocusReason);
            check_radio_in_group(c);
            notify(c, BN_CLICKED);
        } else {
            focus_control(c, c->kind == control_kind::edit_field ? Qt::TabFocusReason
                                                                 : Qt::OtherFocusReason);
        }
        return;
    }
}

}  // namespace winqt_dialogs
