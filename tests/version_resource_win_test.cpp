// The program's version resource, read back from the built program as Windows reads it for
// Explorer's properties and for installers: the fixed numbers, the one translation and every
// text, against the version that the build was given and the copyright that the licence states;
// and the version's numbers and texts of the program built for other versions, whose parts all
// differ.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <windows.h>
#include <winver.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace
{

// The version calls of version.dll, loaded by name when first wanted: linked, they would add a
// DLL to the suite's imports that the program itself does without.
struct version_calls {
    decltype(&GetFileVersionInfoSizeA) size = nullptr;
    decltype(&GetFileVersionInfoA) info = nullptr;
    decltype(&VerQueryValueA) query = nullptr;
};

const version_calls &calls()
{
    static const version_calls loaded = [] {
        version_calls c;
        if (HMODULE dll = LoadLibraryA("version.dll")) {
            c.size = (decltype(c.size))(void *)GetProcAddress(dll, "GetFileVersionInfoSizeA");
            c.info = (decltype(c.info))(void *)GetProcAddress(dll, "GetFileVersionInfoA");
            c.query = (decltype(c.query))(void *)GetProcAddress(dll, "VerQueryValueA");
        }
        return c;
    }();
    return loaded;
}

// A version as the build was given it, MAJOR.MINOR.PATCH; false if it does not read so.
struct version_parts {
    unsigned major = 0, minor = 0, patch = 0;
};

bool read_version(const std::string &text, version_parts &v)
{
    int end = 0;
    return std::sscanf(text.c_str(), "%u.%u.%u%n", &v.major, &v.minor, &v.patch, &end) == 3 &&
           text[end] == '\0';
}

// The fixed numbers of a version: MAJOR and MINOR in the most significant word, PATCH and 0 in
// the least.
DWORD most_significant(const version_parts &v)
{
    return v.major << 16 | v.minor;
}

DWORD least_significant(const version_parts &v)
{
    return v.patch << 16;  // the fourth number is 0
}

// A program's version resource as GetFileVersionInfoA hands it out; empty when it has none.
std::vector<char> read_version_block(const std::string &program)
{
    std::vector<char> block;
    if (!calls().size || !calls().info || !calls().query)
        return block;
    DWORD ignored = 0;
    const DWORD size = calls().size(program.c_str(), &ignored);
    if (size == 0)
        return block;
    block.resize(size);
    if (!calls().info(program.c_str(), 0, size, block.data()))
        block.clear();
    return block;
}

// The value at a path of a block, and its length as VerQueryValueA gives it; null when the
// block has no such value.
const void *block_value(std::vector<char> &block, const std::string &path, UINT &length)
{
    void *found = nullptr;
    length = 0;
    if (!calls().query(block.data(), path.c_str(), &found, &length))
        return nullptr;
    return found;
}

// The path of the string table that the block's first translation names, as Explorer looks
// its texts up: a table under another name would show nothing. Empty when there is none.
std::string string_table(std::vector<char> &block)
{
    UINT length = 0;
    const auto *translation =
        static_cast<const WORD *>(block_value(block, "\\VarFileInfo\\Translation", length));
    if (!translation || length < 2 * sizeof(WORD))
        return "";
    char table[64];
    std::snprintf(table, sizeof table, "\\StringFileInfo\\%04x%04x\\", translation[0],
                  translation[1]);
    return table;
}

// The program's version resource, read once for all cases.
class VersionResource : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        block_ = read_version_block(support::build_machine_path(PUX_GUI_PROGRAM));
    }

    void SetUp() override
    {
        ASSERT_TRUE(calls().size && calls().info && calls().query) << "version.dll did not load";
        ASSERT_FALSE(block_.empty()) << PUX_GUI_PROGRAM << " carries no version resource";
    }

    static const void *value(const std::string &path, UINT &length)
    {
        return block_value(block_, path, length);
    }

    static inline std::vector<char> block_;
};

TEST_F(VersionResource, FixedNumbersAreTheBuildsVersionForAWindowsProgram)
{
    version_parts version;
    ASSERT_TRUE(read_version(PUX_VERSION, version))
        << "the build's version " << PUX_VERSION << " does not read as MAJOR.MINOR.PATCH";
    UINT length = 0;
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value("\\", length));
    ASSERT_TRUE(fixed);
    ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), length);
    const DWORD most = most_significant(version);
    const DWORD least = least_significant(version);
    const struct {
        const char *field;
        DWORD got, expected;
    } fields[] = {
        {"dwSignature", fixed->dwSignature, 0xFEEF04BD},
        {"dwStrucVersion", fixed->dwStrucVersion, 0x00010000},
        {"dwFileVersionMS", fixed->dwFileVersionMS, most},
        {"dwFileVersionLS", fixed->dwFileVersionLS, least},
        {"dwProductVersionMS", fixed->dwProductVersionMS, most},
        {"dwProductVersionLS", fixed->dwProductVersionLS, least},
        {"dwFileFlagsMask", fixed->dwFileFlagsMask, 0x3F},  // VS_FFI_FILEFLAGSMASK
        {"dwFileFlags", fixed->dwFileFlags, 0},  // not debug, pre-release, patched or private
        {"dwFileOS", fixed->dwFileOS, 0x00040004},  // VOS_NT_WINDOWS32
        {"dwFileType", fixed->dwFileType, 1},  // VFT_APP
        {"dwFileSubtype", fixed->dwFileSubtype, 0},
        {"dwFileDateMS", fixed->dwFileDateMS, 0},  // no date: the same bytes on every day
        {"dwFileDateLS", fixed->dwFileDateLS, 0},
    };
    for (const auto &f : fields)
        EXPECT_EQ(f.expected, f.got) << f.field;
}

TEST_F(VersionResource, OneTranslationUsEnglishInCodePage1252)
{
    UINT length = 0;
    const auto *translation =
        static_cast<const WORD *>(value("\\VarFileInfo\\Translation", length));
    ASSERT_TRUE(translation);
    ASSERT_EQ(2 * sizeof(WORD), length) << "one language and code page";
    EXPECT_EQ(0x0409, translation[0]);  // U.S. English
    EXPECT_EQ(1252, translation[1]);
}

TEST_F(VersionResource, TextsSayWhatTheProgramIs)
{
    UINT length = 0;
    const std::string table = string_table(block_);
    ASSERT_FALSE(table.empty()) << "no translation";

    // The copyright is the licence's own line.
    const std::string licence =
        support::read_file(support::build_machine_path(PUX_SOURCE_DIR "/LICENSE"));
    const size_t start = licence.find("Copyright");
    ASSERT_NE(std::string::npos, start) << "no copyright line in LICENSE";
    std::string copyright = licence.substr(start, licence.find_first_of("\r\n", start) - start);

    const struct {
        const char *name;
        std::string expected;
    } texts[] = {
        {"CompanyName", "The PuX launcher authors"},
        {"FileDescription", "PuX launcher"},
        {"FileVersion", PUX_VERSION},
        {"InternalName", "pux-gui"},
        {"LegalCopyright", copyright},
        {"OriginalFilename", "pux-gui.exe"},
        {"ProductName", "PuX launcher"},
        {"ProductVersion", PUX_VERSION},
    };
    for (const auto &t : texts) {
        const auto *text = static_cast<const char *>(value(table + t.name, length));
        if (!text) {
            ADD_FAILURE() << "no " << t.name << " in " << table;
            continue;
        }
        EXPECT_EQ(t.expected, std::string(text)) << t.name;
    }
}

// The program built for each of the other versions, given as VERSION=PROGRAM separated by
// "|": every part of the version stands in its own place, in the fixed numbers that Explorer
// shows as MAJOR.MINOR.PATCH.0, and in the texts, as the installer names the version.
TEST(VersionResourceOfOtherVersions, EveryPartStandsInItsPlace)
{
    ASSERT_TRUE(calls().size && calls().info && calls().query) << "version.dll did not load";
    const std::string programs = PUX_OTHER_VERSION_PROGRAMS;
    ASSERT_FALSE(programs.empty());
    for (size_t start = 0; start <= programs.size();) {
        const size_t end = std::min(programs.find('|', start), programs.size());
        const std::string entry = programs.substr(start, end - start);
        start = end + 1;
        const size_t equals = entry.find('=');
        ASSERT_NE(std::string::npos, equals) << entry;
        const std::string text = entry.substr(0, equals);
        SCOPED_TRACE(text);
        version_parts version;
        ASSERT_TRUE(read_version(text, version)) << "not MAJOR.MINOR.PATCH";
        std::vector<char> block =
            read_version_block(support::build_machine_path(entry.substr(equals + 1)));
        ASSERT_FALSE(block.empty()) << entry << " carries no version resource";

        UINT length = 0;
        const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(block_value(block, "\\", length));
        ASSERT_TRUE(fixed && length == sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(most_significant(version), fixed->dwFileVersionMS) << "dwFileVersionMS";
        EXPECT_EQ(least_significant(version), fixed->dwFileVersionLS) << "dwFileVersionLS";
        EXPECT_EQ(most_significant(version), fixed->dwProductVersionMS) << "dwProductVersionMS";
        EXPECT_EQ(least_significant(version), fixed->dwProductVersionLS) << "dwProductVersionLS";

        const std::string table = string_table(block);
        ASSERT_FALSE(table.empty()) << "no translation";
        for (const char *name : {"FileVersion", "ProductVersion"}) {
            const auto *value = static_cast<const char *>(block_value(block, table + name, length));
            EXPECT_EQ(text, value ? std::string(value) : "(none)") << name;
        }
    }
}

}  // namespace
#endif
