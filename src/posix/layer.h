// Internal header of the Linux layer: what its dialog manager, its boxes and the test support
// share about windows, handles and texts. The launcher itself sees only win32.h.
#ifndef PUX_POSIX_LAYER_H
#define PUX_POSIX_LAYER_H

#include <string>

#include <QString>

#include "posix/win32.h"

class QWidget;

// Makes sure a QApplication exists, creating one with the program's name only; false when
// none can be had (a plain QCoreApplication is already running).
bool posix_ensure_application();

// The Qt widget behind a dialog or control handle, null for anything that is not a live window
// of ours. For a dialog it is its top-level window.
QWidget *posix_widget_of(HWND window);

// The handle of a widget that is one of our dialogs or controls, null otherwise.
HWND posix_handle_of(const QWidget *widget);

// The top-level widget that a window handle belongs to, for use as an owner or parent.
QWidget *posix_window_of(HWND window);

// Texts cross between the launcher's 8-bit strings and Qt by the locale's codec.
QString posix_from_local(const char *text);
std::string posix_to_local(const QString &text);

// Copies text into a buffer of size bytes as Win32 does: at most size-1 bytes and a NUL,
// never splitting a multi-byte character. Returns the bytes copied, without the NUL.
UINT posix_copy_text(const std::string &text, char *buffer, int size);

#endif
