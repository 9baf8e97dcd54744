// The top-level window of a dialog, which is also the event filter of its controls: focus
// notifications, the dialog's keys, close requests and the controls' signals.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "qt/dialog_manager.h"

namespace winqt_dialogs
{

void close_request(dialog_record *d)
{
    // Without a procedure of its own for WM_CLOSE, the dialog turns a close request into Cancel.
    if (!dispatch(d, WM_CLOSE, 0, 0) && !d->destroyed)
        dispatch(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

dialog_window::dialog_window(QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      record(new dialog_record)
{
    record->window = this;
    record->widget = this;
    setProperty(winqt_dialog_window_property, true);  // before any control, for screen readers
}

dialog_window::~dialog_window()
{
    record->destroyed = true;
    for (auto &c : record->controls) {
        c->widget->removeEventFilter(this);
        QObject::disconnect(c->widget, nullptr, this, nullptr);
    }
}

void dialog_window::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (!record->destroyed)
        close_request(record.get());
}

bool dialog_window::eventFilter(QObject *watched, QEvent *event)
{
    if (record->destroyed)
        return false;
    control_record *c = control_of_widget(static_cast<QWidget *>(watched));
    if (!c)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (c->kind == control_kind::edit_field)
            notify(c, EN_SETFOCUS);
        else
            radio_button_focused(c, static_cast<QFocusEvent *>(event)->reason());
        return false;
    case QEvent::FocusOut:
        if (c->kind == control_kind::edit_field)
            notify(c, EN_KILLFOCUS);
        return false;
    case QEvent::KeyPress: return key_pressed(c, static_cast<QKeyEvent *>(event));
    case QEvent::ShortcutOverride: {
        // Keep the dialog's keys away from any shortcut.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
            key == Qt::Key_Tab || key == Qt::Key_Backtab)
            event->accept();
        return false;
    }
    default: return false;
    }
}

bool dialog_window::key_pressed(control_record *c, QKeyEvent *key)
{
    dialog_record *d = record.get();
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Tab: move_to_tab_stop(d, !shift); return true;
    case Qt::Key_Backtab: move_to_tab_stop(d, false); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button: Enter presses the focused push button, otherwise it is OK.
        if (c->kind == control_kind::push_button)
            notify(c, BN_CLICKED);
        else
            dispatch(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    case Qt::Key_Escape: dispatch(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (c->kind == control_kind::edit_field)
            return false;  // the edit field moves its caret
        move_in_group(d, c, key->key() == Qt::Key_Right || key->key() == Qt::Key_Down);
        return true;
    default: return false;
    }
}

void connect_control(dialog_window *window, control_record *c)
{
    c->widget->installEventFilter(window);
    if (auto *button = qobject_cast<QAbstractButton *>(c->widget)) {
        // clicked, not toggled: only a user's action (or BM_CLICK) is a click.
        QObject::connect(button, &QAbstractButton::clicked, window, [c] { button_clicked(c); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(c->widget)) {
        // textEdited comes from the user only; code's changes notify in set_window_text.
        QObject::connect(edit, &QLineEdit::textEdited, window, [c] {
            dialog_record *d = c->dialog;
            notify(c, EN_UPDATE);
            if (!d->destroyed)
                notify(c, EN_CHANGE);
        });
    }
}

}  // namespace winqt_dialogs
