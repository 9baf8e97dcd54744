// The Qt layer's dialog manager: Win32 dialogs built from the embedded resource templates out
// of Qt widgets, with Win32's keyboard interface, groups, notifications and modal loop.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "qt/controls.h"
#include "qt/layer.h"
#include "qt/resource_script.h"
#include "qt/win32_styles.h"

namespace
{

using control_kind = winqt_control_kind;

struct dialog_record;

struct control_record {
    dialog_record *dialog = nullptr;
    int id = 0;
    control_kind kind = control_kind::other;
    bool automatic = false;  // BS_AUTOCHECKBOX / BS_AUTORADIOBUTTON: the button checks itself
    unsigned long style = 0;  // current style: radio buttons' WS_TABSTOP moves at run time
    QWidget *widget = nullptr;
    std::string text;  // window text, byte for byte as code last set it
    QString text_as_shown;  // what an edit field showed for that text when it was set
    control_record *named_field = nullptr;  // a label: the edit field that takes its text as name
};

class dialog_window;

struct dialog_record {
    dialog_window *window = nullptr;
    QWidget *widget = nullptr;  // the same window, as a plain widget
    DLGPROC proc = nullptr;
    std::vector<std::unique_ptr<control_record>> controls;
    std::string caption;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    QEventLoop *loop = nullptr;
    int dispatching = 0;  // calls into the procedure under way, plus the modal loop's own hold
    bool destroyed = false;
    int code_updates = 0;  // nonzero while the layer changes a control on behalf of code
};

// Live handles. A handle is the address of its record; the sets tell live ones from stale ones.
std::set<const void *> live_dialogs;
std::set<const void *> live_controls;
std::unordered_map<const QWidget *, HWND> handle_by_widget;

HWND handle_of(dialog_record *d)
{
    return reinterpret_cast<HWND>(d);
}
HWND handle_of(control_record *c)
{
    return reinterpret_cast<HWND>(c);
}

dialog_record *dialog_from(HWND window)
{
    return live_dialogs.count(window) ? reinterpret_cast<dialog_record *>(window) : nullptr;
}

control_record *control_from(HWND window)
{
    return live_controls.count(window) ? reinterpret_cast<control_record *>(window) : nullptr;
}

control_record *find_control(dialog_record *d, int id)
{
    if (!d)
        return nullptr;
    for (auto &c : d->controls)
        if (c->id == id)
            return c.get();
    return nullptr;
}

control_record *control_of_widget(const QWidget *widget)
{
    auto found = handle_by_widget.find(widget);
    return found == handle_by_widget.end() ? nullptr : control_from(found->second);
}

// Calls the dialog procedure. The record stays alive through the call even when the procedure
// destroys its dialog, because the window is then deleted later, from the event loop.
INT_PTR dispatch(dialog_record *d, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!d->proc || d->destroyed)
        return 0;
    ++d->dispatching;
    const INT_PTR result = d->proc(handle_of(d), message, wparam, lparam);
    --d->dispatching;
    return result;
}

void notify(control_record *c, int code)
{
    dispatch(c->dialog, WM_COMMAND, MAKEWPARAM(c->id, code),
             reinterpret_cast<LPARAM>(handle_of(c)));
}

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
// would; any other control just takes the focus.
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

void close_request(dialog_record *d)
{
    // Without a procedure of its own for WM_CLOSE, the dialog turns a close request into Cancel.
    if (!dispatch(d, WM_CLOSE, 0, 0) && !d->destroyed)
        dispatch(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The top-level window of a dialog. It is also the event filter of its controls, where the
// dialog's keyboard interface lives, and it owns the dialog's record.
class dialog_window : public QWidget
{
public:
    explicit dialog_window(QWidget *owner)
        : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
          record(new dialog_record)
    {
        record->window = this;
        record->widget = this;
        setProperty(winqt_dialog_window_property, true);  // before any control, for screen readers
    }

    ~dialog_window() override
    {
        record->destroyed = true;
        for (auto &c : record->controls) {
            c->widget->removeEventFilter(this);
            QObject::disconnect(c->widget, nullptr, this, nullptr);
        }
    }

    std::unique_ptr<dialog_record> record;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        if (!record->destroyed)
            close_request(record.get());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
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

private:
    bool key_pressed(control_record *c, QKeyEvent *key)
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
        case Qt::Key_Escape:
            dispatch(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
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
};

// "Helv" and the other old dialog faces stand for the desktop's sans-serif font.
QFont dialog_font(const winqt_dialog_template &t)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const char *sans_faces[] = {"Helv", "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                                "System"};
    bool sans = t.font.empty();
    for (const char *face : sans_faces)
        sans = sans || strcasecmp(t.font.c_str(), face) == 0;
    if (!sans) {
        font = QFont(winqt_from_local(t.font.c_str()));
        font.setStyleHint(QFont::SansSerif);
    }
    if (t.point_size > 0)
        font.setPointSize(t.point_size);
    return font;
}

// Dialog units to pixels from the font's average character width and height, as Win32 does.
struct dialog_units {
    int base_x, base_y;

    explicit dialog_units(const QFont &font)
    {
        QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        base_x = (width / 26 + 1) / 2;
        base_y = metrics.height();
    }
    static int scale(int value, int base, int divisor)
    {
        const long product = static_cast<long>(value) * base;
        return static_cast<int>(product >= 0 ? (product + divisor / 2) / divisor
                                             : -((-product + divisor / 2) / divisor));
    }
    int x(int units) const { return scale(units, base_x, 4); }
    int y(int units) const { return scale(units, base_y, 8); }
};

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

void unregister(dialog_record *d)
{
    live_dialogs.erase(d);
    handle_by_widget.erase(d->window);
    for (auto &c : d->controls) {
        live_controls.erase(c.get());
        handle_by_widget.erase(c->widget);
    }
}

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
    window->hide();
    if (d->dispatching)
        window->deleteLater();
    else
        delete window;
}

dialog_record *create_dialog(LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init, bool modal)
{
    if (!winqt_ensure_application())
        return nullptr;
    const UINT_PTR name = reinterpret_cast<UINT_PTR>(tmpl);
    if (name == 0 || name > 0xffff)
        return nullptr;  // templates are named by integer IDs only
    winqt_dialog_template t;
    if (!winqt_parse_dialog(winqt_resource_script_text(), static_cast<int>(name), t))
        return nullptr;

    auto *window = new dialog_window(winqt_window_of(owner));
    dialog_record *d = window->record.get();
    d->proc = proc;
    d->modal = modal;
    d->caption = t.caption;
    const QFont font = dialog_font(t);
    window->setFont(font);
    const dialog_units units(font);
    window->setWindowTitle(winqt_from_local(t.caption.c_str()));
    window->setFixedSize(units.x(t.cx), units.y(t.cy));
    window->move(units.x(t.x), units.y(t.y));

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
    // A screen reader names each edit field after the label at its left on its row.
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
    // Win32 stacks a dialog's controls with the first of the template on top; where two
    // touch, the earlier one is drawn over the later one.
    for (size_t i = d->controls.size(); i-- > 0;)
        d->controls[i]->widget->raise();
    live_dialogs.insert(d);
    handle_by_widget[window] = handle_of(d);
    for (auto &c : d->controls) {
        live_controls.insert(c.get());
        handle_by_widget[c->widget] = handle_of(c.get());
        connect_control(window, c.get());
    }

    control_record *first_tab_stop = nullptr;
    for (auto &c : d->controls)
        if (!first_tab_stop && (c->style & WS_TABSTOP) && can_take_focus(c.get()))
            first_tab_stop = c.get();
    ++d->dispatching;  // keeps the window while WM_INITDIALOG runs
    const INT_PTR wants_focus = dispatch(
        d, WM_INITDIALOG,
        reinterpret_cast<WPARAM>(first_tab_stop ? handle_of(first_tab_stop) : nullptr), init);
    --d->dispatching;
    if (d->destroyed) {
        if (!d->dispatching)
            delete window;
        return nullptr;
    }
    if (wants_focus) {
        // The procedure may have moved tab stops: the first one counts as it stands now.
        for (auto &c : d->controls)
            if ((c->style & WS_TABSTOP) && can_take_focus(c.get())) {
                c->widget->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    if ((modal || (t.style & WS_VISIBLE)) && !d->ended) {
        window->show();
        window->activateWindow();
    }
    return d;
}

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
        winqt_show_label_now(label);  // painted now, as Win32's static is: a status is seen at once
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

}  // namespace

// Shared helpers of the layer.

QWidget *winqt_widget_of(HWND window)
{
    if (dialog_record *d = dialog_from(window))
        return d->window;
    if (control_record *c = control_from(window))
        return c->widget;
    return nullptr;
}

HWND winqt_handle_of(const QWidget *widget)
{
    auto found = handle_by_widget.find(widget);
    return found == handle_by_widget.end() ? nullptr : found->second;
}

std::vector<QWidget *> winqt_dialog_controls(const QWidget *window)
{
    std::vector<QWidget *> widgets;
    dialog_record *d = dialog_from(winqt_handle_of(window));
    if (d && d->window == window)
        for (auto &c : d->controls)
            widgets.push_back(c->widget);
    return widgets;
}

QWidget *winqt_window_of(HWND window)
{
    QWidget *widget = winqt_widget_of(window);
    return widget ? widget->window() : nullptr;
}

// The Win32 dialog-manager calls.

HMODULE GetModuleHandleA(LPCSTR)
{
    // One module holds everything; its handle only has to be a non-null token.
    static char module_token;
    return reinterpret_cast<HMODULE>(&module_token);
}

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init)
{
    dialog_record *d = create_dialog(tmpl, owner, proc, init, true);
    if (!d)
        return -1;
    QWidget *owner_window = winqt_window_of(owner);
    if (owner_window)
        owner_window->setEnabled(false);  // a modal dialog disables its owner while it runs
    ++d->dispatching;
    if (!d->ended && !d->destroyed) {
        QEventLoop loop;
        d->loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        d->loop = nullptr;
    }
    const INT_PTR result = d->result;
    --d->dispatching;
    if (owner_window && winqt_handle_of(owner_window))
        owner_window->setEnabled(true);
    if (d->destroyed)
        delete d->window;  // nothing of it is on the stack any more
    else
        destroy_dialog(d);
    return result;
}

HWND CreateDialogParamA(HINSTANCE, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init)
{
    dialog_record *d = create_dialog(tmpl, owner, proc, init, false);
    return d ? handle_of(d) : nullptr;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    dialog_record *d = dialog_from(dialog);
    if (!d)
        return FALSE;
    d->ended = true;
    d->result = result;
    d->window->hide();
    // The modal loop notices once control is back in it, so after the procedure has returned.
    if (d->loop)
        d->loop->exit(0);
    return TRUE;
}

BOOL DestroyWindow(HWND window)
{
    dialog_record *d = dialog_from(window);
    if (!d)
        return FALSE;  // controls live and die with their dialog
    destroy_dialog(d);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    control_record *c = find_control(dialog_from(dialog), id);
    return c ? handle_of(c) : nullptr;
}

int GetDlgCtrlID(HWND window)
{
    control_record *c = control_from(window);
    return c ? c->id : 0;
}

HWND GetFocus(void)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus && QApplication::activeWindow())
        focus = QApplication::activeWindow()->focusWidget();
    return winqt_handle_of(focus);
}

HWND SetFocus(HWND window)
{
    HWND previous = GetFocus();
    if (control_record *c = control_from(window)) {
        if (!c->widget->isEnabled())
            return nullptr;
        focus_control(c, Qt::OtherFocusReason);
    } else if (dialog_record *d = dialog_from(window)) {
        d->window->activateWindow();
        if (!d->window->focusWidget())
            move_to_tab_stop(d, true);
    } else if (!window) {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
    } else {
        return nullptr;
    }
    return previous;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    control_record *c = find_control(dialog_from(dialog), id);
    if (!c) {
        if (text && size > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(
        control_message(c, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    control_record *c = find_control(dialog_from(dialog), id);
    if (!c)
        return FALSE;
    set_window_text(c, text);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    control_record *c = find_control(dialog_from(dialog), id);
    return c ? static_cast<UINT>(control_message(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    control_record *c = find_control(dialog_from(dialog), id);
    if (!c)
        return FALSE;
    set_check(c, check == BST_CHECKED);
    return TRUE;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    dialog_record *d = dialog_from(dialog);
    if (!d)
        return FALSE;
    for (auto &c : d->controls)
        if (c->id >= first && c->id <= last)
            set_check(c.get(), c->id == check);
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    control_record *c = find_control(dialog_from(dialog), id);
    return c ? control_message(c, message, wparam, lparam) : 0;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (control_record *c = control_from(window))
        return control_message(c, message, wparam, lparam);
    if (dialog_record *d = dialog_from(window))
        return dialog_message(d, message, wparam, lparam);
    return 0;
}
