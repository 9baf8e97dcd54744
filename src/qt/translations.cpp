// Qt's own texts in the user's language: the translations of Qt's base module (Debian's
// qt6-translations-l10n) for the locale the launcher runs in, as a Win32 program's common
// dialogs speak the language of Windows. The launcher's own texts are not Qt's and stay as the
// resource script has them.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "qt/layer.h"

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
}
