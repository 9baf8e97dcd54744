// The launcher on TeX files where Windows users keep them: in the 32-bit program folder of 64-bit
// Windows, whose name holds blanks and parentheses, and in a folder with blanks in the user's
// profile. Each file is typed into the file field by its long and by its short path and run
// with the split, through the real cmd.exe and the stand-ins.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <windows.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/stand_ins.h"
#include "support/launcher_dialog.h"

namespace
{

namespace fs = std::filesystem;
using support::click;
using support::text;
using support::type;

// True when this 32-bit program runs on 64-bit Windows.
bool on_64_bit_windows()
{
    typedef BOOL(WINAPI * is_wow64_function)(HANDLE, PBOOL);
    is_wow64_function is_wow64 = (is_wow64_function)(void *)GetProcAddress(
        GetModuleHandleA("kernel32.dll"), "IsWow64Process");
    BOOL wow64 = FALSE;
    return is_wow64 && is_wow64(GetCurrentProcess(), &wow64) && wow64;
}

std::string variable(const char *name)
{
    const char *value = getenv(name);
    return value ? value : "";
}

std::string short_of(const std::string &path)
{
    char out[MAX_PATH] = "";
    DWORD n = GetShortPathNameA(path.c_str(), out, sizeof out);
    return n > 0 && n < sizeof out ? out : "";
}

// A folder made for the test inside a folder of the system's, removed with its content at the end.
struct made_folder {
    std::string path;
    explicit made_folder(const std::string &where) : path(where) { fs::create_directories(path); }
    ~made_folder()
    {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

TEST(UserFolders, FilesInProgramAndProfileFoldersReachBothPrograms)
{
    struct folder_case {
        const char *label;
        std::string base;  // the system's folder; empty where this Windows has none
        const char *folder;  // made in it for the test
    };
    // Under Wine, a run meant for 64-bit Windows must not pass quietly in a 32-bit prefix.
    if (variable("WINEARCH") == "win64")
        EXPECT_TRUE(on_64_bit_windows()) << "asked for a 64-bit prefix, but this is not WoW64";
    std::string program_files_x86 = variable("ProgramFiles(x86)");
    if (on_64_bit_windows()) {
        // Where 32-bit programs are installed on 64-bit Windows.
        EXPECT_EQ("C:\\Program Files (x86)", program_files_x86);
    } else {
        EXPECT_EQ("", program_files_x86) << "32-bit Windows has no folder for 32-bit programs";
    }
    std::vector<folder_case> cases = {
        {"the 32-bit program folder", program_files_x86, "PuX Test (x86) files"},
        {"the program folder", variable("ProgramFiles"), "PuX Test files"},
        {"a folder with blanks in the user's profile", variable("USERPROFILE"),
         "My TeX Files\\Draft (2)"},
    };

    support::temp_tree tree;
    support::stand_ins tools{tree};
    support::dialog dlg;
    click(dlg, IDC_SPLITTABLE);
    click(dlg, IDC_SPLIT_HERE);
    int folders_tried = 0;
    for (const folder_case &c : cases) {
        if (c.base.empty())
            continue;
        SCOPED_TRACE(c.label);
        folders_tried++;
        made_folder folder(c.base + "\\" + c.folder);
        std::string content = std::string("\\documentclass{article} % in ") + c.label + "\n";
        std::string file = folder.path + "\\chapter one.tex";
        {
            std::FILE *out = std::fopen(file.c_str(), "wb");
            ASSERT_TRUE(out != nullptr) << file;
            std::fputs(content.c_str(), out);
            std::fclose(out);
        }
        std::string short_path = short_of(file);
        ASSERT_NE("", short_path) << file;
        // The long path takes the resolving path, the short path (no blank) the quick one; both
        // must hand pux the short path, which cmd.exe passes as one word.
        for (const std::string &typed : {file, short_path}) {
            SCOPED_TRACE(typed);
            tools.clear_log();
            type(dlg, IDC_FILE, typed);
            support::begin_boxes(dlg);
            click(dlg, IDC_RUN);
            EXPECT_TRUE(support::end_boxes().empty());
            std::vector<support::stand_in_run> runs = tools.runs();
            ASSERT_EQ(2u, runs.size());
            EXPECT_EQ("pux", runs[0].program);
            ASSERT_EQ(2u, runs[0].args.size());
            EXPECT_EQ("-s", runs[0].args[0]);
            EXPECT_EQ(short_path, runs[0].args[1]);
            EXPECT_EQ(content, support::read_file(runs[0].args[1]));
            EXPECT_EQ("zozozuze", runs[1].program);
            EXPECT_EQ(content, runs[1].input);
            EXPECT_EQ("Splitting Completed", text(dlg, IDC_STATUS));
        }
    }
    EXPECT_GE(folders_tried, on_64_bit_windows() ? 3 : 2);
}

}  // namespace
#endif
