// The programs that a test starts: the stand-ins for the translator and the splitter put first on
// PATH, their log read back run by run, and on Windows the end of a child process.
#ifndef PUX_TESTS_STAND_INS_H
#define PUX_TESTS_STAND_INS_H

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "temp_tree.h"

namespace support
{

// The build's folder of stand-in programs, as the platform names it.
std::string tools_dir();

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

}  // namespace support

#endif
