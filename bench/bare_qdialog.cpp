// The Linux start-up floor: a bare Qt 6 QDialog with the launcher's controls of the same kinds,
// texts and places, taken from the tests' table of template 100, and no dialog manager of ours
// in between; Escape closes it.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "support/launcher_template.h"

namespace
{

enum kind { label, framed_label, sunken_label, check_box, radio_button, push_button, line_edit };

// The kind of widget that stands for a control of the template.
kind kind_of(const support::control_row &c)
{
    const unsigned long button_style = c.style & 0xF;
    if (c.class_ordinal == support::button_class)
        return button_style == support::check_box ? check_box
               : button_style == support::radio   ? radio_button
                                                  : push_button;
    if (c.class_ordinal == support::edit_class)
        return line_edit;
    if (c.style & support::border)
        return framed_label;
    return c.style & support::sunken ? sunken_label : label;
}

// A radio button that follows any other kind of control starts a new exclusive group.
QWidget *make_widget(kind what, bool new_group, const support::control_row &c, QDialog &dialog,
                     QButtonGroup *&radio_group)
{
    const QString text = QString::fromLatin1(c.text.c_str());
    switch (what) {
    case check_box: return new QCheckBox(text, &dialog);
    case radio_button: {
        // Radio buttons of one parent would all exclude one another; a button group per row
        // keeps the rows apart, as the launcher's groups are.
        if (new_group || !radio_group)
            radio_group = new QButtonGroup(&dialog);
        auto *radio = new QRadioButton(text, &dialog);
        radio_group->addButton(radio);
        return radio;
    }
    case push_button: {
        auto *button = new QPushButton(text, &dialog);
        button->setAutoDefault(false);
        return button;
    }
    case line_edit: return new QLineEdit(&dialog);
    case label:
    case framed_label:
    case sunken_label: {
        auto *shown = new QLabel(text, &dialog);
        if (what == framed_label)
            shown->setFrameStyle(QFrame::Box | QFrame::Plain);
        if (what == sunken_label)
            shown->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return shown;
    }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    const support::frame_row &frame = support::template_frame;
    dialog.setWindowTitle(QString::fromLatin1(frame.caption));
    QFont font = dialog.font();
    font.setPointSize(frame.point_size);
    dialog.setFont(font);

    // Dialog units to pixels by the font's average character width and height.
    const QFontMetrics metrics(font);
    const int base_x = (metrics.horizontalAdvance(QStringLiteral(
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                            26 +
                        1) /
                       2;
    const int base_y = metrics.height();
    auto px = [](int units, int base, int divisor) {
        return (units * base + divisor / 2) / divisor;
    };
    dialog.setFixedSize(px(frame.cx, base_x, 4), px(frame.cy, base_y, 8));
    dialog.move(px(frame.x, base_x, 4), px(frame.y, base_y, 8));

    QButtonGroup *radio_group = nullptr;
    kind previous = label;
    for (const support::control_row &c : support::template_controls) {
        const kind what = kind_of(c);
        make_widget(what, what == radio_button && previous != radio_button, c, dialog, radio_group)
            ->setGeometry(px(c.x, base_x, 4), px(c.y, base_y, 8), px(c.cx, base_x, 4),
                          px(c.cy, base_y, 8));
        previous = what;
    }
    // QDialog rejects on Escape by itself.
    dialog.exec();
    return 0;
}
