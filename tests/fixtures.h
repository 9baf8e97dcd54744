// Small fixtures for the launcher's tests: a temporary folder tree that the test works in, the
// stand-in programs on PATH and their log read back, texts of a given length, and on Windows
// the end of a child process.
#ifndef PUX_TESTS_FIXTURES_H
#define PUX_TESTS_FIXTURES_H

#include <stddef.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fixtures
{

#ifdef _WIN32
const char separator = '\\';
#else
const char separator = '/';
#endif

// A fresh temporary folder, made the current directory for the fixture's life, and removed
// with everything in it afterwards.
class temp_tree
{
public:
    temp_tree();
    ~temp_tree();
    temp_tree(const temp_tree &) = delete;
    temp_tree &operator=(const temp_tree &) = delete;

    // The absolute path of a name relative to the root, with the platform's separators.
    std::string path(const std::string &relative) const;
    // Makes a file (and the folders on its way) and returns its absolute path.
    std::string file(const std::string &relative, const std::string &content = "x");
    std::string folder(const std::string &relative);
    const std::string &root() const { return root_; }

private:
    std::string root_;
    std::string previous_cwd_;
};

// Turns '/' into the platform's separator.
std::string native(std::string relative);
// A path on the Linux machine that the build ran on, as the platform names it: under Wine an
// absolute path is on drive Z:, with the platform's separators; elsewhere it stays as it is.
std::string build_machine_path(std::string path);
// The build's folder of stand-in programs, as the platform names it.
std::string tools_dir();
void set_env(const char *name, const char *value);  // null value removes the variable
std::string read_file(const std::string &path);
bool exists(const std::string &path);
// A text of `bytes` bytes that ends in whole copies of `piece`, ASCII in front to fill, so that a
// cut at a byte limit falls inside its last character when `piece` is a multi-byte one.
std::string text_of(const std::string &piece, size_t bytes);

#ifdef _WIN32
// How a child process that a test started ended.
struct child_end {
    bool ended_by_itself;  // within the time given
    DWORD status;  // its exit status, as read before it was made to end
};
// Waits up to `milliseconds` for the child to end and reads its exit status; a child still
// running then is ended with status 99, so that none outlives its test. Closes both handles.
child_end wait_for_child(const PROCESS_INFORMATION &child, DWORD milliseconds);
#endif

// One run of a stand-in, as its log records it.
struct stand_in_run {
    std::string program;
    std::string cwd;
    std::vector<std::string> args;
    bool has_input = false;
    std::string input;
    bool opened = false;  // it could open the file of its last argument by that argument
    std::string opened_content;
    std::vector<std::string> notes;  // what the stand-in noted after its record
};

// Puts the stand-ins first on PATH and points their log at a file in the given tree; the
// previous PATH comes back when the object goes.
class stand_ins
{
public:
    explicit stand_ins(const temp_tree &tree);
    ~stand_ins();
    stand_ins(const stand_ins &) = delete;
    stand_ins &operator=(const stand_ins &) = delete;
    std::vector<stand_in_run> runs() const;
    void clear_log() const;
    const std::string &log() const { return log_; }

private:
    std::string log_;
    std::string previous_path_;
};

}  // namespace fixtures

#endif
