// Names of the launcher's resources: the dialog template, the icon and every control of the
// dialog. The resource script, the launcher, the Qt layer's reader and the tests all use
// these names; each number is written here and nowhere else.
// The option controls hold the IDs from IDC_HEADERS_DEFAULT to IDC_SELECT: the launcher's option
// table has one row for each of them, row = ID - IDC_HEADERS_DEFAULT. Each radio group is one
// unbroken range of IDs, first member first.
#ifndef PUX_RESOURCE_H
#define PUX_RESOURCE_H

#define IDI_LAUNCHER 1
#define IDD_LAUNCHER 100

#define IDC_HEADERS_DEFAULT 101
#define IDC_HEADERS_NO_TITLE 102
#define IDC_HEADERS_TITLE_HEAD_BODY 103
#define IDC_HEADERS_XHTML 104
#define IDC_SWITCHES_LABEL 105
#define IDC_SWITCHES 106
#define IDC_FILE 107
#define IDC_RUN 108
#define IDC_COMMAND 109
#define IDC_COMMAND_LABEL 110
#define IDC_PREFERENCES_LABEL 111
#define IDC_ITALIC 112
#define IDC_TEXTSTYLE 113
#define IDC_SPLITTABLE 114
#define IDC_DEFAULTS 115
#define IDC_HEADERS_LABEL 116
#define IDC_EQUATIONS_COMPRESS 117
#define IDC_EQUATIONS_OVERACCENTS 118
#define IDC_EQUATIONS_BOTH 119
#define IDC_ENCODING_LATIN1 120
#define IDC_ENCODING_PRIVATE 121
#define IDC_ENCODING_UNICODE 122
#define IDC_ENCODING_LABEL 123
#define IDC_TITLE_RAW 124
#define IDC_TITLE_MACROS 125
#define IDC_TITLE_EQUATIONS 126
#define IDC_TITLE_LABEL 127
#define IDC_FIGURES_LINK 128
#define IDC_FIGURES_CONVERT_LINK 129
#define IDC_FIGURES_CONVERT_INLINE 130
#define IDC_FIGURES_ICON 131
#define IDC_FIGURES_LABEL 132
#define IDC_QUIT 133
#define IDC_SELECT 134
#define IDC_FILE_LABEL 135
#define IDC_STYLE_LABEL 136
#define IDC_STATUS 137
#define IDC_SPLIT_HERE 138
#define IDC_PAGES_LABEL 139
#define IDC_EQUATIONS_LABEL 140

#endif
