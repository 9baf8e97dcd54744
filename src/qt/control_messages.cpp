// Control texts and messages: the window texts of controls and dialogs, byte for byte as code
// set them, and the messages that controls and dialogs answer.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "qt/dialog_manager.h"
#include "qt/win32_styles.h"

namespace winqt_dialogs
{

std::string window_text(control_record *c)
{
    if (c->kind == control_kind::edit_field) {
        // Bytes that the locale's codec cannot show (a file name that is not valid UTF-8, say)
        // come back as they were set, as long as the user has not changed the text since.
        const QString now = static_cast<QLineEdit *>(c->widget)->text();
        return now == c->text_as_shown ? c->text : winqt_to_local(now);
    }
    return c->text;
}

void set_window_text(control_record *c, const char *text)
{
    const std::string bytes = text ? text : "";
    const QString shown = winqt_from_local(bytes.c_str());
    dialog_record *d = c->dialog;
    ++d->code_updates;
    if (c->kind == control_kind::edit_field) {
        auto *edit = static_cast<QLineEdit *>(c->widget);
        edit->setText(shown);
        edit->setCursorPosition(0);  // Win32 shows a new text from its start
        c->text_as_shown = edit->text();
    } else if (auto *label = qobject_cast<QLabel *>(c->widget)) {
        const QString before = label->text();
        label->setText(shown);
        winqt_label_text_changed(label, before);
        // A new text is painted now, as Win32's static paints it: a status is seen at once. The
        // same text again (every click empties an empty status line) needs no paint.
        if (label->text() != before)
            winqt_show_label_now(label);
        if (c->named_field)
            c->named_field->widget->setAccessibleName(label->text());
    } else if (auto *button = qobject_cast<QAbstractButton *>(c->widget)) {
        button->setText(shown);
    }
    c->text = bytes;
    --d->code_updates;
    if (c->kind == control_kind::edit_field) {
        // A single-line edit reports a text set by code as a change, as Win32's does.
        notify(c, EN_UPDATE);
        if (!d->destroyed)
            notify(c, EN_CHANGE);
    }
}

LRESULT control_message(control_record *c, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case BM_CLICK:
        if (auto *button = qobject_cast<QAbstractButton *>(c->widget)) {
            if (!button->isEnabled())
                return 0;
            // The simulated mouse press takes the focus, as a real one does.
            focus_control(c, Qt::MouseFocusReason);
            button->click();
        }
        return 0;
    case BM_GETCHECK:
        if (c->kind == control_kind::check_box || c->kind == control_kind::radio_button)
            return static_cast<QAbstractButton *>(c->widget)->isChecked() ? BST_CHECKED
                                                                          : BST_UNCHECKED;
        return 0;
    case BM_SETCHECK: set_check(c, wparam == BST_CHECKED); return 0;
    case WM_SETTEXT: set_window_text(c, reinterpret_cast<const char *>(lparam)); return TRUE;
    case WM_GETTEXT:
        return winqt_copy_text(window_text(c), reinterpret_cast<char *>(lparam),
                               static_cast<int>(wparam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window_text(c).size());
    default: return 0;
    }
}

LRESULT dialog_message(dialog_record *d, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CLOSE: close_request(d); return 0;
    case WM_SETTEXT:
        d->caption = lparam ? reinterpret_cast<const char *>(lparam) : "";
        d->window->setWindowTitle(winqt_from_local(d->caption.c_str()));
        return TRUE;
    case WM_GETTEXT:
        return winqt_copy_text(d->caption, reinterpret_cast<char *>(lparam),
                               static_cast<int>(wparam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(d->caption.size());
    default: return dispatch(d, message, wparam, lparam);
    }
}

}  // namespace winqt_dialogs
