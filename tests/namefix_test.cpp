// The file-name normaliser on a temporary tree of files and folders. Expectations for short
// names come from the platform itself at test time.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "support/temp_tree.h"
#include "platform.h"
#include "pux-gui.h"

#ifndef _WIN32
#include "qt/posix/file_names.h"
#endif

namespace
{

using support::temp_tree;

// The short form of an existing path as the platform gives it (POSIX has no short names).
std::string short_of(const std::string &path)
{
    char out[1024] = {0};
    DWORD n = GetShortPathNameA(path.c_str(), out, sizeof out);
    EXPECT_GT(n, 0u) << path;
    return out;
}

struct fixed_name {
    int result;
    std::string buffer;
};

fixed_name namefix(const std::string &name)
{
    char buffer[PUX_TEXT_SIZE];
    memset(buffer, 0x55, sizeof buffer);  // the normaliser must not rely on a cleared buffer
    strncpy(buffer, name.c_str(), PUX_TEXT_MAX);
    buffer[PUX_TEXT_MAX] = 0;
    int result = pux_namefix(buffer);
    return {result, buffer};
}

TEST(Namefix, PlainNamesPassUnchangedWithoutLookingAtTheDisk)
{
    temp_tree tree;
    tree.file("there.tex");
    const char *names[] = {"there.tex", "missing.tex", "dir/sub/paper.tex", "C:paper.tex",
                           "tab\there.tex"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
#ifndef _WIN32
        winqt_file_service_calls before = winqt_file_calls;
#endif
        fixed_name got = namefix(name);
        EXPECT_EQ((int)strlen(name), got.result);
        EXPECT_EQ(name, got.buffer);
#ifndef _WIN32
        EXPECT_EQ(before.full_path, winqt_file_calls.full_path);
        EXPECT_EQ(before.short_path, winqt_file_calls.short_path);
        EXPECT_EQ(before.find_first, winqt_file_calls.find_first);
#endif
    }
    EXPECT_EQ(0, namefix("").result);
}

TEST(Namefix, ResolvesNamesWithBlanksBackslashesAndQuotes)
{
    temp_tree tree;
    std::string docs = tree.folder("My Docs");
    std::string paper = tree.file("My Docs/paper.tex");
    std::string spaced = tree.file("My Docs/a b.tex");
    tree.file("sub/plain.tex");
    std::string sep(1, support::separator);
    std::string short_docs = short_of(docs);

    struct {
        const char *what;
        std::string typed;
        std::string expected;
    } cases[] = {
        {"relative name with a blank", "My Docs/paper.tex", short_docs + sep + "paper.tex"},
        {"absolute name with a blank folder", paper, short_docs + sep + "paper.tex"},
        {"long name with a blank gives the whole short path", spaced, short_of(spaced)},
        {"quoted, with text after the closing quote", "\"" + paper + "\" -x y",
         short_docs + sep + "paper.tex"},
        {"quoted without a closing quote", "\"" + paper, short_docs + sep + "paper.tex"},
        {"a folder is resolved as a file is", "\"" + docs + "\"", short_docs},
#ifdef _WIN32
        {"relative name with a backslash", "sub\\plain.tex",
         short_of(tree.path("sub")) + "\\plain.tex"},
#endif
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fixed_name got = namefix(c.typed);
        EXPECT_EQ(c.expected, got.buffer);
        EXPECT_EQ((int)c.expected.size(), got.result);
#ifdef _WIN32
        EXPECT_EQ(std::string::npos, got.buffer.find(' '));
#endif
    }
}

TEST(Namefix, UnresolvableNamesGiveZeroAndKeepOnlyTheQuoteCut)
{
    temp_tree tree;
    tree.folder("My Docs");
    struct {
        const char *what;
        std::string typed;
        std::string left;
    } cases[] = {
        {"missing name with a blank", "My Docs/none.tex", "My Docs/none.tex"},
        {"missing name with a backslash", "My Docs\\none.tex", "My Docs\\none.tex"},
        {"quoted missing name loses its closing quote and the rest", "\"My Docs/none.tex\" -x",
         "\"My Docs/none.tex"},
        {"an inner quote is part of the name", "My Docs/no\"ne.tex", "My Docs/no\"ne.tex"},
        {"quotes around nothing", "\"\"", "\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fixed_name got = namefix(c.typed);
        EXPECT_EQ(0, got.result);
        EXPECT_EQ(c.left, got.buffer);
    }
}

TEST(Namefix, PathsThatWouldNotFitAreReportedNotCut)
{
    temp_tree tree;
    // A typed name that the current folder's path pushes just past the limit.
    std::string typed = "x y/" + std::string(PUX_TEXT_MAX + 2 - tree.root().size() - 1 - 4, 'n');
    fixed_name got = namefix(typed);
    EXPECT_EQ(PUX_NAME_TOO_LONG, got.result);
    EXPECT_EQ(typed, got.buffer);
}

#ifndef _WIN32
TEST(Namefix, PosixOnlyNames)
{
    temp_tree tree;
    // A backslash is an ordinary character on POSIX, and so is an inner double quote.
    std::string with_backslash = tree.file("a\\b c.tex");
    std::string with_quote = tree.file("say \"hi\".tex");
    // The exact look-up takes no wildcards, so it fails for this existing file and the
    // result is the full path of its short path.
    std::string with_wildcard = tree.file("what now?.tex");
    struct {
        std::string typed, expected;
    } cases[] = {
        {"a\\b c.tex", with_backslash},
        {"say \"hi\".tex", with_quote},
        {"what now?.tex", with_wildcard},
        {"./sub/../what now?.tex", with_wildcard},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        fixed_name got = namefix(c.typed);
        EXPECT_EQ(c.expected, got.buffer);
        EXPECT_EQ((int)c.expected.size(), got.result);
    }
}

TEST(Namefix, ResolvingCostsOneCallOfEachServiceStep)
{
    temp_tree tree;
    tree.file("My Docs/paper.tex");
    winqt_file_service_calls before = winqt_file_calls;
    EXPECT_GT(namefix("My Docs/paper.tex").result, 0);
    EXPECT_EQ(2u, winqt_file_calls.full_path - before.full_path);
    EXPECT_EQ(1u, winqt_file_calls.short_path - before.short_path);
    EXPECT_EQ(1u, winqt_file_calls.find_first - before.find_first);
}
#endif

}  // namespace
