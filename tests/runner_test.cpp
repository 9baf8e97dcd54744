// The translation runner, driven by a click on "Run" with the stand-in translator and
// splitter on PATH, through the platform's real command interpreter.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/cmd_refusal.h"
#include "support/stand_ins.h"
#include "support/launcher_dialog.h"
#include "support/refusal_boxes.h"
#include "support/quoted_names.h"
#include "name_quoting.h"
#ifdef _WIN32
#include "support/wine_version.h"
#endif

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qt/posix/file_names.h"
#endif

namespace
{

using support::click;
using support::stand_in_run;
using support::text;
using support::type;

// A tree with the stand-ins on PATH and the launcher's dialog open on it.
class Runner : public ::testing::Test
{
protected:
    support::temp_tree tree;
    support::stand_ins tools{tree};
    support::dialog dlg;

    void TearDown() override
    {
        for (const char *what : {"STATUS", "SIGNAL", "NO_INPUT", "REMOVE_LAST", "INTERRUPT"}) {
            support::set_env((std::string("STAND_IN_PUX_") + what).c_str(), nullptr);
            support::set_env((std::string("STAND_IN_ZOZOZUZE_") + what).c_str(), nullptr);
        }
    }

    // Clicks "Run" and gives back the boxes it showed.
    std::vector<support::seen_box> run()
    {
        support::begin_boxes(dlg);
        click(dlg, IDC_RUN);
        return support::end_boxes();
    }

    void want_split()
    {
        click(dlg, IDC_SPLITTABLE);
        click(dlg, IDC_SPLIT_HERE);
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
    EXPECT_EQ("", text(dlg, IDC_STATUS));
    EXPECT_EQ("pux ", std::string(pux_command));
    EXPECT_TRUE(tools.runs().empty());
}

TEST_F(Runner, UnresolvableNamesAreQuotedInTheBoxAndNothingRuns)
{
    // Longer than the box quotes, and short once resolved, however long the path of the
    // temporary folder that holds the tree (Windows' own under the user's profile is long): each
    // "n/../" lengthens the text and adds nothing to the path that it names.
    std::string long_name = "My Docs/";
    while (long_name.size() <= PUX_NOT_FOUND_NAME_MAX)
        long_name += "n/../";
    long_name += "none.tex";
    struct {
        std::string typed, shown;
    } cases[] = {
        {"My Docs/none.tex", "Can't find the file: My Docs/none.tex"},
        {"\"My Docs/none.tex\" -x", "Can't find the file: \"My Docs/none.tex"},
        {long_name, "Can't find the file: " + long_name.substr(0, PUX_NOT_FOUND_NAME_MAX)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        type(dlg, IDC_FILE, c.typed);
        std::vector<support::seen_box> boxes = run();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.shown, boxes[0].text);
        EXPECT_EQ("Error", boxes[0].caption);
        EXPECT_EQ("", text(dlg, IDC_STATUS));
    }
    EXPECT_TRUE(tools.runs().empty());
}

TEST_F(Runner, ReportsTheTranslatorsOutcome)
{
    tree.file("paper.tex");
    click(dlg, IDC_HEADERS_XHTML);
    click(dlg, IDC_ITALIC);
    type(dlg, IDC_SWITCHES, "-v  2");
    type(dlg, IDC_FILE, "paper.tex");
    struct {
        const char *status;
        const char *shown;
    } cases[] = {{nullptr, "Translation Completed"},
                 {"0", "Translation Completed"},
                 {"3", "PuX command failed"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        tools.clear_log();
        support::set_env("STAND_IN_PUX_STATUS", c.status);
        EXPECT_TRUE(run().empty());
        EXPECT_EQ(c.shown, text(dlg, IDC_STATUS));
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
    type(dlg, IDC_FILE, "missing.tex");
    EXPECT_TRUE(run().empty());
    EXPECT_EQ("Translation Completed", text(dlg, IDC_STATUS));
    std::vector<stand_in_run> runs = tools.runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ((std::vector<std::string>{"-s", "missing.tex"}), runs[0].args);
}

TEST_F(Runner, SplitsOnlyWithBothBoxesAndAfterAnyOutcome)
{
    const std::string content =
        "\\documentclass{article}\n\\begin{document}\r\nx\0y\n\\end{document}\n";
    tree.file("paper.tex", std::string(content.data(), content.size()));
    type(dlg, IDC_FILE, "paper.tex");

    click(dlg, IDC_SPLITTABLE);  // splittable alone: no split
    run();
    EXPECT_EQ("Translation Completed", text(dlg, IDC_STATUS));
    click(dlg, IDC_SPLITTABLE);
    click(dlg, IDC_SPLIT_HERE);  // split it here alone: no split
    run();
    EXPECT_EQ("Translation Completed", text(dlg, IDC_STATUS));
    for (const stand_in_run &r : tools.runs())
        EXPECT_EQ("pux", r.program);

    tools.clear_log();
    click(dlg, IDC_SPLITTABLE);  // both now
    support::set_env("STAND_IN_PUX_STATUS", "1");
    EXPECT_TRUE(run().empty());
    EXPECT_EQ("Splitting Completed", text(dlg, IDC_STATUS));
    std::vector<stand_in_run> runs = tools.runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("pux", runs[0].program);
    EXPECT_EQ("zozozuze", runs[1].program);
    EXPECT_TRUE(runs[1].args.empty());
    EXPECT_EQ(content, runs[1].input);
    // The buffer holds the split command, with its exact blanks, until the next click; the
    // display keeps the translator's command.
    EXPECT_EQ("type paper.tex | zozozuze", std::string(pux_command));
    EXPECT_EQ("pux  -s paper.tex", text(dlg, IDC_COMMAND));
    click(dlg, IDC_ITALIC);
    EXPECT_EQ("pux  -i -s paper.tex", std::string(pux_command));
}

TEST_F(Runner, RefusesWhatDidNotFitWithABoxThatSaysWhich)
{
    tree.file("paper.tex");
    struct {
        std::string switches, file, box;
    } cases[] = {
        {std::string(PUX_TEXT_SIZE, 's'), "paper.tex", support::switches_too_long_box},
        {"", std::string(PUX_TEXT_SIZE, 'f'), support::file_field_too_long_box},
        {std::string(250, 's'), "paper.tex", support::command_too_long_box},
        // Resolved against the tree's path, it comes to 257 characters.
        {"", "x y/" + std::string(257 - tree.root().size() - 1 - 4, 'n'),
         support::path_too_long_box},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        type(dlg, IDC_SWITCHES, c.switches);
        type(dlg, IDC_FILE, c.file);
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
        "a b.tex",
        "a&b.tex",
        "x;y.tex",
        "a(b).tex",
        "a^b.tex",
        "a,b.tex",
        "a=b.tex",
        "a'b.tex",
        "a`b.tex",
        "$(x).tex",
        "%PATH%.tex",
        "!x!.tex",
        "-w3.tex",
        "$(touch canary).tex",
        "a`touch canary`.tex",
        "a;touch canary;.tex",
        "a&copy nul canary&.tex",
        "a & b (1).tex",
#ifndef _WIN32
        "a|touch canary|.tex",
        "a\"b.tex",
        "a\\b.tex",
        "a<b>.tex",
        "a*.tex",
        "line\nbreak.tex",
        "'; touch canary; '.tex",
        "x\"$(touch canary)\".tex",
        // Bytes that are not valid UTF-8, with and without a blank that makes them resolved.
        "caf\xe9.tex",
        "caf\xe9 au lait.tex",
#endif
    };
    want_split();
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        tools.clear_log();
        tree.file(name, "content of " + name);
        type(dlg, IDC_FILE, name);
        std::vector<support::seen_box> boxes = run();
        std::vector<stand_in_run> runs = tools.runs();
        if (support::refused_by_this_build(name)) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(support::name_unsafe_box, boxes[0].text);
            EXPECT_TRUE(runs.empty());
        } else {
            EXPECT_TRUE(boxes.empty());
            ASSERT_EQ(2u, runs.size());
            ASSERT_EQ(2u, runs[0].args.size());
            EXPECT_EQ("-s", runs[0].args[0]);
            EXPECT_EQ("content of " + name, support::read_file(runs[0].args[1])) << runs[0].args[1];
            EXPECT_EQ("content of " + name, runs[1].input);
            EXPECT_EQ("Splitting Completed", text(dlg, IDC_STATUS));
        }
        EXPECT_FALSE(support::exists(tree.path("canary")));
    }
}

TEST_F(Runner, KeepsATruthfulStatusWhenTheOutsideProgramsMisbehave)
{
    tree.file("paper.tex", std::string(1 << 20, 'p'));  // more than a pipe holds
    type(dlg, IDC_FILE, "paper.tex");

    support::set_env("STAND_IN_PUX_SIGNAL", "9");
    run();
    EXPECT_EQ("PuX command failed", text(dlg, IDC_STATUS));
    support::set_env("STAND_IN_PUX_SIGNAL", nullptr);

    want_split();
    support::set_env("STAND_IN_ZOZOZUZE_NO_INPUT", "1");
    run();
    EXPECT_EQ("Splitting Completed", text(dlg, IDC_STATUS));
    support::set_env("STAND_IN_ZOZOZUZE_NO_INPUT", nullptr);

    // The translator removes the file while it runs: the split finds no file and is skipped.
    tools.clear_log();
    support::set_env("STAND_IN_PUX_REMOVE_LAST", "1");
    run();
    EXPECT_EQ("Translation Completed", text(dlg, IDC_STATUS));
    EXPECT_EQ(1u, tools.runs().size());
    support::set_env("STAND_IN_PUX_REMOVE_LAST", nullptr);

    // Deleted between the last click and "Run": the click's composition no longer finds it.
    tree.file("My Docs/paper.tex");
    type(dlg, IDC_FILE, "My Docs/paper.tex");
    support::recompose(dlg);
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
    fs::copy_file(support::tools_dir() + support::separator + "pux" + exe,
                  only_pux + support::separator + "pux" + exe);
    type(dlg, IDC_FILE, "paper.tex");
    want_split();

    support::set_env("PATH", (tree.folder("empty") + system_dirs).c_str());
    run();
    EXPECT_EQ("Splitting Completed",
              text(dlg, IDC_STATUS));  // the split runs, whatever the outcome
    click(dlg, IDC_SPLITTABLE);
    run();
    EXPECT_EQ("PuX command failed", text(dlg, IDC_STATUS));
    click(dlg, IDC_SPLITTABLE);

    support::set_env("PATH", (only_pux + system_dirs).c_str());
    tools.clear_log();
    run();
    EXPECT_EQ("Splitting Completed", text(dlg, IDC_STATUS));
    std::vector<stand_in_run> runs = tools.runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ("pux", runs[0].program);
    click(dlg, IDC_HEADERS_XHTML);
    EXPECT_EQ("pux  -w3 -s paper.tex", text(dlg, IDC_COMMAND));  // still answering clicks
}

}  // namespace

namespace
{

using support::click;
using support::stand_in_run;
using support::text;
using support::type;

// The runner's corner cases, on the same tree and dialog.
class RunnerCorners : public Runner
{
};

// Both fields at fault at once. A file field over 255 was not read whole: whatever the other
// fault, the box names a text that was too long, and the cut name is never looked up or run.
TEST_F(RunnerCorners, TwoFaultsAtOnceNameAFieldThatWasTooLong)
{
    tree.file("a b.tex");
    // Cut at 255, these would name an existing file and a missing one.
    const std::string cut_to_a_file = "\"a b.tex\"" + std::string(300, 'x');
    const std::string cut_to_nothing = "My Docs/" + std::string(300, 'n');
    // Resolved against the tree's path, it comes to 257 characters.
    const std::string path_too_long = "x y/" + std::string(257 - tree.root().size() - 1 - 4, 'n');
    const std::string long_switches(PUX_TEXT_SIZE, 's'), filling_switches(250, 's');
    const std::string switches_box = support::switches_too_long_box;
    const std::string file_box = support::file_field_too_long_box;
    struct {
        const char *what;
        std::string switches, file, box;
        bool file_field_too_long;
    } cases[] = {
        {"both fields too long, the cut name an existing file", long_switches, cut_to_a_file,
         switches_box, true},
        {"both fields too long, the cut name a missing file", long_switches, cut_to_nothing,
         switches_box, true},
        {"switches too long, a missing file", long_switches, "My Docs/none.tex", switches_box,
         false},
        {"switches too long, a full path too long", long_switches, path_too_long, switches_box,
         false},
        {"command too long, file field too long", filling_switches, cut_to_a_file, file_box, true},
        {"command too long, file field too long and missing", filling_switches, cut_to_nothing,
         file_box, true},
        {"command full, a full path too long", filling_switches, path_too_long,
         support::path_too_long_box, false},
        {"command full, a missing file", filling_switches, "My Docs/none.tex",
         "Can't find the file: My Docs/none.tex", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type(dlg, IDC_SWITCHES, c.switches);
        type(dlg, IDC_FILE, c.file);
#ifndef _WIN32
        winqt_file_service_calls before = winqt_file_calls;
#endif
        std::vector<support::seen_box> boxes = run();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.box, boxes[0].text);
        EXPECT_EQ("Error", boxes[0].caption);
#ifndef _WIN32
        if (c.file_field_too_long) {
            EXPECT_EQ(before.full_path, winqt_file_calls.full_path);
            EXPECT_EQ(before.short_path, winqt_file_calls.short_path);
            EXPECT_EQ(before.find_first, winqt_file_calls.find_first);
        }
#endif
    }
    EXPECT_TRUE(tools.runs().empty());
}

// The quote of the "Can't find the file: " box holds at most PUX_NOT_FOUND_NAME_MAX bytes and ends
// on a whole character of the code page.
TEST_F(RunnerCorners, TheMissingFilesQuoteEndsOnAWholeCharacter)
{
    const bool utf8 = GetACP() == CP_UTF8;
    for (const std::string piece : {"a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}) {
        SCOPED_TRACE(piece);
        // Absolute, so that its full path stays within 255 bytes.
        const std::string prefix =
            support::native(support::separator == '/' ? "/My Docs/x" : "C:/My Docs/x");
        const std::string name = prefix + support::text_of(piece, 210);
        size_t kept = PUX_NOT_FOUND_NAME_MAX;
        if (utf8) {
            size_t whole = prefix.size() + (210 % piece.size());
            while (whole + piece.size() <= PUX_NOT_FOUND_NAME_MAX)
                whole += piece.size();
            kept = whole;
        }
        type(dlg, IDC_FILE, name);
        std::vector<support::seen_box> boxes = run();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("Can't find the file: " + name.substr(0, kept), boxes[0].text);
    }
    EXPECT_TRUE(tools.runs().empty());
}

// A relative name, with the platform's separators, of folders and a final file whose short
// path comes to `length` characters: 8.3 names keep their form.
std::string name_of_short_path_length(const support::temp_tree &tree, size_t length)
{
    size_t prefix = 0;
#ifdef _WIN32
    char root[PUX_TEXT_SIZE];
    if (GetShortPathNameA(tree.root().c_str(), root, sizeof root) >= sizeof root)
        return "";
    prefix = strlen(root) + 1;  // the name is resolved into a path from the root
#else
    (void)tree;
#endif
    std::string name;
    size_t folders = length - prefix - 5;  // the final component is P.TEX
    while (folders > 0) {
        size_t take = folders == 10 ? 5 : folders < 9 ? folders : 9;
        name += std::string(take - 1, 'D') + support::separator;
        folders -= take;
    }
    return name + "P.TEX";
}

// The split is skipped, with the reason in an "Error" box, when its command could not be run as
// it should; the translation has run all the same, and the status line says how it ended.
TEST_F(RunnerCorners, SplitSkipsSayWhyInABox)
{
    struct row {
        std::string what, name, why;
    };
    std::vector<row> rows;
    // A short path one character too long for the split command: "type " and " | zozozuze"
    // leave 239 of the command's 255 characters for the path. The translator command, which
    // takes less beside the path, fits.
    const size_t over_split = 240;
    const std::string deep = name_of_short_path_length(tree, over_split);
    ASSERT_FALSE(deep.empty());
    tree.file(deep);
    rows.push_back({"a short path one too long for the split command", deep,
                    "the split command would be longer than 255 characters"});
    tree.folder("chapters");
    rows.push_back({"a folder", "chapters", "the file cannot be read"});
#ifdef _WIN32
    // Names that are not 8.3 have longer short forms: folders a.b.c are 6 characters each as
    // typed (a name without backslash is used unlooked-at) and about 11 in short form. The
    // platform says where the short form passes 255; Wine gives no short form at all once it
    // would pass 260.
    std::string grown, probe_name;
    char probe[PUX_TEXT_SIZE];
    for (int folders = 1; folders <= 30 && grown.empty(); ++folders) {
        probe_name = "";
        for (int i = 0; i < folders; ++i)
            probe_name += "a.b.c/";
        probe_name += "p.tex";
        tree.file(probe_name);
        if (GetShortPathNameA(probe_name.c_str(), probe, sizeof probe) >= sizeof probe)
            grown = probe_name;
    }
    ASSERT_FALSE(grown.empty()) << "the platform gave no short form of more than 255 characters";
    rows.push_back({"a short path that reports its size", grown,
                    "the file's path is longer than 255 characters"});
#endif
    want_split();
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        for (const char *status : {"0", "1"}) {
            tools.clear_log();
            support::set_env("STAND_IN_PUX_STATUS", status);
            type(dlg, IDC_FILE, r.name);
            std::vector<support::seen_box> boxes = run();
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ("The TeX file was not split: " + r.why + ".", boxes[0].text);
            EXPECT_EQ("Error", boxes[0].caption);
            EXPECT_TRUE(boxes[0].information_icon);
            EXPECT_TRUE(boxes[0].owned_by);
            EXPECT_EQ(status[0] == '0' ? "Translation Completed" : "PuX command failed",
                      text(dlg, IDC_STATUS));
            std::vector<stand_in_run> runs = tools.runs();
            ASSERT_EQ(1u, runs.size());
            EXPECT_EQ("pux", runs[0].program);
        }
    }
    support::set_env("STAND_IN_PUX_STATUS", nullptr);
}

#ifdef _WIN32
// The console runs every process's handlers of a notice on a thread of its own; this handler,
// installed after the launcher's and so called just before it, tells the test which thread that
// is.
HANDLE notice_seen;
DWORD notice_thread;

BOOL WINAPI witness_of_notices(DWORD)
{
    notice_thread = GetCurrentThreadId();
    SetEvent(notice_seen);
    return FALSE;  // on to the launcher's handler
}

// Installs the witness after the launcher's handler, which its first command puts in place.
void watch_notices(support::stand_ins &tools, HWND dlg)
{
    tools.clear_log();
    support::begin_boxes(dlg);
    support::click(dlg, IDC_RUN);
    support::end_boxes();
    notice_seen = CreateEventA(0, FALSE, FALSE, 0);
    ASSERT_TRUE(notice_seen);
    ASSERT_TRUE(SetConsoleCtrlHandler(witness_of_notices, TRUE));
}

// Waits until the notice has come and every handler of this process has answered it: the
// console's thread has then ended.
void wait_for_the_notice()
{
    ASSERT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(notice_seen, 30000)) << "no notice came";
    if (HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, notice_thread)) {
        EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(thread, 30000));
        CloseHandle(thread);
    }
}

void stop_watching_notices()
{
    SetConsoleCtrlHandler(witness_of_notices, FALSE);
    CloseHandle(notice_seen);
}
#endif

// Ctrl+C and Ctrl+Break while a translation runs end the command, which handles them as it
// always does, and leave the launcher running with a status that says the command failed: a
// process that either ends exits with STATUS_CONTROL_C_EXIT. Under Wine before 10.0 an ended
// command gives 0, so that only the launcher's own notice can tell it failed; nothing waits for
// that notice, and one that comes after the command has ended leaves the status as the command
// gave it.
TEST_F(RunnerCorners, ConsoleInterruptsEndTheCommandAndSpareTheLauncher)
{
#ifdef _WIN32
    if (GetConsoleWindow() == 0)
        GTEST_SKIP() << "no console to send Ctrl+C in; the test command runs this under a terminal";
    const int wine = support::wine_major_version();
#else
    // The interrupt goes to the whole process group, as a terminal's does: a group of our own
    // keeps it from reaching the test runner.
    pid_t group = getpgrp();
    ASSERT_EQ(0, setpgid(0, 0));
    // The signals' dispositions of a terminal's foreground job: a run started in the background
    // by a shell without job control inherits both as ignored, and so would the command.
    struct sigaction interrupt_before, quit_before, by_default = {};
    by_default.sa_handler = SIG_DFL;
    sigaction(SIGINT, &by_default, &interrupt_before);
    sigaction(SIGQUIT, &by_default, &quit_before);
#endif
    tree.file("paper.tex");
    type(dlg, IDC_FILE, "paper.tex");
#ifdef _WIN32
    watch_notices(tools, dlg);
#endif
    for (const char *key : {"C", "BREAK"}) {
        SCOPED_TRACE(key);
#ifdef _WIN32
        if (wine == 10 && strcmp(key, "BREAK") == 0) {
            // Wine 10 ends every process of the console at a generated Ctrl+Break, the sender
            // within GenerateConsoleCtrlEvent, without calling their handlers, where Windows
            // calls them for Ctrl+Break always: this process would end with the command.
            std::printf("Ctrl+BREAK: not sent, since Wine 10 ends every process of the console "
                        "at it without calling their handlers\n");
            continue;
        }
#endif
        tools.clear_log();
        support::set_env("STAND_IN_PUX_INTERRUPT", key);
        EXPECT_TRUE(run().empty());
        support::set_env("STAND_IN_PUX_INTERRUPT", nullptr);
        std::vector<stand_in_run> runs = tools.runs();
        ASSERT_EQ(1u, runs.size());
#ifdef _WIN32
        if (wine != 0 && wine < 10 && strcmp(key, "BREAK") == 0 && !runs[0].notes.empty() &&
            runs[0].notes[0].find("could not send") == 0) {
            // Wine before 10.0 cannot generate Ctrl+Break (GenerateConsoleCtrlEvent gives
            // ERROR_INVALID_HANDLE); nothing was interrupted, and the status says so.
            std::printf("Ctrl+%s: the platform %s\n", key, runs[0].notes[0].c_str());
            EXPECT_EQ("Translation Completed", text(dlg, IDC_STATUS));
            continue;
        }
#endif
        EXPECT_TRUE(runs[0].notes.empty()) << runs[0].notes[0];  // the command was ended
#ifdef _WIN32
        wait_for_the_notice();
        if (wine != 0 && wine < 10) {
            // There the ended command gives 0: the status tells the interrupt only where the
            // launcher's notice came before the command had ended.
            const std::string status = text(dlg, IDC_STATUS);
            std::printf("Ctrl+%s under Wine %d: status \"%s\"\n", key, wine, status.c_str());
            EXPECT_TRUE(status == "Translation Completed" || status == "PuX command failed")
                << status;
        } else {
            EXPECT_EQ("PuX command failed", text(dlg, IDC_STATUS));
        }
#else
        EXPECT_EQ("PuX command failed", text(dlg, IDC_STATUS));
#endif
        // Still answering clicks.
        click(dlg, IDC_HEADERS_XHTML);
        EXPECT_EQ("pux  -w3 paper.tex", text(dlg, IDC_COMMAND));
        click(dlg, IDC_HEADERS_DEFAULT);
    }
#ifdef _WIN32
    stop_watching_notices();
#else
    sigaction(SIGINT, &interrupt_before, nullptr);
    sigaction(SIGQUIT, &quit_before, nullptr);
    setpgid(0, group);
#endif
}

#ifdef _WIN32
// A Ctrl+C whose notice reaches the launcher as the command ends, or just after it has ended,
// must not end the launcher, which would otherwise end by the system's own handling. If it did,
// this test's process would end with it, and its run would not report a pass.
TEST_F(RunnerCorners, ConsoleInterruptsAsTheCommandEndsSpareTheLauncher)
{
    if (GetConsoleWindow() == 0)
        GTEST_SKIP() << "no console to send Ctrl+C in; the test command runs this under a terminal";
    tree.file("paper.tex");
    type(dlg, IDC_FILE, "paper.tex");
    watch_notices(tools, dlg);
    const struct {
        const char *what;
        bool by_the_command;
    } cases[] = {
        {"raised by the command as it ends", true},
        {"raised just after the command has ended", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tools.clear_log();
        support::set_env("STAND_IN_PUX_INTERRUPT_AS_IT_ENDS", c.by_the_command ? "1" : nullptr);
        EXPECT_TRUE(run().empty());
        support::set_env("STAND_IN_PUX_INTERRUPT_AS_IT_ENDS", nullptr);
        if (!c.by_the_command)
            ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
        wait_for_the_notice();
        ASSERT_EQ(1u, tools.runs().size());
        const std::string status = text(dlg, IDC_STATUS);
        if (c.by_the_command)
            EXPECT_TRUE(status == "Translation Completed" || status == "PuX command failed")
                << status;
        else
            EXPECT_EQ("Translation Completed", status)
                << "a notice after the command changes nothing";
        click(dlg, IDC_HEADERS_XHTML);
        EXPECT_EQ("pux  -w3 paper.tex", text(dlg, IDC_COMMAND));
        click(dlg, IDC_HEADERS_DEFAULT);
    }
    stop_watching_notices();
}

// The test's own process outlives the Ctrl+C that each case of its death tests sends to the
// whole console. It counts its notices of them and keeps a handle of each thread that the
// console gave one, so that it can wait until each has been answered. A handle, not a thread's
// number: a number can be given again to another thread once its own has ended.
HANDLE runner_notices;  // a semaphore, released once for each notice
HANDLE runner_notice_threads[2];
volatile LONG runner_notices_seen;

static BOOL WINAPI spare_the_test_runner(DWORD)
{
    LONG seen = InterlockedIncrement(&runner_notices_seen);
    if (seen <= (LONG)std::size(runner_notice_threads))
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                        &runner_notice_threads[seen - 1], SYNCHRONIZE, FALSE, 0);
    ReleaseSemaphore(runner_notices, 1, 0);
    return TRUE;
}

// A Ctrl+C that belongs to no command, before any command has run or more than a second after
// the last one ended, ends the launcher as it ends any console program. Each case runs in a
// process of its own, which must end with the status of a process that Ctrl+C ended.
//
// The console gives each process its notice on a thread of its own, which may run after the
// case's process has ended and the runner has moved on. The runner waits until its notices
// have been answered before it removes its handler: a notice that came after the removal would
// find only the launcher's handler, left in place by the earlier tests' commands, and end the
// runner.
TEST_F(RunnerCorners, ConsoleInterruptsOutsideACommandEndTheLauncher)
{
    if (GetConsoleWindow() == 0)
        GTEST_SKIP() << "no console to send Ctrl+C in; the test command runs this under a terminal";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    tree.file("paper.tex");
    type(dlg, IDC_FILE, "paper.tex");
    const struct {
        const char *what;
        bool after_a_command;
    } cases[] = {
        {"before any command", false},
        {"more than a second after a command", true},
    };
    static_assert(std::size(cases) == std::size(runner_notice_threads), "one notice a case");
    runner_notices_seen = 0;
    runner_notices = CreateSemaphoreA(0, 0, (LONG)std::size(cases), 0);
    ASSERT_TRUE(runner_notices);
    ASSERT_TRUE(SetConsoleCtrlHandler(spare_the_test_runner, TRUE));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                // This process ran the test from its start, so it holds the runner's handler.
                SetConsoleCtrlHandler(spare_the_test_runner, FALSE);
                if (c.after_a_command) {
                    run();
                    Sleep(1500);  // past the launcher's second for a late notice
                }
                // Called before the launcher's handler and passing the notice on to it: once
                // every handler has answered, a launcher still running has outlived it.
                notice_seen = CreateEventA(0, FALSE, FALSE, 0);
                SetConsoleCtrlHandler(witness_of_notices, TRUE);
                GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
                wait_for_the_notice();
                fprintf(stderr, "the launcher outlived the Ctrl+C\n");
                _exit(3);
            },
            // Windows gives a process that Ctrl+C ended this status; Wine gives 0.
            [](int status) { return status == (int)0xC000013AL || status == 0; }, "");
    }
    // Only the runner comes this far: the process of each case ends within its statement, and
    // the process of a later case passes over the earlier statements without running them.
    for (const auto &c : cases)
        ASSERT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(runner_notices, 30000))
            << "the runner had no notice of the Ctrl+C " << c.what;
    for (HANDLE thread : runner_notice_threads) {
        ASSERT_TRUE(thread);
        EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(thread, 30000));
        CloseHandle(thread);
    }
    SetConsoleCtrlHandler(spare_the_test_runner, FALSE);
    CloseHandle(runner_notices);
}
#endif

#ifndef _WIN32
// Entries that this user may not read. Whoever runs the test (root reads everything), each row
// ends in a box or a status that tells the truth, and nothing is run with a text it cannot use.
TEST_F(RunnerCorners, UnreadableEntriesGetABoxOrATruthfulStatus)
{
    namespace fs = std::filesystem;
    tree.file("closed/a b.tex", "closed a b");
    tree.file("closed/b.tex", "closed b");
    tree.file("unlisted/a b.tex", "unlisted a b");
    tree.file("locked.tex", "locked");
    tree.file("locked file.tex", "locked file");
    fs::permissions(tree.path("closed"), fs::perms::none);
    fs::permissions(tree.path("unlisted"), fs::perms::owner_write | fs::perms::owner_exec);
    fs::permissions(tree.path("locked.tex"), fs::perms::none);
    fs::permissions(tree.path("locked file.tex"), fs::perms::none);

    want_split();
    for (const char *name :
         {"closed/a b.tex", "closed/b.tex", "unlisted/a b.tex", "locked.tex", "locked file.tex"}) {
        SCOPED_TRACE(name);
        struct stat st;
        const bool reachable = stat(name, &st) == 0;
        const bool readable = access(name, R_OK) == 0;
        const bool resolved = strchr(name, ' ') == nullptr || reachable;
        tools.clear_log();
        type(dlg, IDC_FILE, name);
        std::vector<support::seen_box> boxes = run();
        std::vector<stand_in_run> runs = tools.runs();
        if (!resolved) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(std::string("Can't find the file: ") + name, boxes[0].text);
            EXPECT_TRUE(runs.empty());
            continue;
        }
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ("pux", runs[0].program);
        if (!reachable || readable)
            EXPECT_TRUE(boxes.empty());
        if (!reachable) {
            // A bare name reaches the translator unlooked-at; the split has no short path.
            EXPECT_EQ("Translation Completed", text(dlg, IDC_STATUS));
            EXPECT_EQ(1u, runs.size());
        } else if (!readable) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ("The TeX file was not split: the file cannot be read.", boxes[0].text);
            EXPECT_EQ("Translation Completed", text(dlg, IDC_STATUS));
            EXPECT_EQ(1u, runs.size());
        } else {
            EXPECT_EQ("Splitting Completed", text(dlg, IDC_STATUS));
            ASSERT_EQ(2u, runs.size());
            EXPECT_FALSE(runs[1].input.empty());
        }
    }
    // Nothing lost.
    for (const char *folder : {"closed", "unlisted"})
        fs::permissions(tree.path(folder), fs::perms::owner_all);
    fs::permissions(tree.path("locked.tex"), fs::perms::owner_read);
    fs::permissions(tree.path("locked file.tex"), fs::perms::owner_read);
    EXPECT_EQ("closed a b", support::read_file(tree.path("closed/a b.tex")));
    EXPECT_EQ("closed b", support::read_file(tree.path("closed/b.tex")));
    EXPECT_EQ("unlisted a b", support::read_file(tree.path("unlisted/a b.tex")));
    EXPECT_EQ("locked", support::read_file(tree.path("locked.tex")));
    EXPECT_EQ("locked file", support::read_file(tree.path("locked file.tex")));
}
#endif

}  // namespace

namespace
{

using support::stand_in_run;
using support::type;

// The longest short path that the split command takes: 239 characters, with "type " and
// " | zozozuze" the command's whole 255. The split runs with the path whole.
TEST_F(Runner, TheLongestSplitPathRunsWhole)
{
    const std::string name = name_of_short_path_length(tree, 239);
    ASSERT_FALSE(name.empty());
    tree.file(name, "deep");
    want_split();
    type(dlg, IDC_FILE, name);
    EXPECT_TRUE(run().empty());
    std::vector<stand_in_run> runs = tools.runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("zozozuze", runs[1].program);
    EXPECT_EQ("deep", runs[1].input);
    const std::string command = pux_command;
    EXPECT_EQ((size_t)PUX_TEXT_MAX, command.size());
    EXPECT_EQ(0u, command.find("type "));
    EXPECT_EQ(command.size() - strlen(" | zozozuze"), command.rfind(" | zozozuze"));
}

}  // namespace

namespace
{

using support::click;
using support::stand_in_run;
using support::text;
using support::type;

// Switches and hostile names together, through the real interpreter: whatever the switches
// leave open, no piece of a name ever runs as a command, and a command that runs hands the
// translator the name whole, after the switches exactly as typed.
class SwitchesBeforeTheName : public Runner
{
protected:
    // The hostile names that this platform's file system can hold and this interpreter can
    // pass; each file holds its own name.
    std::vector<std::string> hostile_files()
    {
        std::vector<std::string> names;
        for (const support::quoted_name &c : support::quoted_names) {
            bool holdable = c.name.find_first_of("/\\") == std::string::npos;
            for (unsigned char b : c.name)
                holdable = holdable && b >= 0x20 && b != 0x7f;
#ifdef _WIN32
            holdable = holdable && c.name.find_first_of("<>:\"|?*") == std::string::npos;
            for (unsigned char b : c.name)
                holdable = holdable && b < 0x80;
#endif
            if (holdable && c.for_this_build() != support::refused)
                names.push_back(c.name);
        }
        for (const std::string &name : names)
            tree.file(name, "content of " + name);
        return names;
    }
};

TEST_F(SwitchesBeforeTheName, NoSwitchesUndoTheNamesQuoting)
{
    const char *const quote_open = support::switches_quote_open_box;
    const char *const escape_open = support::switches_escape_open_box;
    const char *const ends = support::switches_end_command_box;
    struct {
        std::string switches;
        const char *box_on_cmd, *box_on_sh;  // null: it runs
    } cases[] = {
        {"-title \"My", quote_open, quote_open},
        {"-title \"My book\"", nullptr, nullptr},
        {"-x 'a b'", nullptr, nullptr},
        {"-title \"it's\"", nullptr, nullptr},
        {"it's", nullptr, quote_open},
        {"-x ^", escape_open, nullptr},
        {"-x \\", nullptr, escape_open},
        {"-title ^\"My", quote_open, quote_open},
        {"-x \\\"", quote_open, nullptr},
        {"-x \\\"\"", quote_open, quote_open},
        {"-x \"a\"\"b\"", quote_open, nullptr},
        {"-x \"a \\\" b\"", quote_open, nullptr},
        {"-x \"$(echo \")\"", quote_open, quote_open},
        {"-x `echo \"`", quote_open, quote_open},
        {"-x 2>&1", nullptr, nullptr},
        {"-x &", ends, ends},
        {"-x | ", ends, ends},
        {"-c #ff0000", nullptr, ends},
    };
    const std::vector<std::string> names = hostile_files();
    for (const auto &c : cases) {
        const char *box = PUX_INTERPRETER == PUX_CMD ? c.box_on_cmd : c.box_on_sh;
        for (const std::string &name : names) {
            SCOPED_TRACE("switches [" + c.switches + "], name [" + name + "]");
            tools.clear_log();
            type(dlg, IDC_SWITCHES, c.switches);
            type(dlg, IDC_FILE, name);
            std::vector<support::seen_box> boxes = run();
            std::vector<stand_in_run> runs = tools.runs();
            EXPECT_FALSE(support::exists(tree.path("canary")));
            if (box) {
                ASSERT_EQ(1u, boxes.size());
                EXPECT_EQ(box, boxes[0].text);
                EXPECT_EQ("Error", boxes[0].caption);
                EXPECT_EQ("", text(dlg, IDC_STATUS));
                EXPECT_TRUE(runs.empty()) << runs.size() << " programs ran";
                EXPECT_EQ(0u, text(dlg, IDC_COMMAND).find('['));
                continue;
            }
            EXPECT_TRUE(boxes.empty());
            ASSERT_EQ(1u, runs.size()) << "a second command ran: " << runs.back().program;
            EXPECT_EQ("pux", runs[0].program);
            EXPECT_EQ(0u, std::string(pux_command).find("pux  " + c.switches + " "));
            ASSERT_FALSE(runs[0].args.empty());
            EXPECT_EQ("content of " + name, support::read_file(runs[0].args.back()))
                << runs[0].args.back();
            EXPECT_EQ("Translation Completed", text(dlg, IDC_STATUS));
        }
    }
}

}  // namespace

namespace
{

using support::stand_in_run;
using support::text;
using support::type;

// The path that the split command hands `type`: cmd.exe's `type` reads a `/` as the start of a
// switch, so on Windows it gets `\` instead; the translator's command keeps the name as typed.
TEST_F(Runner, TheSplitHandsTypeAPathItReadsAsOne)
{
    tree.file("chapters/intro.tex", "content of chapters/intro.tex");
    want_split();
    type(dlg, IDC_FILE, "chapters/intro.tex");
    EXPECT_TRUE(run().empty());
    EXPECT_EQ("Splitting Completed", text(dlg, IDC_STATUS));
    std::vector<stand_in_run> runs = tools.runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ((std::vector<std::string>{"-s", "chapters/intro.tex"}), runs[0].args);
    EXPECT_EQ("content of chapters/intro.tex", runs[1].input);
#ifdef _WIN32
    EXPECT_EQ("type chapters\\intro.tex | zozozuze", std::string(pux_command));
#else
    EXPECT_EQ("type chapters/intro.tex | zozozuze", std::string(pux_command));
#endif
}

}  // namespace
