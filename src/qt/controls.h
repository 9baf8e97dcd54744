// What the Qt layer's dialog manager makes of each control of a template (controls.cpp).
#ifndef PUX_QT_CONTROLS_H
#define PUX_QT_CONTROLS_H

#include "qt/resource_script.h"

class QLabel;
class QWidget;

// The kinds of control that the dialog manager tells apart.
enum class winqt_control_kind { label, check_box, radio_button, push_button, edit_field, other };

// Makes the widget of one template control, with the look and behaviour of its Win32 class and
// style, as a child of parent. kind tells what it is; automatic, for a check box or a radio
// button, whether it checks itself when clicked (BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON).
QWidget *winqt_make_control(const winqt_dialog_control &t, QWidget *parent,
                            winqt_control_kind &kind, bool &automatic);

// Whether a template control is a label that shows text: the text types of the Static class,
// visible and not empty. The other static types draw icons, frames and rectangles.
bool winqt_is_text_label(const winqt_dialog_control &c);

// Paints a label whose text code has just set, and sends it to the display at once, so that a
// status shown before a long command is seen while it runs.
void winqt_show_label_now(QLabel *label);

#endif
