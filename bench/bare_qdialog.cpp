// The Linux start-up floor: a bare Qt 6 QDialog with the launcher's 40 controls of the same
// kinds, texts and places, no dialog manager of ours in between; Escape closes it.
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

namespace
{

enum kind { label, framed_label, sunken_label, check_box, radio_button, push_button, line_edit };

struct control {
    kind what;
    const char *text;
    int x, y, cx, cy;  // dialog units, as in the launcher's template
    bool new_group;  // radio buttons: a new exclusive group starts here
};

// The launcher's dialog, control for control, in its creation order.
const control controls[] = {
    {label, "Common Rendering Preferences:", 9, 9, 124, 9, false},
    {check_box, "use italic font for equations", 17, 19, 101, 10, false},
    {check_box, "built-up items in textstyle equations", 129, 19, 125, 10, false},
    {label, "Equation style:", 17, 30, 49, 11, false},
    {label, "HTML style and coding:", 11, 51, 222, 8, false},
    {label, "Headers:", 20, 65, 30, 9, false},
    {radio_button, "Default", 54, 64, 41, 10, true},
    {radio_button, "No title", 101, 64, 44, 10, false},
    {radio_button, "title+head/body", 151, 64, 63, 10, false},
    {radio_button, "XHTML", 219, 64, 39, 10, false},
    {label, "Encoding:", 20, 76, 34, 9, false},
    {radio_button, "Latin-1", 61, 76, 41, 10, true},
    {radio_button, "Unicode Private", 103, 76, 68, 10, false},
    {radio_button, "Unicode 3.2", 171, 76, 63, 10, false},
    {label, "Title:", 20, 87, 34, 9, false},
    {radio_button, "Raw Tex", 61, 87, 41, 10, true},
    {radio_button, "expand macros", 104, 87, 68, 10, false},
    {radio_button, "expand equations", 170, 87, 73, 10, false},
    {label, "Figures:", 11, 108, 30, 12, false},
    {radio_button, "Link", 41, 108, 34, 10, true},
    {radio_button, "Convert/Link", 82, 108, 57, 10, false},
    {radio_button, "Convert/Inline", 139, 108, 63, 10, false},
    {radio_button, "Inline icon", 203, 108, 48, 10, false},
    {label, "HTML Pages:", 11, 126, 45, 10, false},
    {check_box, "Splittable HTML file", 62, 126, 74, 10, false},
    {check_box, "Split it here", 140, 126, 72, 10, false},
    {label, "TeX File:", 11, 145, 29, 10, false},
    {push_button, "Select...", 220, 143, 40, 14, false},
    {label, "Additional switches:", 21, 163, 67, 12, false},
    {line_edit, "", 85, 161, 140, 12, false},
    {line_edit, "", 40, 144, 180, 12, false},
    {push_button, "Defaults", 38, 217, 40, 14, false},
    {label, "Command Line:", 18, 187, 60, 10, false},
    {framed_label, "pux", 17, 198, 242, 12, false},
    {push_button, "Run", 209, 185, 40, 14, false},
    {radio_button, "compress vertically", 65, 30, 73, 10, true},
    {radio_button, "inline overaccents", 143, 30, 74, 10, false},
    {radio_button, "both", 219, 30, 39, 10, false},
    {push_button, "Quit", 195, 217, 40, 14, false},
    {sunken_label, "", 97, 220, 84, 9, false},
};

QWidget *make_widget(const control &c, QDialog &dialog, QButtonGroup *&radio_group)
{
    const QString text = QString::fromLatin1(c.text);
    switch (c.what) {
    case check_box: return new QCheckBox(text, &dialog);
    case radio_button: {
        // Radio buttons of one parent would all exclude one another; a button group per row
        // keeps the rows apart, as the launcher's groups are.
        if (c.new_group || !radio_group)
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
        if (c.what == framed_label)
            shown->setFrameStyle(QFrame::Box | QFrame::Plain);
        if (c.what == sunken_label)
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
    dialog.setWindowTitle(QStringLiteral("PuX launcher"));
    QFont font = dialog.font();
    font.setPointSize(8);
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
    dialog.setFixedSize(px(271, base_x, 4), px(241, base_y, 8));
    dialog.move(px(47, base_x, 4), px(6, base_y, 8));

    QButtonGroup *radio_group = nullptr;
    for (const control &c : controls)
        make_widget(c, dialog, radio_group)
            ->setGeometry(px(c.x, base_x, 4), px(c.y, base_y, 8), px(c.cx, base_x, 4),
                          px(c.cy, base_y, 8));
    // QDialog rejects on Escape by itself.
    dialog.exec();
    return 0;
}
