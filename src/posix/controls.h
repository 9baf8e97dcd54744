// What the Linux layer's dialog manager makes of each control of a template (controls.cpp).
#ifndef PUX_POSIX_CONTROLS_H
#define PUX_POSIX_CONTROLS_H

#include "posix/resource_script.h"

class QWidget;

// The kinds of control that the dialog manager tells apart.
enum class posix_control_kind { label,
                                check_box,
                                radio_button,
                                push_button,
                                edit_field,
                                other };

// Makes the widget of one template control, with the look and behaviour of its Win32 class and
// style, as a child of parent. kind tells what it is; automatic, for a check box or a radio
// button, whether it checks itself when clicked (BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON).
QWidget *posix_make_control(const posix_dialog_control &t, QWidget *parent, posix_control_kind &kind, bool &automatic);

// Whether a template control is a label that shows text: the text types of the Static class,
// visible and not empty. The other static types draw icons, frames and rectangles.
bool posix_is_text_label(const posix_dialog_control &c);

#endif
