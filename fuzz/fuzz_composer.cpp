// libFuzzer target for the command composer on the real launcher dialog (our Qt layer on the
// offscreen platform): arbitrary option states and field texts of up to 2,000 bytes must give a
// terminated command of at most PUX_TEXT_MAX characters that begins with the base text and, when
// it is fit to run, holds the switches field verbatim and the file name as one shell word.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <QCoreApplication>

#include "fuzz_tree.h"
#include "platform.h"
#include "qt/win32_for_tests.h"
#include "pux-gui.h"
#include "support/word_readers.h"

static HWND dialog;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fuzz_tree::make();
    dialog =
        CreateDialogParamA(GetModuleHandleA(0), MAKEINTRESOURCEA(IDD_LAUNCHER), 0, PuxDlgProc, 0);
    if (!dialog) {
        fprintf(stderr, "composer: the launcher dialog could not be created\n");
        abort();
    }
    QCoreApplication::processEvents();
    return 0;
}

#define CHECK(condition) \
    do { \
        if (!(condition)) { \
            fprintf(stderr, "composer: %s failed; command \"%.300s\"\n", #condition, pux_command); \
            abort(); \
        } \
    } while (0)

static std::string field_text(int id)
{
    static char buffer[8192];
    buffer[0] = 0;
    SendDlgItemMessageA(dialog, id, WM_GETTEXT, sizeof buffer, (LPARAM)buffer);
    return buffer;
}

static bool starts_with(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

// Input: the option states, one bit per row of the option table (five bytes for 34 rows), two
// bytes that place the split between the two texts, then the switches field's text followed by
// the file field's.
static const size_t state_bytes = (PUX_ROWS + 7) / 8;
static const size_t header_bytes = state_bytes + 2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static unsigned runs;
    if (size < header_bytes || size > header_bytes + 4000)
        return 0;
    for (int row = 0; row < PUX_ROWS; ++row)
        CheckDlgButton(dialog, PUX_FIRST_ROW + row,
                       (data[row / 8] >> (row % 8)) & 1 ? BST_CHECKED : BST_UNCHECKED);
    const size_t rest = size - header_bytes;
    const size_t split = (data[state_bytes] | (size_t)data[state_bytes + 1] << 8) % (rest + 1);
    std::string switches((const char *)data + header_bytes, split);
    std::string file((const char *)data + header_bytes + split, rest - split);
    switches.resize(strnlen(switches.c_str(), 2000));
    file.resize(strnlen(file.c_str(), 2000));
    SendDlgItemMessageA(dialog, IDC_SWITCHES, WM_SETTEXT, 0, (LPARAM)switches.c_str());
    SendDlgItemMessageA(dialog, IDC_FILE, WM_SETTEXT, 0, (LPARAM)file.c_str());

    pux_getbuts(dialog);

    CHECK(memchr(pux_command, 0, sizeof pux_command) != 0);
    const std::string command = pux_command;
    CHECK(command.size() <= PUX_TEXT_MAX);
    CHECK(starts_with(command, "pux "));
    if (pux_fault == PUX_FAULT_NONE) {
        // The field texts as the dialog holds them (the layer may have changed bytes that are
        // not valid in the locale's character set).
        const std::string held_switches = field_text(IDC_SWITCHES);
        const std::string held_file = field_text(IDC_FILE);
        // A command fit to run holds no field that was cut.
        CHECK(held_switches.size() <= PUX_TEXT_MAX);
        CHECK(held_file.size() <= PUX_TEXT_MAX);
        std::string expected = "pux ";
        for (int row = 0; row < PUX_ROWS; ++row) {
            CHECK(pux_buts[row] == (int)IsDlgButtonChecked(dialog, PUX_FIRST_ROW + row));
            if (pux_buts[row] == 1)
                expected += pux_switch[row];
        }
        if (!held_switches.empty())
            expected += " " + held_switches;
        CHECK(starts_with(command, expected));
        const std::string file_piece = command.substr(expected.size());
        if (!file_piece.empty()) {
            std::string word;
            CHECK(file_piece[0] == ' ');
            CHECK(support::read_sh_word(file_piece.substr(1), word));
            CHECK(word[0] != '-');
        }
        // A name without backslash, double quote or blank is always taken as it stands.
        if (!held_file.empty() && held_file.find_first_of("\\\" ") == std::string::npos) {
            std::string word;
            CHECK(!file_piece.empty() && support::read_sh_word(file_piece.substr(1), word));
            CHECK(word == (held_file[0] == '-' ? "./" + held_file : held_file));
        }
        CHECK(field_text(IDC_COMMAND) == command);
    }
    CHECK(field_text(IDC_STATUS).empty());
    if (++runs % 256 == 0)
        QCoreApplication::processEvents();
    return 0;
}
