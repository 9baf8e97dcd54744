// The dialog manager's records: the handle registry that tells live dialogs and controls from
// stale handles and maps widgets to handles, and the dispatch of messages to dialog procedures.
#include <set>
#include <unordered_map>

#include "qt/dialog_manager.h"

namespace winqt_dialogs
{

namespace
{

// Live handles. A handle is the address of its record; the sets tell live ones from stale ones.
std::set<const void *> live_dialogs;
std::set<const void *> live_controls;
std::unordered_map<const QWidget *, HWND> handle_by_widget;

}  // namespace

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

void register_dialog(dialog_record *d)
{
    live_dialogs.insert(d);
    handle_by_widget[d->window] = handle_of(d);
    for (auto &c : d->controls) {
        live_controls.insert(c.get());
        handle_by_widget[c->widget] = handle_of(c.get());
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

}  // namespace winqt_dialogs

using namespace winqt_dialogs;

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
