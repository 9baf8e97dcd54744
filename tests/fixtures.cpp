// The tests' temporary trees and stand-in set-up, for both builds.
#include "fixtures.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace fixtures
{

std::string text_of(const std::string &piece, size_t bytes)
{
    std::string text(bytes % piece.size(), 'x');
    while (text.size() < bytes)
        text += piece;
    return text;
}

#ifdef _WIN32
child_end wait_for_child(const PROCESS_INFORMATION &child, DWORD milliseconds)
{
    child_end end;
    end.ended_by_itself = WaitForSingleObject(child.hProcess, milliseconds) == WAIT_OBJECT_0;
    end.status = 12345;
    GetExitCodeProcess(child.hProcess, &end.status);
    if (!end.ended_by_itself)
        TerminateProcess(child.hProcess, 99);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return end;
}
#endif

std::string native(std::string relative)
{
    for (char &c : relative) {
        if (c == '/')
            c = separator;
    }
    return relative;
}

static std::string current_dir()
{
    char buffer[4096];
#ifdef _WIN32
    return _getcwd(buffer, sizeof buffer) ? buffer : "";
#else
    return getcwd(buffer, sizeof buffer) ? buffer : "";
#endif
}

static void change_dir(const std::string &dir)
{
#ifdef _WIN32
    _chdir(dir.c_str());
#else
    if (chdir(dir.c_str()) != 0)
        perror(dir.c_str());
#endif
}

temp_tree::temp_tree()
{
    static int counter;
    fs::path base = fs::temp_directory_path();
    for (;;) {
        char name[64];
        snprintf(name, sizeof name, "pux-test-%d-%d",
                 (int)
#ifdef _WIN32
                     GetCurrentProcessId()
#else
                     getpid()
#endif
                         ,
                 ++counter);
        fs::path candidate = base / name;
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            root_ = candidate.string();
            break;
        }
    }
#ifdef _WIN32
    // The tree's own long path, so that expectations compare like with like.
    char full[MAX_PATH];
    if (GetLongPathNameA(root_.c_str(), full, sizeof full))
        root_ = full;
#else
    char *real = realpath(root_.c_str(), 0);
    if (real) {
        root_ = real;
        free(real);
    }
#endif
    previous_cwd_ = current_dir();
    change_dir(root_);
}

temp_tree::~temp_tree()
{
    change_dir(previous_cwd_);
    std::error_code error;
#ifndef _WIN32
    // Folders left without permissions by a test would stop the removal.
    for (auto it = fs::recursive_directory_iterator(
             root_, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
#endif
    fs::remove_all(root_, error);
}

std::string temp_tree::path(const std::string &relative) const
{
    return root_ + separator + native(relative);
}

std::string temp_tree::file(const std::string &relative, const std::string &content)
{
    std::string where = path(relative);
    std::error_code error;
    fs::create_directories(fs::path(where).parent_path(), error);
    std::ofstream out(where, std::ios::binary);
    out << content;
    return where;
}

std::string temp_tree::folder(const std::string &relative)
{
    std::string where = path(relative);
    std::error_code error;
    fs::create_directories(where, error);
    return where;
}

std::string build_machine_path(std::string path)
{
#ifdef _WIN32
    if (!path.empty() && path[0] == '/')
        path = "Z:" + native(path);
#endif
    return path;
}

std::string tools_dir()
{
    return build_machine_path(PUX_TOOLS_DIR);
}

void set_env(const char *name, const char *value)
{
#ifdef _WIN32
    SetEnvironmentVariableA(name, value);
    std::string entry = std::string(name) + "=" + (value ? value : "");
    _putenv(entry.c_str());
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool exists(const std::string &path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

stand_ins::stand_ins(const temp_tree &tree) : log_(tree.root() + separator + "stand-in.log")
{
    const char *path = getenv("PATH");
    previous_path_ = path ? path : "";
#ifdef _WIN32
    std::string both = tools_dir() + ";" + previous_path_;
#else
    std::string both = tools_dir() + ":" + previous_path_;
#endif
    set_env("PATH", both.c_str());
    set_env("STAND_IN_LOG", log_.c_str());
}

stand_ins::~stand_ins()
{
    set_env("PATH", previous_path_.c_str());
    set_env("STAND_IN_LOG", 0);
}

void stand_ins::clear_log() const
{
    std::error_code error;
    fs::remove(log_, error);
}

static std::string unescape(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += (char)strtol(text.substr(i + 2, 2).c_str(), 0, 16);
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

static std::string from_hex(const std::string &hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += (char)strtol(hex.substr(i, 2).c_str(), 0, 16);
    return bytes;
}

std::vector<stand_in_run> stand_ins::runs() const
{
    std::vector<stand_in_run> all;
    std::istringstream in(read_file(log_));
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 3, "== ") == 0) {
            all.emplace_back();
            all.back().program = line.substr(3);
        } else if (all.empty()) {
            continue;
        } else if (line.compare(0, 4, "cwd=") == 0) {
            all.back().cwd = unescape(line.substr(4));
        } else if (line.compare(0, 4, "arg=") == 0) {
            all.back().args.push_back(unescape(line.substr(4)));
        } else if (line.compare(0, 5, "note=") == 0) {
            all.back().notes.push_back(line.substr(5));
        } else if (line.compare(0, 6, "stdin=") == 0) {
            all.back().has_input = true;
            all.back().input = from_hex(line.substr(6));
        } else if (line.compare(0, 6, "opens=") == 0) {
            all.back().opened = true;
            all.back().opened_content = from_hex(line.substr(6));
        }
    }
    return all;
}

}  // namespace fixtures
