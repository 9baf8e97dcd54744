// Internal header of the Qt layer: what its dialog manager, its boxes and the test support
// share about windows, handles and texts. The launcher itself sees only win32.h.
#ifndef PUX_QT_LAYER_H
#define PUX_QT_LAYER_H

#include <string>
#include <vector>

#include <QString>

#include "qt/resource_script.h"
#include "qt/win32_for_tests.h"

class QLabel;
class QWidget;

// Makes sure a QApplication exists (application.cpp), creating one with the program's name
// only; false when none can be had (a plain QCoreApplication is already running).
bool winqt_ensure_application();

// Loads Qt's own translations (those of its base module: the file box, the edit fields' menus)
// for the user's locale, once the QApplication exists (translations.cpp); later calls do nothing.
void winqt_load_qt_translations();
// The direction of the user's language, as Qt's translations tell it: Qt's own boxes take it,
// while the application and the dialog stay left to right.
Qt::LayoutDirection winqt_language_direction();

// The Qt widget behind a dialog or control handle, null for anything that is not a live window
// of ours. For a dialog it is its top-level window.
QWidget *winqt_widget_of(HWND window);

// The handle of a widget that is one of our dialogs or controls, null otherwise.
HWND winqt_handle_of(const QWidget *widget);

// The top-level widget that a window handle belongs to, for use as an owner or parent.
QWidget *winqt_window_of(HWND window);

// Texts cross between the launcher's 8-bit strings and Qt by the locale's codec (codepage.cpp).
QString winqt_from_local(const char *text);
std::string winqt_to_local(const QString &text);

// Copies text into a buffer of size bytes as Win32 does: at most size-1 bytes and a NUL,
// never splitting a multi-byte character. Returns the bytes copied, without the NUL.
UINT winqt_copy_text(const std::string &text, char *buffer, int size);

// Accessibility (accessible.cpp). The dynamic property that marks the top-level window of one
// of our dialogs, set before any of its controls exists.
extern const char winqt_dialog_window_property[];

// Gives screen readers our own view of the dialogs' windows and controls. Needs the
// QApplication; later calls do nothing.
void winqt_install_accessibility();

// The widgets of a live dialog's controls in template order; empty for any other widget.
std::vector<QWidget *> winqt_dialog_controls(const QWidget *window);

// The label that names the control at index field (accessible.cpp): of the visible text
// labels whose vertical extent overlaps the field's and that stand at its left (beginning before
// it, at least half of the label before its left edge), the one whose right edge is nearest to
// that left edge, the first in template order on a tie. Its index, or -1 when there is none.
int winqt_naming_label(const std::vector<winqt_dialog_control> &controls, size_t field);

// Tells screen readers that a label's text changed from before to what it shows now.
void winqt_label_text_changed(QLabel *label, const QString &before);

// Asks for the next frame of a top-level window (window_frames.cpp): the window's QWindow gets
// an update request (QEvent::UpdateRequest) once its last frame has been presented, as
// QWindow::requestUpdate does, but one that a compositor's late frame cannot lose.
void winqt_request_frame(QWidget *window);

// Hides a top-level window (window_frames.cpp); on Wayland between two of its frames, waiting
// at most half a second for the next one.
void winqt_hide_between_frames(QWidget *window);

#endif
