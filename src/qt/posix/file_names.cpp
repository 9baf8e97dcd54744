// The Win32 file-name services over POSIX: '/' is the only separator, there are no short
// names, and results keep Win32's conventions (length written, size needed, or 0).
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qt/posix/file_names.h"
#include "qt/win32.h"

winqt_file_service_calls winqt_file_calls;

namespace
{

// Win32 hands out a search handle; an exact look-up needs no state, so every open search is
// this one token.
char find_token;

// Writes text into a caller's buffer as Win32 does: the length when it fits, else the size
// needed with the terminating NUL, leaving the buffer alone.
DWORD give_back(const std::string &text, LPSTR buffer, DWORD size)
{
    if (text.size() + 1 > size)
        return (DWORD)text.size() + 1;
    memcpy(buffer, text.c_str(), text.size() + 1);
    return (DWORD)text.size();
}

// The name made absolute against the current directory, with "." and ".." and repeated
// slashes folded away by text alone; a trailing slash is kept.
bool absolute_form(const char *name, std::string &out)
{
    std::string whole;
    if (name[0] != '/') {
        std::vector<char> cwd(4096);
        while (!getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE)
                return false;
            cwd.resize(cwd.size() * 2);
        }
        whole = cwd.data();
        whole += '/';
    }
    whole += name;

    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= whole.size()) {
        size_t end = whole.find('/', at);
        if (end == std::string::npos)
            end = whole.size();
        std::string part = whole.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    out = "/";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '/';
        out += parts[i];
    }
    bool trailing = whole.back() == '/' ||
                    (whole.size() >= 2 && whole.compare(whole.size() - 2, 2, "/.") == 0) ||
                    (whole.size() >= 3 && whole.compare(whole.size() - 3, 3, "/..") == 0);
    if (trailing && out.size() > 1)
        out += '/';
    return true;
}

}  // namespace

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR *file_part)
{
    ++winqt_file_calls.full_path;
    std::string full;
    if (!name || !name[0] || !absolute_form(name, full))
        return 0;
    DWORD n = give_back(full, buffer, size);
    if (n < size && file_part) {
        char *last = strrchr(buffer, '/');
        *file_part = (last && last[1]) ? last + 1 : 0;
    }
    return n;
}

DWORD GetShortPathNameA(LPCSTR path, LPSTR buffer, DWORD size)
{
    ++winqt_file_calls.short_path;
    struct stat st;
    if (!path || !path[0] || stat(path, &st) != 0)
        return 0;
    return give_back(path, buffer, size);
}

HANDLE FindFirstFileA(LPCSTR name, WIN32_FIND_DATAA *found)
{
    ++winqt_file_calls.find_first;
    struct stat st;
    if (!name || !name[0] || strpbrk(name, "*?") || stat(name, &st) != 0)
        return INVALID_HANDLE_VALUE;
    std::string path = name;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t slash = path.rfind('/');
    std::string entry =
        slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
    if (entry.size() >= sizeof found->cFileName)
        return INVALID_HANDLE_VALUE;
    memset(found, 0, sizeof *found);
    found->dwFileAttributes = S_ISDIR(st.st_mode) ? 0x10 : 0x80;
    found->nFileSizeHigh = (DWORD)((unsigned long long)st.st_size >> 32);
    found->nFileSizeLow = (DWORD)((unsigned long long)st.st_size & 0xffffffffu);
    memcpy(found->cFileName, entry.c_str(), entry.size() + 1);
    return &find_token;
}

BOOL FindClose(HANDLE find)
{
    return find == &find_token;
}
