// Template 100 as the tests, the end-to-end scripts and the start-up benchmark expect it: its
// frame, every control with its class, text, place and style, the radio groups and the tab
// order. The resources test checks the compiled template against these tables, so each fact of
// the template is written here once for all of them.
#ifndef PUX_TESTS_LAUNCHER_TEMPLATE_H
#define PUX_TESTS_LAUNCHER_TEMPLATE_H

#include <string>
#include <vector>

#include "resource.h"

namespace support
{

// The styles of the table's kinds of control, as numbers: the table then checks the values that
// the script's style names stand for, on Windows as the resource compiler resolves them and on
// Linux as our layer's reader does, and not only that both agree with a header.
constexpr unsigned long child_visible = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr unsigned long group = 0x00020000;  // WS_GROUP
constexpr unsigned long tab_stop = 0x00010000;  // WS_TABSTOP
constexpr unsigned long border = 0x00800000;  // WS_BORDER
constexpr unsigned long label = 0x0;  // SS_LEFT
constexpr unsigned long label_no_wrap = 0xC;  // SS_LEFTNOWORDWRAP
constexpr unsigned long sunken = 0x1000;  // SS_SUNKEN
constexpr unsigned long check_box = 0x3;  // BS_AUTOCHECKBOX
constexpr unsigned long radio = 0x9;  // BS_AUTORADIOBUTTON
constexpr unsigned long push = 0x0;  // BS_PUSHBUTTON
constexpr unsigned long button_kind = 0xF;  // BS_TYPEMASK: which of the three a button is
constexpr unsigned long edit = 0x80;  // ES_LEFT | ES_AUTOHSCROLL

constexpr int button_class = 0x80;
constexpr int edit_class = 0x81;
constexpr int static_class = 0x82;
constexpr int named_class = 0;  // the class is given by its name

// One control as the template stores it. The class is an ordinal, or named_class with a name.
// The name is the ID's in resource.h, for the tests' messages: a row says it once, with
// TEMPLATE_ID.
struct control_row {
    int id;
    const char *name = "";
    int class_ordinal;
    std::string class_name;
    std::string text;
    int x, y, cx, cy;
    unsigned long style;
};

// A control's ID and its name.
#define TEMPLATE_ID(id) id, #id

// Template 100 control for control, in its order.
const control_row template_controls[] = {
    {TEMPLATE_ID(IDC_PREFERENCES_LABEL), named_class, "Static", "Common Rendering Preferences:", 9,
     9, 124, 9, child_visible | label_no_wrap | group},
    {TEMPLATE_ID(IDC_ITALIC), button_class, "", "use italic font for equations", 17, 19, 101, 10,
     child_visible | check_box | tab_stop},
    {TEMPLATE_ID(IDC_TEXTSTYLE), button_class, "", "built-up items in textstyle equations", 129, 19,
     125, 10, child_visible | check_box | tab_stop},
    {TEMPLATE_ID(IDC_EQUATIONS_LABEL), named_class, "Static", "Equation style:", 17, 30, 49, 11,
     child_visible | label_no_wrap | group},
    {TEMPLATE_ID(IDC_STYLE_LABEL), static_class, "", "HTML style and coding:", 11, 51, 222, 8,
     child_visible | label | group},
    {TEMPLATE_ID(IDC_HEADERS_LABEL), named_class, "Static", "Headers:", 20, 65, 30, 9,
     child_visible | label_no_wrap | group},
    {TEMPLATE_ID(IDC_HEADERS_DEFAULT), button_class, "", "Default", 54, 64, 41, 10,
     child_visible | radio | group},
    {TEMPLATE_ID(IDC_HEADERS_NO_TITLE), button_class, "", "No title", 101, 64, 44, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_HEADERS_TITLE_HEAD_BODY), button_class, "", "title+head/body", 151, 64, 63, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_HEADERS_XHTML), button_class, "", "XHTML", 219, 64, 39, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_ENCODING_LABEL), static_class, "", "Encoding:", 20, 76, 34, 9,
     child_visible | label | group},
    {TEMPLATE_ID(IDC_ENCODING_LATIN1), button_class, "", "Latin-1", 61, 76, 41, 10,
     child_visible | radio | group},
    {TEMPLATE_ID(IDC_ENCODING_PRIVATE), button_class, "", "Unicode Private", 103, 76, 68, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_ENCODING_UNICODE), button_class, "", "Unicode 3.2", 171, 76, 63, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_TITLE_LABEL), static_class, "", "Title:", 20, 87, 34, 9,
     child_visible | label | group},
    {TEMPLATE_ID(IDC_TITLE_RAW), button_class, "", "Raw Tex", 61, 87, 41, 10,
     child_visible | radio | group},
    {TEMPLATE_ID(IDC_TITLE_MACROS), button_class, "", "expand macros", 104, 87, 68, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_TITLE_EQUATIONS), button_class, "", "expand equations", 170, 87, 73, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_FIGURES_LABEL), static_class, "", "Figures:", 11, 108, 30, 12,
     child_visible | label | group},
    {TEMPLATE_ID(IDC_FIGURES_LINK), button_class, "", "Link", 41, 108, 34, 10,
     child_visible | radio | group},
    {TEMPLATE_ID(IDC_FIGURES_CONVERT_LINK), button_class, "", "Convert/Link", 82, 108, 57, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_FIGURES_CONVERT_INLINE), button_class, "", "Convert/Inline", 139, 108, 63, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_FIGURES_ICON), button_class, "", "Inline icon", 203, 108, 48, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_PAGES_LABEL), static_class, "", "HTML Pages:", 11, 126, 45, 10,
     child_visible | label | group},
    {TEMPLATE_ID(IDC_SPLITTABLE), button_class, "", "Splittable HTML file", 62, 126, 74, 10,
     child_visible | check_box | tab_stop},
    {TEMPLATE_ID(IDC_SPLIT_HERE), button_class, "", "Split it here", 140, 126, 72, 10,
     child_visible | check_box | tab_stop},
    {TEMPLATE_ID(IDC_FILE_LABEL), named_class, "Static", "TeX File:", 11, 145, 29, 10,
     child_visible | label_no_wrap | group},
    {TEMPLATE_ID(IDC_SELECT), button_class, "", "Select...", 220, 143, 40, 14,
     child_visible | push | tab_stop},
    {TEMPLATE_ID(IDC_SWITCHES_LABEL), named_class, "Static", "Additional switches:", 21, 163, 67,
     12, child_visible | label_no_wrap | group},
    {TEMPLATE_ID(IDC_SWITCHES), edit_class, "", "", 85, 161, 140, 12,
     child_visible | edit | border | tab_stop},
    {TEMPLATE_ID(IDC_FILE), edit_class, "", "", 40, 144, 180, 12,
     child_visible | edit | border | tab_stop},
    {TEMPLATE_ID(IDC_DEFAULTS), button_class, "", "Defaults", 38, 217, 40, 14,
     child_visible | push | group | tab_stop},
    {TEMPLATE_ID(IDC_COMMAND_LABEL), named_class, "Static", "Command Line:", 18, 187, 60, 10,
     child_visible | label_no_wrap | group},
    {TEMPLATE_ID(IDC_COMMAND), named_class, "Static", "pux", 17, 198, 242, 12,
     child_visible | label_no_wrap | group | border},
    {TEMPLATE_ID(IDC_RUN), button_class, "", "Run", 209, 185, 40, 14,
     child_visible | push | group | tab_stop},
    {TEMPLATE_ID(IDC_EQUATIONS_COMPRESS), button_class, "", "compress vertically", 65, 30, 73, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_EQUATIONS_OVERACCENTS), button_class, "", "inline overaccents", 143, 30, 74,
     10, child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_EQUATIONS_BOTH), button_class, "", "both", 219, 30, 39, 10,
     child_visible | radio | tab_stop},
    {TEMPLATE_ID(IDC_QUIT), button_class, "", "Quit", 195, 217, 40, 14,
     child_visible | push | tab_stop},
    {TEMPLATE_ID(IDC_STATUS), static_class, "", "", 97, 220, 84, 9, child_visible | label | sunken},
};

// The dialog's own frame: place and size in dialog units, style, caption and font.
struct frame_row {
    int x, y, cx, cy;
    unsigned long style;
    const char *caption;
    int point_size;
    const char *font;
};

// WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
constexpr unsigned long dialog_style =
    0x80000000 | 0x10000000 | 0x00C00000 | 0x00080000 | 0x80 | 0x40;
const frame_row template_frame = {47, 6, 271, 241, dialog_style, "PuX launcher", 8, "Helv"};

// The radio groups, each member in template order.
const std::vector<std::vector<int>> radio_groups = {
    {IDC_HEADERS_DEFAULT, IDC_HEADERS_NO_TITLE, IDC_HEADERS_TITLE_HEAD_BODY, IDC_HEADERS_XHTML},
    {IDC_ENCODING_LATIN1, IDC_ENCODING_PRIVATE, IDC_ENCODING_UNICODE},
    {IDC_TITLE_RAW, IDC_TITLE_MACROS, IDC_TITLE_EQUATIONS},
    {IDC_FIGURES_LINK, IDC_FIGURES_CONVERT_LINK, IDC_FIGURES_CONVERT_INLINE, IDC_FIGURES_ICON},
    {IDC_EQUATIONS_COMPRESS, IDC_EQUATIONS_OVERACCENTS, IDC_EQUATIONS_BOTH}};
// The check boxes.
const int check_boxes[] = {IDC_ITALIC, IDC_TEXTSTYLE, IDC_SPLITTABLE, IDC_SPLIT_HERE};
// What the defaults check: one member of each radio group, and the check boxes that are on at
// start (none). Every other check box and radio button is clear after them.
const int default_checked[] = {IDC_HEADERS_DEFAULT, IDC_ENCODING_LATIN1, IDC_TITLE_RAW,
                               IDC_FIGURES_LINK, IDC_EQUATIONS_COMPRESS};

// The name of control `id` in resource.h, or its number where the template has no such control.
inline std::string control_name(int id)
{
    for (const control_row &c : template_controls)
        if (c.id == id)
            return c.name;
    return std::to_string(id);
}

// The tab stops in template order, as the template sets them.
const std::vector<int> template_tab_order = {IDC_ITALIC,
                                             IDC_TEXTSTYLE,
                                             IDC_HEADERS_NO_TITLE,
                                             IDC_HEADERS_TITLE_HEAD_BODY,
                                             IDC_HEADERS_XHTML,
                                             IDC_ENCODING_PRIVATE,
                                             IDC_ENCODING_UNICODE,
                                             IDC_TITLE_MACROS,
                                             IDC_TITLE_EQUATIONS,
                                             IDC_FIGURES_CONVERT_LINK,
                                             IDC_FIGURES_CONVERT_INLINE,
                                             IDC_FIGURES_ICON,
                                             IDC_SPLITTABLE,
                                             IDC_SPLIT_HERE,
                                             IDC_SELECT,
                                             IDC_SWITCHES,
                                             IDC_FILE,
                                             IDC_DEFAULTS,
                                             IDC_RUN,
                                             IDC_EQUATIONS_COMPRESS,
                                             IDC_EQUATIONS_OVERACCENTS,
                                             IDC_EQUATIONS_BOTH,
                                             IDC_QUIT};
// Once one radio button of each group is checked, the group is entered at that button only:
// the tab stops after the defaults. tests/e2e/common.sh reads its names from this list.
const std::vector<int> tab_order_after_defaults = {IDC_ITALIC,
                                                   IDC_TEXTSTYLE,
                                                   IDC_HEADERS_DEFAULT,
                                                   IDC_ENCODING_LATIN1,
                                                   IDC_TITLE_RAW,
                                                   IDC_FIGURES_LINK,
                                                   IDC_SPLITTABLE,
                                                   IDC_SPLIT_HERE,
                                                   IDC_SELECT,
                                                   IDC_SWITCHES,
                                                   IDC_FILE,
                                                   IDC_DEFAULTS,
                                                   IDC_RUN,
                                                   IDC_EQUATIONS_COMPRESS,
                                                   IDC_QUIT};

}  // namespace support

#endif
