// Creating and destroying dialogs: a dialog built from its template in the program's resource
// script, its controls laid out in dialog units, and WM_INITDIALOG before it shows.
#include <QEventLoop>
#include <QLabel>

#include "qt/dialog_manager.h"
#include "qt/resource_script.h"
#include "qt/win32_styles.h"

namespace winqt_dialogs
{

// Destroys a dialog: its handles die at once; the window goes now, or from the event loop when
// the procedure is still running inside one of its handlers.
void destroy_dialog(dialog_record *d)
{
    if (d->destroyed)
        return;
    d->destroyed = true;
    unregister(d);
    if (d->loop)
        d->loop->exit(0);
    dialog_window *window = d->window;
    winqt_hide_between_frames(window);
    if (d->dispatching)
        window->deleteLater();
    else
        delete window;
}

namespace
{

// Reads the template that tmpl names from the program's resource script. Templates are named by
// integer IDs only.
bool read_template(LPCSTR tmpl, winqt_dialog_template &t)
{
    const UINT_PTR name = reinterpret_cast<UINT_PTR>(tmpl);
    if (name == 0 || name > 0xffff)
        return false;
    return winqt_read_dialog_template(winqt_resource_script, static_cast<int>(name), t);
}

// The dialog's window, with its font, caption, size and place from the template.
dialog_window *make_window(const winqt_dialog_template &t, const QFont &font,
                           const dialog_units &units, HWND owner, DLGPROC proc, bool modal)
{
    auto *window = new dialog_window(winqt_window_of(owner));
    dialog_record *d = window->record.get();
    d->proc = proc;
    d->modal = modal;
    d->caption = t.caption;
    window->setFont(font);
    window->setWindowTitle(winqt_from_local(t.caption.c_str()));
    window->setFixedSize(units.x(t.cx), units.y(t.cy));
    window->move(units.x(t.x), units.y(t.y));
    return window;
}

// Makes each control of the template in template order, laid out in the dialog's units.
void make_controls(dialog_window *window, const winqt_dialog_template &t, const dialog_units &units)
{
    dialog_record *d = window->record.get();
    for (const winqt_dialog_control &ct : t.controls) {
        auto c = std::make_unique<control_record>();
        c->dialog = d;
        c->id = ct.id;
        c->style = ct.style;
        c->widget = winqt_make_control(ct, window, c->kind, c->automatic);
        if (c->kind != control_kind::edit_field && c->kind != control_kind::other)
            c->text = ct.text;  // an edit field's text is read from the widget
        c->widget->setGeometry(units.x(ct.x), units.y(ct.y), units.x(ct.cx), units.y(ct.cy));
        c->widget->setEnabled(!(ct.style & WS_DISABLED));
        c->widget->setVisible(ct.style & WS_VISIBLE);
        d->controls.push_back(std::move(c));
    }
}

// A screen reader names each edit field after the label at its left on its row.
void name_fields_after_labels(dialog_record *d, const winqt_dialog_template &t)
{
    for (size_t i = 0; i < d->controls.size(); ++i) {
        if (d->controls[i]->kind != control_kind::edit_field)
            continue;
        const int label = winqt_naming_label(t.controls, i);
        if (label >= 0) {
            control_record *l = d->controls[static_cast<size_t>(label)].get();
            l->named_field = d->controls[i].get();
            d->controls[i]->widget->setAccessibleName(static_cast<QLabel *>(l->widget)->text());
        }
    }
}

// Win32 stacks a dialog's controls with the first of the template on top; where two touch, the
// earlier one is drawn over the later one.
void stack_controls(dialog_record *d)
{
    for (size_t i = d->controls.size(); i-- > 0;)
        d->controls[i]->widget->raise();
}

// The first control, in template order, that has WS_TABSTOP as it stands now and can take the
// focus; none when there is no such control.
control_record *first_tab_stop(dialog_record *d)
{
    for (auto &c : d->controls)
        if ((c->style & WS_TABSTOP) && can_take_focus(c.get()))
            return c.get();
    return nullptr;
}

// Sends WM_INITDIALOG with the first tab stop, keeping the window while the procedure runs.
// Returns the procedure's answer: nonzero when it wants the focus on the first tab stop.
INT_PTR send_init_dialog(dialog_record *d, LPARAM init)
{
    control_record *first = first_tab_stop(d);
    ++d->dispatching;
    const INT_PTR wants_focus = dispatch(
        d, WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? handle_of(first) : nullptr), init);
    --d->dispatching;
    return wants_focus;
}

}  // namespace

dialog_record *create_dialog(LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init, bool modal)
{
    if (!winqt_ensure_application())
        return nullptr;
    winqt_dialog_template t;
    if (!read_template(tmpl, t))
        return nullptr;

    const QFont font = dialog_font(t);
    const dialog_units units(font);
    dialog_window *window = make_window(t, font, units, owner, proc, modal);
    dialog_record *d = window->record.get();
    make_controls(window, t, units);
    name_fields_after_labels(d, t);
    stack_controls(d);
    register_dialog(d);
    for (auto &c : d->controls)
        connect_control(window, c.get());

    const INT_PTR wants_focus = send_init_dialog(d, init);
    if (d->destroyed) {
        if (!d->dispatching)
            delete window;
        return nullptr;
    }
    // The procedure may have moved tab stops: the first one counts as it stands now.
    control_record *first = wants_focus ? first_tab_stop(d) : nullptr;
    if (first)
        first->widget->setFocus(Qt::TabFocusReason);
    if ((modal || (t.style & WS_VISIBLE)) && !d->ended) {
        window->show();
        window->activateWindow();
    }
    return d;
}

}  // namespace winqt_dialogs
