// The stand-ins' set-up and their log read back, and the end of a child process, for both builds.
#include "stand_ins.h"

#include <stdlib.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace support
{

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

std::string tools_dir()
{
    return build_machine_path(PUX_TOOLS_DIR);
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

}  // namespace support
