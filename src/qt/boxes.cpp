// The Qt layer's message box and open-file box: MessageBoxA over QMessageBox and
// GetOpenFileNameA over QFileDialog, which is the desktop's own file chooser where Qt's platform
// theme offers one and Qt's own box elsewhere.
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QWindow>

#include <cstring>
#include <unistd.h>

#include "qt/layer.h"
#include "qt/win32_styles.h"

namespace
{

QMessageBox::Icon icon_of(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Win32's filter list, "description\0pattern;pattern\0...\0\0", as Qt name filters. The
// patterns go in parentheses, which is where Qt looks for them.
QStringList name_filters(const char *list)
{
    QStringList filters;
    if (!list)
        return filters;
    while (*list) {
        const char *description = list;
        const char *patterns = description + std::strlen(description) + 1;
        if (!*patterns)
            break;
        QStringList globs;
        for (const QString &glob : winqt_from_local(patterns).split(QLatin1Char(';')))
            if (!glob.trimmed().isEmpty())
                globs << glob.trimmed();
        filters << winqt_from_local(description) + QStringLiteral(" (") +
                       globs.join(QLatin1Char(' ')) + QLatin1Char(')');
        list = patterns + std::strlen(patterns) + 1;
    }
    return filters;
}

// Win32's box makes the chosen file's folder the process's current one, so that what works on
// the file lands beside it and a relative name typed afterwards is resolved there; programs
// rely on it. A folder that cannot be entered (a name typed into a folder that does not exist)
// leaves the current folder as it was, as a failed chdir does.
void enter_folder_of(const std::string &chosen)
{
    const size_t slash = chosen.rfind('/');
    if (slash == std::string::npos)
        return;  // a bare name is in the current folder already
    const std::string folder = slash == 0 ? std::string("/") : chosen.substr(0, slash);
    if (chdir(folder.c_str()) != 0) {
        // Nothing to undo: a failed chdir leaves the current folder as it was.
    }
}

// A box that leaves the screen between two of its frames (winqt_hide_between_frames): its
// button repaints as it is clicked, just before the box goes. A click on a message box's button
// closes its window without done() and without a close event for the widget, and the window
// is destroyed as soon as its own close event has been handled: a filter on the window sees
// that event first, and takes the box off the screen between frames before it is destroyed.
template <class Box> class leaving_between_frames : public Box
{
public:
    using Box::Box;
    void done(int result) override
    {
        winqt_hide_between_frames(this);
        Box::done(result);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Show && this->windowHandle() && !watching_) {
            this->windowHandle()->installEventFilter(this);
            watching_ = true;
        }
        return Box::event(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && watched == this->windowHandle() && this->isVisible())
            winqt_hide_between_frames(this);
        return Box::eventFilter(watched, event);
    }

private:
    bool watching_ = false;
};

using message_box = leaving_between_frames<QMessageBox>;
using file_box = leaving_between_frames<QFileDialog>;

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (!winqt_ensure_application())
        return 0;
    QWidget *owner_window = winqt_window_of(owner);
    message_box box(icon_of(type), winqt_from_local(caption ? caption : "Error"),
                    winqt_from_local(text), QMessageBox::Ok, owner_window);
    box.setTextFormat(Qt::PlainText);  // a file name is never markup
    // The application stays left to right; Qt's own boxes follow the user's language.
    box.setLayoutDirection(winqt_language_direction());
    if (owner_window)
        box.setWindowModality(Qt::WindowModal);
    box.exec();
    return IDOK;
}

BOOL GetOpenFileNameA(OPENFILENAMEA *record)
{
    if (!record || !record->lpstrFile || record->nMaxFile == 0 || !winqt_ensure_application())
        return FALSE;
    // One path for every desktop: whether the box is the platform theme's native chooser (GTK's,
    // the desktop portal's, KDE's) or Qt's own is Qt's choice, not ours.
    file_box box(winqt_window_of(record->hwndOwner));
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setLayoutDirection(winqt_language_direction());  // as the message box
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // Unless the record asks for an existing file, any name the user types is taken.
    box.setFileMode(record->Flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
    // A record without a title gets "Open" in the user's language, Qt's own word for its box,
    // as Win32's box takes the system's. A native chooser has no default title of its own, so
    // the title is always set.
    box.setWindowTitle(record->lpstrTitle ? winqt_from_local(record->lpstrTitle)
                                          : QCoreApplication::translate("QFileDialog", "Open"));
    const QStringList filters = name_filters(record->lpstrFilter);
    if (!filters.isEmpty()) {
        box.setNameFilters(filters);
        const int index = record->nFilterIndex > 0 ? static_cast<int>(record->nFilterIndex) - 1 : 0;
        box.selectNameFilter(filters.value(index, filters.first()));
    }
    if (record->lpstrInitialDir && *record->lpstrInitialDir)
        box.setDirectory(winqt_from_local(record->lpstrInitialDir));
    // The proposed name is the text in the file buffer, within its size, shown whole in the
    // name field as Win32's box shows it; a name with a folder opens the box in that folder.
    const std::string proposed(record->lpstrFile, strnlen(record->lpstrFile, record->nMaxFile));
    if (!proposed.empty()) {
        const QString name = winqt_from_local(proposed.c_str());
        box.selectFile(name);
        if (QLineEdit *name_field = box.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name_field->setText(name);
    }

    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return FALSE;
    const std::string chosen = winqt_to_local(box.selectedFiles().first());
    if (chosen.empty() || chosen.size() + 1 > record->nMaxFile)
        return FALSE;  // the buffer keeps its text: nothing cut is ever handed back
    std::memcpy(record->lpstrFile, chosen.c_str(), chosen.size() + 1);
    const size_t slash = chosen.rfind('/');
    const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosen.rfind('.');
    record->nFileOffset = static_cast<WORD>(name_at);
    record->nFileExtension =
        static_cast<WORD>(dot != std::string::npos && dot >= name_at ? dot + 1 : chosen.size());
    enter_folder_of(chosen);
    return TRUE;
}
