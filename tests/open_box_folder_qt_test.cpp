// The open-file box and the current folder: a pick makes the chosen file's folder the current
// one, as Win32's box does, so that Run translates the file beside it and a relative name typed
// afterwards is resolved there; a cancel moves nothing. Linux only: Wine's box enters the
// folders that the user browses to, but not the folder of a whole path typed in its name field,
// which is how the Windows test helper answers it.
#include <gtest/gtest.h>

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

}  // namespace
#endif
