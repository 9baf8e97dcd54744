// A GoogleTest fixture that opens template 100 with a given dialog procedure before each case
// and destroys it after, for the cases that drive one dialog of our own.
#ifndef PUX_TESTS_DIALOG_FIXTURE_H
#define PUX_TESTS_DIALOG_FIXTURE_H

#include <gtest/gtest.h>

#include "support/dialog_driving.h"

namespace support
{

// A procedure that handles the dialog's messages and does nothing with them: the dialog
// manager's own behaviour is what such a case looks at.
inline INT_PTR CALLBACK QuietDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG || message == WM_COMMAND;
}

template <DLGPROC procedure = QuietDlgProc> class dialog_fixture : public testing::Test
{
protected:
    void SetUp() override
    {
        dialog = open_dialog(procedure);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        pump();
    }
    HWND dialog = nullptr;
};

}  // namespace support

#endif
