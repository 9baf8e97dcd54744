// File names in every script, handed to the launcher by each of its three ways in: typed into the
// file field, picked in the open-file box, and given on the program's command line. For every
// name of the table in names-in-every-script.txt, the stand-in translator must receive one
// argument by which it opens the file, the splitter must receive the file's bytes, and the
// command display must show the command legibly, as text in the name's own script. On Windows
// the stand-in is an 8-bit program of the system's code page, as translators are: a name that
// code page cannot spell must reach it by its short path.
//
// On Windows the launcher's 8-bit texts are in the active code page: UTF-8 where the program's
// manifest sets it (and Windows or Wine honours it), the ANSI code page otherwise. A build without
// that setting runs this file too; it runs the rows that its code page can spell (the Latin-1
// ones under code page 1252) and must pass them all.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/stand_ins.h"
#include "support/launcher_dialog.h"

#ifndef _WIN32
#include <filesystem>
#endif

namespace
{

using support::click;
using support::stand_in_run;

// One row of the table: the name, as a UTF-8 text with '/' between folders, and how the command
// display shows it on Linux and on Windows, with {dir} for the test's folder.
struct name_row {
    std::string name;
    std::string sh_display;
    std::string cmd_display;
};

// The Windows column's entry for a name that goes by its short path.
const char by_short_path[] = "(short path)";

std::vector<name_row> name_table()
{
    const std::string path = support::build_machine_path(std::string(PUX_SOURCE_DIR) +
                                                         "/tests/names-in-every-script.txt");
    std::vector<name_row> rows;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        EXPECT_NE(second, std::string::npos) << "a row without its three columns: " << line;
        if (second == std::string::npos)
            continue;
        rows.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                        line.substr(second + 1)});
    }
    return rows;
}

// A display of the table with the folder that the name was given in for {dir}, and the test's
// folder for {root}; an empty folder for a name that stays relative takes the separator after
// {dir} away as well.
std::string in_folder(std::string display, const std::string &folder, const std::string &root)
{
    size_t at = display.find("{dir}");
    if (at != std::string::npos)
        display.replace(at, folder.empty() ? 6 : 5, folder);
    at = display.find("{root}");
    if (at != std::string::npos)
        display.replace(at, 6, root);
    return display;
}

bool only_latin1(const std::string &utf8)
{
    // Every character below U+0100: ASCII bytes, or a two-byte sequence led by 0xC2 or 0xC3.
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80) {
            if (c != 0xC2 && c != 0xC3)
                return false;
            ++i;
        }
    }
    return true;
}

std::string final_name(const std::string &name)
{
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

#ifdef _WIN32

std::wstring wide(const std::string &utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, 0, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], n);
    return out;
}

std::string utf8(const std::wstring &text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, 0, 0, 0, 0);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, 0, 0);
    return out;
}

// The code page of the system's 8-bit programs, the translator among them.
UINT system_code_page()
{
    char digits[8] = "";
    GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits);
    return (UINT)atoi(digits);
}

// The launcher's 8-bit spelling of a text: its bytes in the active code page. False when the
// code page has no exact spelling of it.
bool in_code_page(const std::string &text, std::string &out)
{
    if (GetACP() == CP_UTF8) {
        out = text;
        return true;
    }
    std::wstring w = wide(text);
    BOOL lost = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), -1, 0, 0, 0, &lost);
    if (n <= 0 || lost)
        return false;
    out.assign(n - 1, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), -1, &out[0], n, 0, &lost);
    return !lost;
}

// A control's text as the system holds it, in UTF-16, given back in UTF-8. It may belong to
// another process, and that process may be busy: the wait is bounded.
bool control_text(HWND control, std::string &text)
{
    wchar_t buffer[1024] = {0};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, 500, &copied))
        return false;
    text = utf8(buffer);
    return true;
}

std::string shown_text(HWND dlg, int id)
{
    std::string text;
    control_text(GetDlgItem(dlg, id), text);
    return text;
}

FILE *open_by_name(const std::string &name, const char *mode)
{
    return _wfopen(wide(name).c_str(), wide(mode).c_str());
}

bool make_folder(const std::string &path)
{
    return CreateDirectoryW(wide(path).c_str(), 0) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The path's short form, as the system gives it, in UTF-8.
std::string short_path(const std::string &path)
{
    wchar_t buffer[1024] = {0};
    if (!GetShortPathNameW(wide(path).c_str(), buffer, 1024))
        return "";
    return utf8(buffer);
}

#else

bool in_code_page(const std::string &text, std::string &out)
{
    out = text;
    return true;
}

std::string shown_text(HWND dlg, int id)
{
    return support::text(dlg, id);
}

FILE *open_by_name(const std::string &name, const char *mode)
{
    return fopen(name.c_str(), mode);
}

bool make_folder(const std::string &path)
{
    std::error_code error;
    std::filesystem::create_directory(path, error);
    return !error;
}

#endif

bool is_ascii(const std::string &text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

std::string read_by_name(const std::string &name)
{
    std::string bytes;
    if (FILE *file = open_by_name(name, "rb")) {
        char block[4096];
        size_t got;
        while ((got = fread(block, 1, sizeof block, file)) > 0)
            bytes.append(block, got);
        fclose(file);
    }
    return bytes;
}

// One file of the table, made in the test's tree. Its content names it, so that whatever
// reached the stand-ins can be told to be this file and no other.
struct named_file {
    std::string name;  // as in the table
    std::string relative;  // with the platform's separators, in UTF-8
    std::string path;  // absolute, in UTF-8
    std::string content;
    bool blank;  // the file's own name holds a blank
    std::string display;  // the table's display for this platform, with {dir} or {root}
    std::string root;  // the test's folder
};

named_file make_named_file(const support::temp_tree &tree, const name_row &row)
{
    named_file f;
    const std::string &name = row.name;
    f.name = name;
#ifdef _WIN32
    f.display = row.cmd_display;
#else
    f.display = row.sh_display;
#endif
    f.root = tree.root();
    f.relative = support::native(name);
    f.path = tree.root() + support::separator + f.relative;
    f.content = "\\documentclass{article} % " + name + "\n\\begin{document}\nx\n\\end{document}\n";
    f.blank = final_name(name).find(' ') != std::string::npos;
    for (size_t at = f.path.find(support::separator, tree.root().size() + 1);
         at != std::string::npos; at = f.path.find(support::separator, at + 1))
        EXPECT_TRUE(make_folder(f.path.substr(0, at))) << f.path.substr(0, at);
    FILE *file = open_by_name(f.path, "wb");
    EXPECT_TRUE(file) << "cannot make " << f.path;
    if (file) {
        fwrite(f.content.data(), 1, f.content.size(), file);
        fclose(file);
    }
    return f;
}

// What every way in must come to, once "Run" has run with both split boxes checked.
// `folder` is the folder that the name was given in, as the display names it ({dir} in the
// table), empty where the name was typed relative to the current folder.
void expect_translated_and_split(const support::stand_ins &tools, const named_file &f,
                                 const std::string &folder, const std::string &display,
                                 const std::string &status)
{
    EXPECT_EQ("Splitting Completed", status);
    std::vector<stand_in_run> runs = tools.runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("pux", runs[0].program);
    ASSERT_EQ(2u, runs[0].args.size()) << "the name must arrive as one argument";
    EXPECT_EQ("-s", runs[0].args[0]);
    const std::string &argument = runs[0].args[1];
    EXPECT_EQ(f.content, read_by_name(argument))
        << "the argument does not open the file: " << argument;
    // The translator, an 8-bit program on Windows, opens the file by the argument it received.
    EXPECT_TRUE(runs[0].opened) << "the translator could not open " << argument;
    EXPECT_EQ(f.content, runs[0].opened_content);
    EXPECT_EQ("zozozuze", runs[1].program);
    EXPECT_EQ(f.content, runs[1].input);
    // The display shows the command as the table has it, with that very argument.
#ifdef _WIN32
    const std::string by_short = short_path(f.path);
    if (system_code_page() == 1252 || f.blank) {
        if (f.display == by_short_path) {
            EXPECT_EQ("pux  -s " + by_short, display);
            EXPECT_EQ(by_short, argument);
            EXPECT_TRUE(is_ascii(argument)) << argument;
        } else {
            EXPECT_EQ("pux  -s " + in_folder(f.display, folder, f.root), display);
            EXPECT_NE(std::string::npos, display.find(argument)) << argument;
        }
    } else {
        // The column is for code page 1252; another system code page spells other names, and
        // the name then goes by its short path or stands in the display in its own script.
        EXPECT_TRUE(argument == by_short || display.find(final_name(f.name)) != std::string::npos)
            << display;
    }
#else
    EXPECT_EQ("pux  -s " + in_folder(f.display, folder, f.root), display);
    EXPECT_NE(std::string::npos, display.find(argument)) << argument;
#endif
}

// The split command that the runner leaves in its buffer: the short path of the file.
void expect_split_command_by_short_path()
{
#ifdef _WIN32
    std::string split(pux_command);
    EXPECT_EQ(0u, split.find("type ")) << split;
    EXPECT_TRUE(is_ascii(split)) << split;
#endif
}

// A tree with the stand-ins on PATH and one file for each name of the table that the active
// code page can spell.
class NamesInEveryScript : public ::testing::Test
{
protected:
    support::temp_tree tree;
    support::stand_ins tools{tree};
    std::vector<named_file> files;

    void SetUp() override
    {
        std::vector<name_row> rows = name_table();
        ASSERT_GE(rows.size(), 12u) << "the table of names was not found";
        for (const name_row &row : rows) {
            const std::string &name = row.name;
            std::string spelled;
            if (!in_code_page(name, spelled)) {
                // Only a build without the UTF-8 code page comes here, and never for Latin-1.
                EXPECT_FALSE(only_latin1(name))
                    << "a Latin-1 name must run in every code page: " << name;
                continue;
            }
            files.push_back(make_named_file(tree, row));
        }
        ASSERT_FALSE(files.empty());
    }

    // The folder that a name was given in, as the display names it: none where it was typed
    // relative to the current folder; otherwise the test's folder, on Windows by its short path.
    std::string folder_shown(bool typed) const
    {
        if (typed)
            return "";
#ifdef _WIN32
        return short_path(tree.root());
#else
        return tree.root();
#endif
    }

    // The launcher's own spelling of a text of the table.
    static std::string spelled(const std::string &text)
    {
        std::string out;
        EXPECT_TRUE(in_code_page(text, out)) << text;
        return out;
    }

    void want_split(HWND dlg)
    {
        click(dlg, IDC_SPLITTABLE);
        click(dlg, IDC_SPLIT_HERE);
    }

    void run(HWND dlg)
    {
        support::begin_boxes(dlg);
        click(dlg, IDC_RUN);
        std::vector<support::seen_box> boxes = support::end_boxes();
        for (const support::seen_box &box : boxes)
            ADD_FAILURE() << "a box said: " << box.text;
    }
};

TEST_F(NamesInEveryScript, TypedIntoTheFileField)
{
    for (const named_file &f : files) {
        SCOPED_TRACE(f.name);
        tools.clear_log();
        support::dialog dlg;
        want_split(dlg);
        support::type(dlg, IDC_FILE, spelled(f.relative));
        run(dlg);
        expect_translated_and_split(tools, f, folder_shown(true), shown_text(dlg, IDC_COMMAND),
                                    shown_text(dlg, IDC_STATUS));
        expect_split_command_by_short_path();
    }
}

TEST_F(NamesInEveryScript, PickedInTheOpenFileBox)
{
    for (const named_file &f : files) {
        SCOPED_TRACE(f.name);
        tools.clear_log();
        support::dialog dlg;
        want_split(dlg);
        support::answer_open_box(spelled(f.path).c_str());
        click(dlg, IDC_SELECT);
        EXPECT_EQ(1, support::open_boxes_seen());
        EXPECT_EQ(f.path, shown_text(dlg, IDC_FILE));
        run(dlg);
        expect_translated_and_split(tools, f, folder_shown(false), shown_text(dlg, IDC_COMMAND),
                                    shown_text(dlg, IDC_STATUS));
        expect_split_command_by_short_path();
    }
}

#ifdef _WIN32

struct program_window {
    DWORD process;
    const char *caption;
    HWND found;
};

BOOL CALLBACK find_program_window(HWND window, LPARAM context)
{
    program_window *search = reinterpret_cast<program_window *>(context);
    DWORD owner = 0;
    char caption[64] = "";
    GetWindowThreadProcessId(window, &owner);
    GetWindowTextA(window, caption, sizeof caption);
    if (owner == search->process && IsWindowVisible(window) &&
        strcmp(caption, search->caption) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND window_of(DWORD process, const char *caption)
{
    program_window search = {process, caption, 0};
    EnumWindows(find_program_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The real program, started as the desktop starts it for a file that the user opens with it:
// by CreateProcessW, with the file's path quoted on a UTF-16 command line. It is driven by
// messages from here: both split boxes checked, "Run" clicked, and "Quit" when it has run.
TEST_F(NamesInEveryScript, GivenOnTheProgramsCommandLine)
{
    const std::wstring program = wide(support::build_machine_path(PUX_GUI_PROGRAM));
    for (const named_file &f : files) {
        SCOPED_TRACE(f.name);
        tools.clear_log();
        std::wstring line = L"\"" + program + L"\" \"" + wide(f.path) + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child = {};
        ASSERT_TRUE(CreateProcessW(program.c_str(), &line[0], 0, 0, FALSE, 0, 0,
                                   wide(tree.root()).c_str(), &startup, &child))
            << "cannot start " << support::build_machine_path(PUX_GUI_PROGRAM) << ", error "
            << GetLastError();

        HWND dlg = 0;
        for (int tries = 0; tries < 3000 && !dlg; ++tries) {
            dlg = window_of(child.dwProcessId, "PuX launcher");
            if (!dlg && WaitForSingleObject(child.hProcess, 20) == WAIT_OBJECT_0)
                break;
        }
        std::string field, display, status;
        if (dlg) {
            control_text(GetDlgItem(dlg, IDC_FILE), field);
            SendMessageTimeoutW(GetDlgItem(dlg, IDC_SPLITTABLE), BM_SETCHECK, BST_CHECKED, 0,
                                SMTO_ABORTIFHUNG, 5000, 0);
            SendMessageTimeoutW(GetDlgItem(dlg, IDC_SPLIT_HERE), BM_SETCHECK, BST_CHECKED, 0,
                                SMTO_ABORTIFHUNG, 5000, 0);
            PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_RUN, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_RUN)));
            // The program answers nothing while its commands run; it is asked again until it has
            // finished, or until an "Error" box shows instead.
            for (int tries = 0; tries < 600; ++tries) {
                if (control_text(GetDlgItem(dlg, IDC_STATUS), status) &&
                    status == "Splitting Completed")
                    break;
                if (HWND box = window_of(child.dwProcessId, "Error")) {
                    std::string said;
                    control_text(GetDlgItem(box, 0xFFFF), said);
                    ADD_FAILURE() << "the program showed an \"Error\" box: " << said;
                    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    break;
                }
                Sleep(100);
            }
            control_text(GetDlgItem(dlg, IDC_COMMAND), display);
            PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_QUIT, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_QUIT)));
        } else {
            ADD_FAILURE() << "the launcher's window did not appear";
        }
        support::child_end end = support::wait_for_child(child, 60000);
        EXPECT_TRUE(end.ended_by_itself) << "the program did not end on \"Quit\"";
        EXPECT_EQ(0u, end.status);

        EXPECT_EQ("\"" + f.path + "\"", field) << "the file field holds the tail as given";
        expect_translated_and_split(tools, f, folder_shown(false), display, status);
    }
}

#else

// On Linux the program's arguments, joined by one blank, are the tail that WinMain is given:
// each path is handed over as a desktop hands it, as one argument without quotes.
TEST_F(NamesInEveryScript, GivenOnTheProgramsCommandLine)
{
    for (const named_file &f : files) {
        SCOPED_TRACE(f.name);
        tools.clear_log();
        std::string field, display, status;
        support::soon([&] {
            HWND dlg = support::active_dialog();
            field = shown_text(dlg, IDC_FILE);
            want_split(dlg);
            run(dlg);
            display = shown_text(dlg, IDC_COMMAND);
            status = shown_text(dlg, IDC_STATUS);
            click(dlg, IDC_QUIT);
        });
        std::string tail = f.path;
        EXPECT_EQ(0, WinMain(GetModuleHandleA(0), 0, &tail[0], SW_SHOWDEFAULT));
        EXPECT_EQ(f.path, field);
        expect_translated_and_split(tools, f, folder_shown(false), display, status);
    }
}

#endif

}  // namespace
