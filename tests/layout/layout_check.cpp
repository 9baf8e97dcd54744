// Measures the launcher's dialog as our layer lays it out on the running Qt platform, at whatever
// scale the environment sets (QT_SCALE_FACTOR, the X screen's Xft.dpi), and checks the layout:
//   - every control's text fits the part of the control where it is drawn;
//   - no two controls draw over each other, except by as much as their template rectangles
//     overlap (and one logical pixel of rounding where the template's rectangles touch);
//   - with --reference, every rectangle is FACTOR times the one measured at scale 1.
// Rectangles are in device pixels, so that layouts at different scales can be compared.
//
// Template 100 comes from the resource script that the tool carries: the program's in
// layout-check, tests/layout/cramped.rc in layout-check-cramped.
//
// Usage: layout-check [--write FILE] [--reference FILE FACTOR]
//   --write FILE      writes the measured rectangles, one control a line: ID X Y WIDTH HEIGHT
//   --reference FILE FACTOR  compares with rectangles written at scale 1
// Exits 0 when every check holds, 1 when one fails (each failure is listed), 2 on bad use.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "qt/layer.h"
#include "qt/resource_script.h"
#include "pux-gui.h"

namespace
{

int failures = 0;

void fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
void fail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::printf("FAIL: ");
    std::vprintf(format, args);
    std::printf("\n");
    va_end(args);
    ++failures;
}

struct measured_control {
    int id = 0;
    std::string text;
    QRect template_units;  // the template's rectangle, in dialog units
    QRectF box;  // the widget's rectangle in the dialog, device pixels
    QRectF drawn;  // the part that the control paints on: its text, indicator or frame
};

QRectF device(const QRect &logical, qreal ratio)
{
    return QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                  logical.height() * ratio);
}

// Where a button's text goes: the style's contents rectangle for its kind.
QRect button_text_area(QAbstractButton *button, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (auto *push = qobject_cast<QPushButton *>(button))
        option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    return button->style()->subElementRect(element, &option, button);
}

QRect button_indicator(QAbstractButton *button, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(element, &option, button);
}

// Checks that the text fits the area, and gives the rectangle that the text takes there.
QRect fit_text(const measured_control &c, QWidget *widget, const QString &text, const QRect &area,
               int alignment, const char *where)
{
    const QFontMetrics metrics(widget->font());
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    if (width > area.width() || height > area.height())
        fail("control %d \"%s\": its text needs %dx%d logical pixels, its %s holds %dx%d", c.id,
             c.text.c_str(), width, height, where, area.width(), area.height());
    return QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(alignment), QSize(width, height),
                               area);
}

void measure(measured_control &c, QWidget *widget, qreal ratio)
{
    const QPoint origin = widget->pos();
    QRect drawn;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const bool framed = label->frameShape() != QFrame::NoFrame;
        QRect area = label->contentsRect();
        const int indent = label->indent() >= 0 ? label->indent() : 0;
        area.adjust(indent + label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->text().isEmpty()) {
            drawn = framed ? label->rect() : QRect();
        } else if (label->wordWrap()) {
            // A wrapping label must hold all its lines at its width.
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                fail("control %d \"%s\": wrapped, its text needs %d logical pixels of height, it "
                     "has %d",
                     c.id, c.text.c_str(), needed, label->height());
            drawn = framed ? label->rect() : area;
        } else {
            const QRect text =
                fit_text(c, widget, label->text(), area, label->alignment(), "label");
            drawn = framed ? label->rect() : text;
        }
    } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        const QRect text =
            fit_text(c, widget, check->text(), button_text_area(check, QStyle::SE_CheckBoxContents),
                     Qt::AlignLeft | Qt::AlignVCenter, "text area");
        drawn = text | button_indicator(check, QStyle::SE_CheckBoxIndicator);
    } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        const QRect text = fit_text(c, widget, radio->text(),
                                    button_text_area(radio, QStyle::SE_RadioButtonContents),
                                    Qt::AlignLeft | Qt::AlignVCenter, "text area");
        drawn = text | button_indicator(radio, QStyle::SE_RadioButtonIndicator);
    } else if (auto *push = qobject_cast<QPushButton *>(widget)) {
        fit_text(c, widget, push->text(), button_text_area(push, QStyle::SE_PushButtonContents),
                 Qt::AlignCenter, "face");
        drawn = push->rect();
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // An edit field scrolls sideways; one line of text must fit its height inside the frame.
        const int frame =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                : 0;
        const int inside = edit->height() - 2 * frame;
        const int line = QFontMetrics(edit->font()).height();
        if (line > inside)
            fail("control %d (edit field): a line of text needs %d logical pixels, the field holds "
                 "%d",
                 c.id, line, inside);
        drawn = edit->rect();
    } else {
        drawn = widget->rect();
    }
    drawn &= widget->rect();  // what does not fit is cut at the control's edge
    c.box = device(widget->geometry(), ratio);
    c.drawn = drawn.isEmpty() ? QRectF() : device(drawn.translated(origin), ratio);
}

// How far two ranges [a, a+la) and [b, b+lb) overlap; negative is a gap, 0 is touching.
double overlap(double a, double la, double b, double lb)
{
    return std::min(a + la, b + lb) - std::max(a, b);
}

void check_overlaps(const std::vector<measured_control> &controls, qreal ratio, double unit_x,
                    double unit_y)
{
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const measured_control &a = controls[i], &b = controls[j];
            if (a.drawn.isEmpty() || b.drawn.isEmpty())
                continue;
            const QRectF both = a.drawn.intersected(b.drawn);
            if (both.width() <= 0 || both.height() <= 0)
                continue;
            const QRect &ta = a.template_units, &tb = b.template_units;
            const double units_x = overlap(ta.x(), ta.width(), tb.x(), tb.width());
            const double units_y = overlap(ta.y(), ta.height(), tb.y(), tb.height());
            if (units_x < 0 || units_y < 0) {
                fail("controls %d and %d draw over each other (%.0fx%.0f device pixels) though "
                     "their template "
                     "rectangles are apart",
                     a.id, b.id, both.width(), both.height());
                continue;
            }
            // As much as the template overlaps, plus one logical pixel of rounding in each axis.
            const double allowed_x = units_x * unit_x + ratio, allowed_y = units_y * unit_y + ratio;
            if (both.width() > allowed_x + 0.01 || both.height() > allowed_y + 0.01)
                fail("controls %d and %d draw over each other by %.0fx%.0f device pixels; their "
                     "template "
                     "rectangles overlap by %.0fx%.0f units",
                     a.id, b.id, both.width(), both.height(), units_x, units_y);
        }
}

bool write_rectangles(const char *path, const std::vector<measured_control> &controls,
                      const QRectF &frame)
{
    FILE *out = std::fopen(path, "w");
    if (!out)
        return false;
    std::fprintf(out, "0 %.2f %.2f %.2f %.2f\n", frame.x(), frame.y(), frame.width(),
                 frame.height());
    for (const measured_control &c : controls)
        std::fprintf(out, "%d %.2f %.2f %.2f %.2f\n", c.id, c.box.x(), c.box.y(), c.box.width(),
                     c.box.height());
    return std::fclose(out) == 0;
}

// Each edge must be FACTOR times the edge at scale 1, within a rounding slack that grows with the
// factor (each coordinate is rounded to whole logical pixels at both scales) and at most 1% of
// the dialog's size (the font's metrics may round a little differently at another resolution).
void compare_with_reference(const char *path, double factor,
                            const std::vector<measured_control> &controls, const QRectF &frame)
{
    FILE *in = std::fopen(path, "r");
    if (!in) {
        fail("cannot read the reference %s", path);
        return;
    }
    std::map<int, QRectF> reference;
    int id;
    double x, y, w, h;
    while (std::fscanf(in, "%d %lf %lf %lf %lf", &id, &x, &y, &w, &h) == 5)
        reference[id] = QRectF(x, y, w, h);
    std::fclose(in);
    const QRectF frame_1 = reference[0];
    const double slack_x = std::max(2.0 * factor, 0.01 * frame_1.width() * factor);
    const double slack_y = std::max(2.0 * factor, 0.01 * frame_1.height() * factor);
    std::vector<std::pair<int, QRectF>> now = {{0, frame}};
    for (const measured_control &c : controls)
        now.push_back({c.id, c.box});
    for (const auto &[control, box] : now) {
        auto found = reference.find(control);
        if (found == reference.end()) {
            fail("control %d is not in the reference", control);
            continue;
        }
        const QRectF &r = found->second;
        const double edges[4][2] = {{box.left(), r.left() * factor},
                                    {box.right(), r.right() * factor},
                                    {box.top(), r.top() * factor},
                                    {box.bottom(), r.bottom() * factor}};
        for (int e = 0; e < 4; ++e)
            if (std::fabs(edges[e][0] - edges[e][1]) > (e < 2 ? slack_x : slack_y)) {
                fail("%s %d: at factor %.2f it spans %.0f,%.0f %.0fx%.0f device pixels, expected "
                     "%.0f,%.0f %.0fx%.0f",
                     control ? "control" : "dialog", control, factor, box.x(), box.y(), box.width(),
                     box.height(), r.x() * factor, r.y() * factor, r.width() * factor,
                     r.height() * factor);
                break;
            }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const char *write_path = nullptr, *reference_path = nullptr;
    double factor = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--write") && i + 1 < argc) {
            write_path = argv[++i];
        } else if (!std::strcmp(argv[i], "--reference") && i + 2 < argc) {
            reference_path = argv[++i];
            factor = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: layout-check [--write FILE] [--reference FILE FACTOR]\n");
            return 2;
        }
    }
    int qt_argc = 1;
    char *qt_argv[] = {argv[0], nullptr};
    QApplication application(qt_argc, qt_argv);

    winqt_dialog_template t;
    if (!winqt_read_dialog_template(winqt_resource_script, IDD_LAUNCHER, t)) {
        std::fprintf(stderr, "layout-check: template 100 cannot be read\n");
        return 1;
    }
    // The launcher's own procedure fills the controls as the program shows them.
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LAUNCHER),
                                     nullptr, PuxDlgProc, 0);
    QWidget *window = winqt_widget_of(dialog);
    if (!window) {
        std::fprintf(stderr, "layout-check: template 100 could not be created\n");
        return 1;
    }
    QCoreApplication::processEvents();
    const qreal ratio = window->devicePixelRatioF();
    std::printf("platform %s, device pixel ratio %.2f, logical dpi %d, font %s %.1f pt, dialog "
                "%dx%d logical pixels\n",
                qPrintable(QGuiApplication::platformName()), ratio, window->logicalDpiY(),
                qPrintable(window->font().family()), window->font().pointSizeF(), window->width(),
                window->height());

    std::vector<measured_control> controls;
    for (const winqt_dialog_control &ct : t.controls) {
        measured_control c;
        c.id = ct.id;
        c.text = ct.text;
        c.template_units = QRect(ct.x, ct.y, ct.cx, ct.cy);
        QWidget *widget = winqt_widget_of(GetDlgItem(dialog, ct.id));
        if (!widget) {
            fail("control %d is missing", ct.id);
            continue;
        }
        measure(c, widget, ratio);
        controls.push_back(c);
    }
    // Device pixels per dialog unit, from the frame: the template's size against the window's.
    const double unit_x = window->width() * ratio / t.cx, unit_y = window->height() * ratio / t.cy;
    check_overlaps(controls, ratio, unit_x, unit_y);

    const QRectF frame(0, 0, window->width() * ratio, window->height() * ratio);
    if (write_path && !write_rectangles(write_path, controls, frame)) {
        std::fprintf(stderr, "layout-check: cannot write %s\n", write_path);
        return 1;
    }
    if (reference_path)
        compare_with_reference(reference_path, factor, controls, frame);
    DestroyWindow(dialog);
    std::printf("%zu controls measured, %d failure(s)\n", controls.size(), failures);
    return failures ? 1 : 0;
}
