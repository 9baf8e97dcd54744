// Qt's own texts in the user's language: the translations of Qt's base module (Debian's
// qt6-translations-l10n) for the locale the launcher runs in, as a Win32 program's common
// dialogs speak the language of Windows. The launcher's own texts are not Qt's and stay as the
// resource script has them.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "qt/layer.h"

namespace
{

Qt::LayoutDirection language_direction = Qt::LeftToRight;

}  // namespace

void winqt_load_qt_translations()
{
    static bool done = false;
    QCoreApplication *application = QCoreApplication::instance();
    if (done || !application)
        return;
    done = true;
    // QLocale() is the system locale (nothing sets another default); its languages are tried in
    // the user's order (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG). Where none has a catalogue,
    // as in the C locale, Qt keeps its English texts.
    auto *translator = new QTranslator(application);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // A translation of a right-to-left language turns the whole application right to left,
    // which would mirror the dialog: its check and radio indicators would go to the right of
    // their labels and "Select..." would read "...Select". A Win32 dialog without a mirroring
    // style keeps its template's layout in every language, so the application stays left to
    // right, and only Qt's own boxes take the language's direction (winqt_language_direction).
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft) {
        language_direction = Qt::RightToLeft;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
}

Qt::LayoutDirection winqt_language_direction()
{
    return language_direction;
}
