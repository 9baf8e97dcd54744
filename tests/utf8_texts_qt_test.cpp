// Texts in the Qt layer are the locale's 8-bit bytes, UTF-8 in practice: a text cut to fit a
// buffer is cut at a character boundary, and the widget shows the characters.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <QLineEdit>

#include <cstring>
#include <string>

#include "resource.h"
#include "qt/layer.h"
#include "support/dialog_fixture.h"

namespace
{

class Utf8Texts : public support::dialog_fixture<>
{
};

TEST_F(Utf8Texts, AreCutAtACharacterBoundary)
{
    // "ä" and "€" are two and three bytes in UTF-8.
    SetDlgItemTextA(dialog, IDC_FILE, "a\xc3\xa4\xe2\x82\xac");
    struct cut_case {
        int size;
        const char *kept;
    };
    const cut_case cases[] = {
        {1, ""},
        {2, "a"},
        {3, "a"},
        {4, "a\xc3\xa4"},
        {5, "a\xc3\xa4"},
        {6, "a\xc3\xa4"},
        {7, "a\xc3\xa4\xe2\x82\xac"},
    };
    for (const cut_case &c : cases) {
        SCOPED_TRACE("buffer of " + std::to_string(c.size));
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetDlgItemTextA(dialog, IDC_FILE, buffer, c.size), std::strlen(c.kept));
        EXPECT_STREQ(buffer, c.kept);
        EXPECT_EQ(buffer[c.size], '#');
    }
    // The widget shows the characters, not their bytes.
    EXPECT_EQ(qobject_cast<QLineEdit *>(winqt_widget_of(GetDlgItem(dialog, IDC_FILE)))->text(),
              QString::fromUtf8("a\xc3\xa4\xe2\x82\xac"));

    // Bytes that form no character are cut where they stand: a run of stray continuation
    // bytes must not pull the cut back (a cut text that looked short enough would be used).
    // A four-byte character is kept whole or not at all.
    struct stray_case {
        const char *text;
        int size;
        const char *kept;
    };
    const stray_case strays[] = {
        {"a\x80\x80\x80\x80\x80\x80", 4, "a\x80\x80"},
        {"\x80\x80\x80\x80\x80", 3, "\x80\x80"},
        {"ab\xf0\x9f\x98\x80", 5, "ab"},
        {"ab\xf0\x9f\x98\x80", 7, "ab\xf0\x9f\x98\x80"},
        {"ab\xe2\x82\xac\x80\x80\x80\x80", 7, "ab\xe2\x82\xac\x80"},
    };
    for (const stray_case &c : strays) {
        SCOPED_TRACE(c.text);
        SetDlgItemTextA(dialog, IDC_FILE, c.text);
        char buffer[16];
        EXPECT_EQ(GetDlgItemTextA(dialog, IDC_FILE, buffer, c.size), std::strlen(c.kept));
        EXPECT_STREQ(buffer, c.kept);
    }
}

}  // namespace

#endif
