// Reader for the DIALOG statements of the resource script that the program carries, so that the
// Qt layer builds its dialogs from the same text that windres compiles for Windows.
#ifndef PUX_QT_RESOURCE_SCRIPT_H
#define PUX_QT_RESOURCE_SCRIPT_H

#include <string>
#include <vector>

// One CONTROL line of a dialog template. class_ordinal is the predefined class number (0x80
// Button, 0x81 Edit, 0x82 Static) or 0 when the class is named by text in class_name.
struct winqt_dialog_control {
    int id = 0;
    int class_ordinal = 0;
    std::string class_name;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned long style = 0;
};

// A classic DIALOG template: frame in dialog units, styles as numbers, font and controls.
struct winqt_dialog_template {
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned long style = 0;
    std::string caption;
    int point_size = 0;
    std::string font;
    std::vector<winqt_dialog_control> controls;
};

// The resource script that the program carries, and the header that names its resources, which
// the script's #include "resource.h" reads: resources/pux-gui.rc and resources/resource.h for
// the launcher, embedded by the build (winqt_embed_resources in src/qt/CMakeLists.txt).
extern const char winqt_resource_script[];
extern const char winqt_resource_header[];

// Reads the DIALOG statement with the given integer ID from the text of a resource script. False
// when the script holds no such statement or the statement cannot be read; out is then
// unspecified.
bool winqt_read_dialog_template(const char *script, int id, winqt_dialog_template &out);

#endif
