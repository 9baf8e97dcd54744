// The translation runner, driven by a click on "Run" with the stand-in translator and
// splitter on PATH, through the platform's real command interpreter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "launcher.h"
#include "name_quoting.h"

namespace {

using fixtures::stand_in_run;
using launcher::click;
using launcher::text;
using launcher::type;

// A tree with the stand-ins on PATH and the launcher's dialog open on it.
class Runner : public ::testing::Test {
protected:
    fixtures::temp_tree tree;
    fixtures::stand_ins tools{tree};
    launcher::dialog dlg;

    void TearDown() override
    {
        for (const char *what : {"STATUS", "SIGNAL", "NO_INPUT", "REMOVE_LAST"}) {
            fixtures::set_env((std::string("STAND_IN_PUX_") + what).c_str(), nullptr);
            fixtures::set_env((std::string("STAND_IN_ZOZOZUZE_") + what).c_str(), nullptr);
        }
    }

    // Clicks "Run" and gives back the boxes it showed.
    std::vector<support::seen_box> run()
    {
        support::begin_boxes(dlg);
        click(dlg, 108);
        return support::end_boxes();
    }

    void want_split()
    {
        click(dlg, 114);
        click(dlg, 138);
    }
};

TEST_F(Runner, EmptyFieldAsksForAFileAndRunsNothing)
{
    std::vector<support::seen_box> boxes = run();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Select a TeX file first", boxes[0].text);
    EXPECT_EQ("Error", boxes[0].caption);
    EXPECT_TRUE(boxes[0].information_icon);
    EXPECT_TRUE(boxes[0].owned_by);
    EXPECT_EQ("", text(dlg, 137));
    EXPECT_EQ("pux ", std::string(pux_command));
    EXPECT_TRUE(tools.runs().empty());
}

TEST_F(Runner, UnresolvableNamesAreQuotedInTheBoxAndNothingRuns)
{
    // Over 200 characters, and still short enough to resolve within 255 in the tree.
    const std::string long_name = "My Docs/" + std::string(198, 'n') + ".tex";
    struct {
        std::string typed, shown;
    } cases[] = {
        {"My Docs/none.tex", "Can't find the file: My Docs/none.tex"},
        {"\"My Docs/none.tex\" -x", "Can't find the file: \"My Docs/none.tex"},
        {long_name, "Can't find the file: " + long_name.substr(0, 200)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        type(dlg, 107, c.typed);
        std::vector<support::seen_box> boxes = run();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.shown, boxes[0].text);
        EXPECT_EQ("Error", boxes[0].caption);
        EXPECT_EQ("", text(dlg, 137));
    }
    EXPECT_TRUE(tools.runs().empty());
}

TEST_F(Runner, ReportsTheTranslatorsOutcome)
{
    tree.file("paper.tex");
    click(dlg, 104);
    click(dlg, 112);
    type(dlg, 106, "-v  2");
    type(dlg, 107, "paper.tex");
    struct {
        const char *status;
        const char *shown;
    } cases[] = {{nullptr, "Translation Completed"}, {"0", "Translation Completed"}, {"3", "PuX command failed"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        tools.clear_log();
        fixtures::set_env("STAND_IN_PUX_STATUS", c.status);
        EXPECT_TRUE(run().empty());
        EXPECT_EQ(c.shown, text(dlg, 137));
        std::vector<stand_in_run> runs = tools.runs();
        ASSERT_EQ(1u, runs.size());
        EXPECT_EQ("pux", runs[0].program);
        EXPECT_EQ((std::vector<std::string>{"-w3", "-i", "-v", "2", "paper.tex"}), runs[0].args);
        EXPECT_EQ("pux  -w3 -i -v  2 paper.tex", std::string(pux_command));
    }
}

TEST_F(Runner, ABareMissingNameReachesTheTranslatorAndSkipsTheSplit)
{
    want_split();
    type(dlg, 107, "missing.tex");
    EXPECT_TRUE(run().empty());
    EXPECT_EQ("Translation Completed", text(dlg, 137));
    std::vector<stand_in_run> runs = tools.runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ((std::vector<std::string>{"-s", "missing.tex"}), runs[0].args);
}

TEST_F(Runner, SplitsOnlyWithBothBoxesAndAfterAnyOutcome)
{
    const std::string content = "\\documentclass{article}\n\\begin{document}\r\nx\0y\n\\end{document}\n";
    tree.file("paper.tex", std::string(content.data(), content.size()));
    type(dlg, 107, "paper.tex");

    click(dlg, 114);  // splittable alone: no split
    run();
    EXPECT_EQ("Translation Completed", text(dlg, 137));
    click(dlg, 114);
    click(dlg, 138);  // split it here alone: no split
    run();
    EXPECT_EQ("Translation Completed", text(dlg, 137));
    for (const stand_in_run &r : tools.runs())
        EXPECT_EQ("pux", r.program);

    tools.clear_log();
    click(dlg, 114);  // both now
    fixtures::set_env("STAND_IN_PUX_STATUS", "1");
    EXPECT_TRUE(run().empty());
    EXPECT_EQ("Splitting Completed", text(dlg, 137));
    std::vector<stand_in_run> runs = tools.runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("pux", runs[0].program);
    EXPECT_EQ("zozozuze", runs[1].program);
    EXPECT_TRUE(runs[1].args.empty());
    EXPECT_EQ(content, runs[1].input);
    // The buffer holds the split command, with its exact blanks, until the next click; the
    // display keeps the translator's command.
    EXPECT_EQ("type paper.tex | zozozuze", std::string(pux_command));
    EXPECT_EQ("pux  -s paper.tex", text(dlg, 109));
    click(dlg, 112);
    EXPECT_EQ("pux  -i -s paper.tex", std::string(pux_command));
}

TEST_F(Runner, RefusesWhatDidNotFitWithABoxThatSaysWhich)
{
    tree.file("paper.tex");
    struct {
        std::string switches, file, box;
    } cases[] = {
        {std::string(256, 's'), "paper.tex", pux_fault_message(PUX_FAULT_SWITCHES_TOO_LONG)},
        {"", std::string(256, 'f'), pux_fault_message(PUX_FAULT_FILE_FIELD_TOO_LONG)},
        {std::string(250, 's'), "paper.tex", pux_fault_message(PUX_FAULT_COMMAND_TOO_LONG)},
        // Resolved against the tree's path, it comes to 257 characters.
        {"", "x y/" + std::string(257 - tree.root().size() - 1 - 4, 'n'), pux_fault_message(PUX_FAULT_PATH_TOO_LONG)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        type(dlg, 106, c.switches);
        type(dlg, 107, c.file);
        std::vector<support::seen_box> boxes = run();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.box, boxes[0].text);
        EXPECT_EQ("Error", boxes[0].caption);
    }
    EXPECT_TRUE(tools.runs().empty());
}

// Names that an interpreter could misread. Each file holds its own name, so whatever path the
// stand-ins were given can be checked to lead to the right file.
TEST_F(Runner, HostileNamesArriveIntactOrAreRefused)
{
    std::vector<std::string> names = {
        "a b.tex", "a&b.tex", "x;y.tex", "a(b).tex", "a^b.tex", "a,b.tex", "a=b.tex", "a'b.tex",
        "a`b.tex", "$(x).tex", "%PATH%.tex", "!x!.tex", "-w3.tex", "$(touch canary).tex",
        "a`touch canary`.tex", "a;touch canary;.tex", "a&copy nul canary&.tex", "a & b (1).tex",
#ifndef _WIN32
        "a|touch canary|.tex", "a\"b.tex", "a\\b.tex", "a<b>.tex", "a*.tex", "line\nbreak.tex",
        "'; touch canary; '.tex", "x\"$(touch canary)\".tex",
        // Bytes that are not valid UTF-8, with and without a blank that makes them resolved.
        "caf\xe9.tex", "caf\xe9 au lait.tex",
#endif
    };
    want_split();
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        tools.clear_log();
        tree.file(name, "content of " + name);
        type(dlg, 107, name);
        std::vector<support::seen_box> boxes = run();
        bool refused = PUX_INTERPRETER == PUX_CMD && name.find_first_of("%!") != std::string::npos;
        std::vector<stand_in_run> runs = tools.runs();
        if (refused) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(pux_fault_message(PUX_FAULT_NAME_UNSAFE), boxes[0].text);
            EXPECT_TRUE(runs.empty());
        } else {
            EXPECT_TRUE(boxes.empty());
            ASSERT_EQ(2u, runs.size());
            ASSERT_EQ(2u, runs[0].args.size());
            EXPECT_EQ("-s", runs[0].args[0]);
            EXPECT_EQ("content of " + name, fixtures::read_file(runs[0].args[1])) << runs[0].args[1];
            EXPECT_EQ("content of " + name, runs[1].input);
            EXPECT_EQ("Splitting Completed", text(dlg, 137));
        }
        EXPECT_FALSE(fixtures::exists(tree.path("canary")));
    }
}

TEST_F(Runner, KeepsATruthfulStatusWhenTheOutsideProgramsMisbehave)
{
    tree.file("paper.tex", std::string(1 << 20, 'p'));  // more than a pipe holds
    type(dlg, 107, "paper.tex");

    fixtures::set_env("STAND_IN_PUX_SIGNAL", "9");
    run();
    EXPECT_EQ("PuX command failed", text(dlg, 137));
    fixtures::set_env("STAND_IN_PUX_SIGNAL", nullptr);

    want_split();
    fixtures::set_env("STAND_IN_ZOZOZUZE_NO_INPUT", "1");
    run();
    EXPECT_EQ("Splitting Completed", text(dlg, 137));
    fixtures::set_env("STAND_IN_ZOZOZUZE_NO_INPUT", nullptr);

    // The translator removes the file while it runs: the split finds no file and is skipped.
    tools.clear_log();
    fixtures::set_env("STAND_IN_PUX_REMOVE_LAST", "1");
    run();
    EXPECT_EQ("Translation Completed", text(dlg, 137));
    EXPECT_EQ(1u, tools.runs().size());
    fixtures::set_env("STAND_IN_PUX_REMOVE_LAST", nullptr);

    // Deleted between the last click and "Run": the click's composition no longer finds it.
    tree.file("My Docs/paper.tex");
    type(dlg, 107, "My Docs/paper.tex");
    launcher::recompose(dlg);
    std::filesystem::remove(tree.path("My Docs/paper.tex"));
    std::vector<support::seen_box> boxes = run();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Can't find the file: My Docs/paper.tex", boxes[0].text);
}

// Programs that cannot be found: a folder of its own holds only what each case allows.
TEST_F(Runner, MissingProgramsFailTheirStepAndTheLauncherGoesOn)
{
    namespace fs = std::filesystem;
    tree.file("paper.tex");
    std::string only_pux = tree.folder("only-pux");
#ifdef _WIN32
    const char *exe = ".exe";
    std::string system_dirs = ";C:\\windows\\system32;C:\\windows";
#else
    const char *exe = "";
    std::string system_dirs = ":/usr/bin:/bin";
#endif
    fs::copy_file(fixtures::tools_dir() + fixtures::separator + "pux" + exe,
                  only_pux + fixtures::separator + "pux" + exe);
    type(dlg, 107, "paper.tex");
    want_split();

    fixtures::set_env("PATH", (tree.folder("empty") + system_dirs).c_str());
    run();
    EXPECT_EQ("Splitting Completed", text(dlg, 137));  // the split runs, whatever the outcome
    click(dlg, 114);
    run();
    EXPECT_EQ("PuX command failed", text(dlg, 137));
    click(dlg, 114);

    fixtures::set_env("PATH", (only_pux + system_dirs).c_str());
    tools.clear_log();
    run();
    EXPECT_EQ("Splitting Completed", text(dlg, 137));
    std::vector<stand_in_run> runs = tools.runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ("pux", runs[0].program);
    click(dlg, 104);
    EXPECT_EQ("pux  -w3 -s paper.tex", text(dlg, 109));  // still answering clicks
}

}  // namespace
