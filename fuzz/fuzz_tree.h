// A small tree of awkward file and folder names that the name fuzzers run in, made once per
// process in a fresh temporary folder that becomes the current directory.
#ifndef PUX_FUZZ_TREE_H
#define PUX_FUZZ_TREE_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz_tree
{

inline std::string &root()
{
    static std::string path;
    return path;
}

inline void remove_tree()
{
    std::error_code ignored;
    if (!root().empty())
        std::filesystem::remove_all(root(), ignored);
}

// Names with blanks, quotes, a backslash and a leading hyphen, and a folder chain deep enough
// that the names inside it come near 255 characters, so that the length limits are reached.
inline void make()
{
    char pattern[] = "/tmp/pux-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) {
        perror("mkdtemp");
        abort();
    }
    root() = pattern;
    namespace fs = std::filesystem;
    const fs::path base = root();
    const std::string deep = std::string(90, 'd') + " x/" + std::string(90, 'e') + "/";
    const char *folders[] = {"my docs", "plain", "it's", "deep"};
    const char *files[] = {
        "plain.tex", "a b.tex",           "it's.tex",        "q\"uote.tex", "back\\slash.tex",
        "-dash.tex", "my docs/paper.tex", "my docs/a b.tex", "plain/x.tex", "it's/it's a.tex"};
    for (const char *f : folders)
        fs::create_directories(base / f);
    fs::create_directories(base / deep);
    for (const char *f : files)
        std::ofstream(base / f) << "x";
    std::ofstream(base / (deep + "f.tex")) << "x";
    std::ofstream(base / (deep + std::string(40, 'n') + ".tex")) << "x";
    if (chdir(pattern) != 0) {
        perror(pattern);
        abort();
    }
    atexit(remove_tree);
}

}  // namespace fuzz_tree

#endif
