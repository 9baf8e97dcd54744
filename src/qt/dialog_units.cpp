// The dialog manager's fonts and dialog units: the font that a template names, and the
// conversion of dialog units to pixels by that font.
#include <QFontDatabase>
#include <QFontMetrics>

#include <strings.h>

#include "qt/dialog_manager.h"

namespace winqt_dialogs
{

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

dialog_units::dialog_units(const QFont &font)
{
    QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    base_x = (width / 26 + 1) / 2;
    base_y = metrics.height();
}

}  // namespace winqt_dialogs
