// The tests' temporary trees and the files and settings in them, for both builds.
#include "temp_tree.h"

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

namespace support
{

std::string text_of(const std::string &piece, size_t bytes)
{
    std::string text(bytes % piece.size(), 'x');
    while (text.size() < bytes)
        text += piece;
    return text;
}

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

}  // namespace support
