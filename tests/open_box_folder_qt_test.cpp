// The open-file box and the current folder: a pick makes the chosen file's folder the current
// one, as Win32's box does, so that Run translates the file beside it and a relative name typed
// afterwards is resolved there; a cancel moves nothing. Linux only: Wine's box enters the
// folders that the user browses to, but not the folder of a whole path typed in its name field,
// which is how the Windows test helper answers it; and it leaves the current folder wherever it
// has been shown, cancelled or not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFileDialog>

#include <filesystem>
#include <string>
#include <vector>

#include "support/stand_ins.h"
#include "support/launcher_dialog.h"

#ifndef _WIN32
namespace
{

namespace fs = std::filesystem;

using support::click;
using support::type;

TEST(OpenBoxFolder, APickEntersTheFilesFolderAndACancelStays)
{
    support::temp_tree tree;
    support::stand_ins tools{tree};
    tree.file("start.tex");
    const std::string picked = tree.file("other folder/paper.tex", "picked");
    tree.file("other folder/next.tex", "beside it");
    support::dialog dlg("start.tex");

    support::answer_open_box(nullptr);
    click(dlg, IDC_SELECT);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), tree.root())) << fs::current_path();

    support::answer_open_box(picked.c_str());
    click(dlg, IDC_SELECT);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), tree.path("other folder")))
        << fs::current_path();

    // Run translates the picked file in its folder; then a bare name typed in the field is the
    // file of that folder, not of the one the launcher started in.
    click(dlg, IDC_RUN);
    type(dlg, IDC_FILE, "next.tex");
    click(dlg, IDC_RUN);
    const std::vector<support::stand_in_run> runs = tools.runs();
    ASSERT_EQ(2u, runs.size());
    for (const support::stand_in_run &run : runs)
        EXPECT_TRUE(fs::equivalent(run.cwd, tree.path("other folder"))) << run.cwd;
    EXPECT_EQ("picked", runs[0].opened_content);
    EXPECT_EQ("beside it", runs[1].opened_content);
}

// Plays the user's part that the helpers do not: it browses the open-file box to a folder as
// the box appears (the helpers answer it only once it is on the screen), and notes the folder
// that the box shows as it closes.
class box_folder_watch : public QObject
{
public:
    QString browse_to;
    QString shown_at_close;

    box_folder_watch() { qApp->installEventFilter(this); }
    ~box_folder_watch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (auto *box = qobject_cast<QFileDialog *>(target)) {
            if (event->type() == QEvent::Show && !browse_to.isEmpty())
                box->setDirectory(browse_to);
            else if (event->type() == QEvent::Hide)
                shown_at_close = box->directory().absolutePath();
        }
        return false;
    }
};

// A cancel moves nothing, whichever folder the box shows when it is cancelled: the one that it
// opened in, the folder of the whole path in the field, or one that the user browsed to.
TEST(OpenBoxFolder, ACancelStaysWhereverTheBoxHasBeen)
{
    support::temp_tree tree;
    tree.file("start.tex");
    tree.file("other folder/paper.tex");
    tree.file("browsed/there.tex");
    const struct {
        const char *what;
        const char *field;  // under the tree's root
        const char *browse_to;
        const char *shown;
    } cases[] = {
        {"the box opened in the folder of the field's file", "other folder/paper.tex", nullptr,
         "other folder"},
        {"the user browsed to another folder", "start.tex", "browsed", "browsed"},
        {"the user browsed away from the field's folder", "other folder/paper.tex", "browsed",
         "browsed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        support::dialog dlg(tree.path(c.field).c_str());
        box_folder_watch watch;
        if (c.browse_to)
            watch.browse_to = QString::fromStdString(tree.path(c.browse_to));
        support::answer_open_box(nullptr);
        click(dlg, IDC_SELECT);
        ASSERT_EQ(1, support::open_boxes_seen());
        // The case shows the fault only if the box was elsewhere than the current folder.
        std::error_code not_found;
        ASSERT_TRUE(
            fs::equivalent(watch.shown_at_close.toStdString(), tree.path(c.shown), not_found))
            << "the box showed \"" << watch.shown_at_close.toStdString() << "\"";
        EXPECT_TRUE(fs::equivalent(fs::current_path(), tree.root())) << fs::current_path();
    }
}

}  // namespace
#endif
