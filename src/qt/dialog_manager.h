// Internal header of the Qt layer's dialog manager: the records of dialogs and controls, and
// what the manager's files (records, keyboard, window, units, creation, texts, entry points)
// call of one another.
#ifndef PUX_QT_DIALOG_MANAGER_H
#define PUX_QT_DIALOG_MANAGER_H

#include <QFont>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "qt/controls.h"
#include "qt/layer.h"

class QCloseEvent;
class QEventLoop;
class QKeyEvent;

namespace winqt_dialogs
{

using control_kind = winqt_control_kind;

struct dialog_record;
class dialog_window;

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

// Records, handles and dispatch (dialog_records.cpp).

HWND handle_of(dialog_record *d);
HWND handle_of(control_record *c);
dialog_record *dialog_from(HWND window);
control_record *control_from(HWND window);
control_record *find_control(dialog_record *d, int id);
control_record *control_of_widget(const QWidget *widget);
// Makes the handles of a dialog and of its controls live, and their widgets known.
void register_dialog(dialog_record *d);
void unregister(dialog_record *d);
INT_PTR dispatch(dialog_record *d, UINT message, WPARAM wparam, LPARAM lparam);
void notify(control_record *c, int code);

// The keyboard interface: focus, checks, groups, Tab and arrows (dialog_keyboard.cpp).

bool can_take_focus(const control_record *c);
control_record *focused_control(dialog_record *d);
void focus_control(control_record *c, Qt::FocusReason reason);
void set_check(control_record *c, bool checked);
void button_clicked(control_record *c);
void radio_button_focused(control_record *c, Qt::FocusReason reason);
void move_to_tab_stop(dialog_record *d, bool forward);
void move_in_group(dialog_record *d, control_record *from, bool forward);

// The window of a dialog and its event filter (dialog_window.cpp).

void close_request(dialog_record *d);

// The top-level window of a dialog. It is also the event filter of its controls, where the
// dialog's keyboard interface lives, and it owns the dialog's record.
class dialog_window : public QWidget
{
public:
    explicit dialog_window(QWidget *owner);
    ~dialog_window() override;

    std::unique_ptr<dialog_record> record;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool key_pressed(control_record *c, QKeyEvent *key);
};

// Makes the window the filter of a control's events and connects the control's signals.
void connect_control(dialog_window *window, control_record *c);

// Fonts and dialog units (dialog_units.cpp).

QFont dialog_font(const winqt_dialog_template &t);

// Dialog units to pixels from the font's average character width and height, as Win32 does.
struct dialog_units {
    int base_x, base_y;

    explicit dialog_units(const QFont &font);
    static int scale(int value, int base, int divisor)
    {
        const long product = static_cast<long>(value) * base;
        return static_cast<int>(product >= 0 ? (product + divisor / 2) / divisor
                                             : -((-product + divisor / 2) / divisor));
    }
    int x(int units) const { return scale(units, base_x, 4); }
    int y(int units) const { return scale(units, base_y, 8); }
};

// Creating and destroying dialogs (dialog_creation.cpp).

dialog_record *create_dialog(LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init, bool modal);
void destroy_dialog(dialog_record *d);

// Control texts and messages (control_messages.cpp).

std::string window_text(control_record *c);
void set_window_text(control_record *c, const char *text);
LRESULT control_message(control_record *c, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT dialog_message(dialog_record *d, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace winqt_dialogs

#endif
