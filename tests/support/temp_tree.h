// The files that a test works on: a temporary folder tree made the current folder, paths in the
// platform's spelling, files and environment variables set and read back, and texts of a given
// length.
#ifndef PUX_TESTS_TEMP_TREE_H
#define PUX_TESTS_TEMP_TREE_H

#include <stddef.h>

#include <string>

namespace support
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
void set_env(const char *name, const char *value);  // null value removes the variable
std::string read_file(const std::string &path);
bool exists(const std::string &path);
// A text of `bytes` bytes that ends in whole copies of `piece`, ASCII in front to fill, so that a
// cut at a byte limit falls inside its last character when `piece` is a multi-byte one.
std::string text_of(const std::string &piece, size_t bytes);

}  // namespace support

#endif
