// The Win32 entry points of the dialog manager: the modal and modeless dialogs, their ending
// and destruction, the focus, and the calls on the controls of a dialog.
#include <QApplication>
#include <QEventLoop>

#include "qt/dialog_manager.h"

using namespace winqt_dialogs;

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
    winqt_hide_between_frames(d->window);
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
