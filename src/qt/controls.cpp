// What each Win32 control class and style of a dialog template becomes in Qt: the widget, its
// look, and the Win32 behaviour that the dialog manager must give it.
#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <strings.h>

#include "qt/controls.h"
#include "qt/layer.h"
#include "qt/win32_styles.h"

namespace
{

// A radio button that a click (or Space) only ever checks, as Win32's automatic one, or leaves
// alone, as Win32's plain one: Qt's own toggle would first clear a checked button, and a screen
// reader would announce that.
class radio_button : public QRadioButton
{
public:
    radio_button(const QString &text, QWidget *parent, bool automatic)
        : QRadioButton(text, parent), automatic(automatic)
    {
    }

protected:
    void nextCheckState() override
    {
        if (automatic)
            setChecked(true);
    }

private:
    bool automatic;
};

// Sends what the program has drawn to the display server now. Qt's Wayland platform keeps its
// requests until the event loop tells that it is about to block, and then sends them; X11's
// sends a picture at once. The launcher is about to block indeed, in a command, outside the
// event loop: so it gives the same notice itself.
void flush_to_display()
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        emit dispatcher->aboutToBlock();
}

bool same_class(const winqt_dialog_control &t, int ordinal, const char *name)
{
    return t.class_ordinal == ordinal ||
           (t.class_ordinal == 0 && strcasecmp(t.class_name.c_str(), name) == 0);
}

}  // namespace

bool winqt_is_text_label(const winqt_dialog_control &c)
{
    const unsigned long type = c.style & SS_TYPEMASK;
    return same_class(c, STATIC_CLASS, "Static") &&
           (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) &&
           (c.style & WS_VISIBLE) && !c.text.empty();
}

QWidget *winqt_make_control(const winqt_dialog_control &t, QWidget *parent,
                            winqt_control_kind &kind, bool &automatic)
{
    const QString text = winqt_from_local(t.text.c_str());
    const unsigned long style = t.style;
    if (same_class(t, BUTTON_CLASS, "Button")) {
        const unsigned long type = style & BS_TYPEMASK;
        QAbstractButton *button = nullptr;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {  // never a default button
            auto *push = new QPushButton(text, parent);
            push->setAutoDefault(false);
            push->setDefault(false);
            button = push;
            kind = winqt_control_kind::push_button;
        } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                   type == BS_AUTO3STATE) {
            button = new QCheckBox(text, parent);
            kind = winqt_control_kind::check_box;
            automatic = type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE;
        } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            automatic = type == BS_AUTORADIOBUTTON;
            auto *radio = new radio_button(text, parent, automatic);
            radio->setAutoExclusive(false);  // exclusion goes by WS_GROUP groups, done here
            button = radio;
            kind = winqt_control_kind::radio_button;
        }
        if (button) {
            button->setFocusPolicy(Qt::StrongFocus);
            return button;
        }
    } else if (same_class(t, EDIT_CLASS, "Edit")) {
        auto *edit = new QLineEdit(text, parent);
        edit->setFrame(style & WS_BORDER);
        edit->setReadOnly(style & ES_READONLY);
        if (style & ES_PASSWORD)
            edit->setEchoMode(QLineEdit::Password);
        const unsigned long align = style & 3;
        edit->setAlignment((align == ES_CENTER  ? Qt::AlignHCenter
                            : align == ES_RIGHT ? Qt::AlignRight
                                                : Qt::AlignLeft) |
                           Qt::AlignVCenter);
        edit->setCursorPosition(0);
        edit->setFocusPolicy(Qt::StrongFocus);
        kind = winqt_control_kind::edit_field;
        return edit;
    } else if (same_class(t, STATIC_CLASS, "Static")) {
        const unsigned long type = style & SS_TYPEMASK;
        auto *label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE && type <= SS_RIGHT);
        label->setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                             : type == SS_RIGHT ? Qt::AlignRight
                                                : Qt::AlignLeft) |
                            Qt::AlignTop);
        if (style & (SS_SUNKEN | WS_BORDER)) {
            label->setFrameStyle(style & SS_SUNKEN ? QFrame::Panel | QFrame::Sunken
                                                   : QFrame::Box | QFrame::Plain);
            label->setLineWidth(1);
            // Qt indents a framed label's text by half an x from each aligned edge, which
            // pushes one line of text out of a frame as low as Win32's: indent from the left
            // only, by aligning to the left and the vertical centre.
            label->setIndent(2);
            label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        }
        label->setFocusPolicy(Qt::NoFocus);
        kind = winqt_control_kind::label;
        return label;
    }
    auto *unknown = new QWidget(parent);
    kind = winqt_control_kind::other;
    return unknown;
}

void winqt_show_label_now(QLabel *label)
{
    // Win32 paints a static control's new text at once, and the launcher sets its status
    // ("Running ... ") just before a command that holds up the whole program: without a paint
    // now, the status would reach the screen only after the command. So the label is painted at
    // once and the result sent to the display server, without running the event loop (which
    // would let the user's clicks in while the command runs).
    if (!label->isVisible())
        return;
    label->repaint();
    flush_to_display();
}
