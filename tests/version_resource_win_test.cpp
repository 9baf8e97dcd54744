// The program's version resource, read back from the built program as Windows reads it for
// Explorer's properties and for installers: the fixed numbers, the one translation and every
// text, against the version that the build was given and the copyright that the licence states.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <windows.h>
#include <winver.h>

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

// The version as the build gave it, MAJOR.MINOR.PATCH; false if it does not read so.
struct version_parts {
    unsigned major = 0, minor = 0, patch = 0;
};

bool read_build_version(version_parts &v)
{
    int end = 0;
    return std::sscanf(PUX_VERSION, "%u.%u.%u%n", &v.major, &v.minor, &v.patch, &end) == 3 &&
           PUX_VERSION[end] == '\0';
}

// The program's version resource as GetFileVersionInfoA hands it out, read once for all cases.
class VersionResource : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string program = support::build_machine_path(PUX_GUI_PROGRAM);
        if (!calls().size || !calls().info || !calls().query)
            return;
        DWORD ignored = 0;
        const DWORD size = calls().size(program.c_str(), &ignored);
        if (size == 0)
            return;
        block_.resize(size);
        if (!calls().info(program.c_str(), 0, size, block_.data()))
            block_.clear();
    }

    void SetUp() override
    {
        ASSERT_TRUE(calls().size && calls().info && calls().query) << "version.dll did not load";
        ASSERT_FALSE(block_.empty()) << PUX_GUI_PROGRAM << " carries no version resource";
    }

    // The value at a path of the block, and its length as VerQueryValueA gives it; null when
    // the block has no such value.
    static const void *value(const std::string &path, UINT &length)
    {
        void *found = nullptr;
        length = 0;
        if (!calls().query(block_.data(), path.c_str(), &found, &length))
            return nullptr;
        return found;
    }

    static inline std::vector<char> block_;
};

TEST_F(VersionResource, FixedNumbersAreTheBuildsVersionForAWindowsProgram)
{
    version_parts version;
    ASSERT_TRUE(read_build_version(version))
        << "the build's version " << PUX_VERSION << " does not read as MAJOR.MINOR.PATCH";
    UINT length = 0;
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value("\\", length));
    ASSERT_TRUE(fixed);
    ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), length);
    const DWORD most = version.major << 16 | version.minor;
    const DWORD least = version.patch << 16;  // the fourth number is 0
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

// The texts are looked up in the string table that the translation names, as Explorer does: a
// table under another name would show nothing.
TEST_F(VersionResource, TextsSayWhatTheProgramIs)
{
    UINT length = 0;
    const auto *translation =
        static_cast<const WORD *>(value("\\VarFileInfo\\Translation", length));
    ASSERT_TRUE(translation && length >= 2 * sizeof(WORD));
    char table[64];
    std::snprintf(table, sizeof table, "\\StringFileInfo\\%04x%04x\\", translation[0],
                  translation[1]);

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
        const auto *text = static_cast<const char *>(value(table + std::string(t.name), length));
        if (!text) {
            ADD_FAILURE() << "no " << t.name << " in " << table;
            continue;
        }
        EXPECT_EQ(t.expected, std::string(text)) << t.name;
    }
}

}  // namespace
#endif
