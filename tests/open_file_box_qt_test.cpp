// The Qt layer's open-file box: the record's filter and title as Qt shows them, Qt's choice of
// box, and the chosen path given back only when it fits.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <cstring>
#include <filesystem>
#include <string>

#include "qt/layer.h"
#include "support/dialog_driving.h"

namespace
{

// What the open-file box showed, seen from within its own modal loop.
struct open_box_view {
    QStringList filters;
    QString shown_filter;  // the text of Qt's own box's list of file types
    QString title;
    bool native_forbidden = true;  // the layer asked for Qt's own box whatever the theme offers
    bool own_box = false;  // the box is Qt's own, drawn by its widgets
} open_view;

BOOL open_file(char *buffer, DWORD size)
{
    support::soon([] {
        if (auto *box = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            open_view.filters = box->nameFilters();
            // What the box shows, not selectedNameFilter(): Qt 6.4's gives the text shown, Qt
            // 6.8's the filter as it was set, with the patterns that the box hides.
            if (auto *types = box->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                open_view.shown_filter = types->currentText();
            open_view.title = box->windowTitle();
            open_view.native_forbidden = box->testOption(QFileDialog::DontUseNativeDialog);
            open_view.own_box = box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) &&
                                !box->testAttribute(Qt::WA_DontShowOnScreen);
        }
    });
    OPENFILENAMEA record;
    std::memset(&record, 0, sizeof record);
    record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    record.lpstrFilter = "Tex File(*.tex)\0*.tex;\0";
    record.lpstrFile = buffer;
    record.nMaxFile = size;
    record.Flags = OFN_HIDEREADONLY;
    return GetOpenFileNameA(&record);
}

TEST(OpenFileBox, ReturnsTheChosenPathOnlyWhenItFits)
{
    const std::string chosen = "/tmp/a folder/chosen.tex";  // need not exist
    const std::string folder_before = std::filesystem::current_path().string();
    char buffer[64] = "start.tex";
    support::answer_open_box(chosen.c_str());
    EXPECT_TRUE(open_file(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), chosen);
    // A folder that cannot be entered leaves the current one as it was.
    EXPECT_EQ(std::filesystem::current_path().string(), folder_before);
    EXPECT_EQ(support::proposed_by_open_box(), "start.tex");
    // The pattern, without its semicolon, where Qt looks for it; the box shows the description.
    EXPECT_EQ(open_view.filters.join("|").toStdString(), "Tex File(*.tex) (*.tex)");
    EXPECT_EQ(open_view.shown_filter.toStdString(), "Tex File(*.tex)");
    // The record names no title: the box is called by Qt's own word, "Open" in English.
    EXPECT_EQ(open_view.title.toStdString(), "Open");
    // Which box opens is Qt's choice: the layer forbids no native chooser, and on the offscreen
    // platform, whose theme offers none, Qt's own box opens.
    EXPECT_FALSE(open_view.native_forbidden);
    EXPECT_TRUE(open_view.own_box);

    // One byte short of the path and its NUL: nothing comes back, the buffer stays as it was.
    std::strcpy(buffer, "start.tex");
    support::answer_open_box(chosen.c_str());
    EXPECT_FALSE(open_file(buffer, static_cast<DWORD>(chosen.size())));
    EXPECT_EQ(std::string(buffer), "start.tex");

    support::answer_open_box(nullptr);
    EXPECT_FALSE(open_file(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "start.tex");
    EXPECT_EQ(support::open_boxes_seen(), 1);
}

}  // namespace

#endif
