// Readers that take one command-line word back apart the way /bin/sh, and cmd.exe followed by
// the C runtime's argument parser, would: the oracles against which the name quoting is checked.
#ifndef PUX_TESTS_WORD_READERS_H
#define PUX_TESTS_WORD_READERS_H

#include <string.h>

#include <string>
#include <vector>

namespace support
{

// Whether /bin/sh takes an unquoted byte as itself. Operators, blanks, quotes and expansions
// are not; nor are the pattern characters, which turn into file names when something matches.
// A leading '#' starts a comment. '~' is refused anywhere, since some shells expand it after
// '=' and ':' as well, and so are the braces and '!' that a shell with brace or history
// expansion would act on.
inline bool sh_takes_literally(unsigned char c, bool at_word_start)
{
    if (c == 0 || strchr(" \t\n|&;<>()$`\\\"'*?[~{}!", c))
        return false;
    return !(at_word_start && c == '#');
}

// Reads `text` as exactly one /bin/sh word made of literal bytes, single-quoted spans and
// backslash escapes. False when any part of it is something the shell would act on.
inline bool read_sh_word(const std::string &text, std::string &word)
{
    word.clear();
    if (text.empty())
        return false;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = (unsigned char)text[i];
        if (c == '\'') {
            size_t end = text.find('\'', i + 1);
            if (end == std::string::npos)
                return false;
            word.append(text, i + 1, end - i - 1);
            i = end + 1;
        } else if (c == '\\') {
            // A backslash before a newline joins lines instead of escaping.
            if (i + 1 >= text.size() || text[i + 1] == '\n')
                return false;
            word += text[i + 1];
            i += 2;
        } else {
            if (!sh_takes_literally(c, i == 0))
                return false;
            word += (char)c;
            ++i;
        }
    }
    return true;
}

// Whether cmd.exe hands `line` to the program untouched: no control characters, and no '%' or
// '!' (expanded even inside double quotes); outside double quotes none of its operators and
// separators either. The quotes must pair up.
inline bool cmd_passes_unchanged(const std::string &line)
{
    bool quoted = false;
    for (unsigned char c : line) {
        if (c < 0x20 || c == 0x7f || c == '%' || c == '!')
            return false;
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && strchr(" \t&|<>^(),;=", c))
            return false;
    }
    return !quoted;
}

// Splits a command line into arguments by the C runtime's rules: blanks and tabs outside double
// quotes separate; 2n backslashes before a quote give n backslashes and the quote opens or
// closes; 2n+1 give n backslashes and a literal quote; other backslashes are themselves. Inside
// quotes, "" gives a literal quote, after which the quotes stay open, or with older runtimes
// (doubled_stays_quoted false) are closed.
inline std::vector<std::string> read_msvcrt_arguments(const std::string &line,
                                                      bool doubled_stays_quoted = true)
{
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();
    for (;;) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= n)
            return args;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            size_t slashes = 0;
            while (i < n && line[i] == '\\') {
                ++slashes;
                ++i;
            }
            if (i < n && line[i] == '"') {
                arg.append(slashes / 2, '\\');
                if (slashes % 2) {
                    arg += '"';
                    ++i;
                } else if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    quoted = doubled_stays_quoted;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            arg.append(slashes, '\\');
            if (i >= n)
                break;
            if (!quoted && (line[i] == ' ' || line[i] == '\t'))
                break;
            arg += line[i++];
        }
        args.push_back(arg);
    }
}

// The line that cmd.exe hands the program of a simple command: outside double quotes a caret
// goes and the byte after it stays as itself. False where the line holds a line break, or ends
// in a caret or within quotes.
inline bool cmd_hand_on(const std::string &line, std::string &handed)
{
    bool quoted = false;
    handed.clear();
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\n' || c == '\r')
            return false;
        if (!quoted && c == '^') {
            if (++i == line.size() || line[i] == '\n' || line[i] == '\r')
                return false;
            c = line[i];
        } else if (c == '"') {
            quoted = !quoted;
        }
        handed += c;
    }
    return !quoted;
}

// Splits a line into /bin/sh words where it holds only blanks, literal bytes, single quotes,
// double quotes (in which a backslash escapes $ ` " \ and the line break) and backslash
// escapes. False where the line holds anything else that the shell acts on, or an unfinished
// quotation or escape.
inline bool read_sh_words(const std::string &line, std::vector<std::string> &words)
{
    words.clear();
    std::string word;
    bool in_word = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
            continue;
        }
        in_word = true;
        if (c == '\'') {
            const size_t end = line.find('\'', i + 1);
            if (end == std::string::npos)
                return false;
            word.append(line, i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= line.size())
                    return false;
                if (line[i] == '"')
                    break;
                if (strchr("$`", line[i]))
                    return false;
                if (line[i] == '\\' && i + 1 < line.size() && strchr("$`\"\\\n", line[i + 1]))
                    ++i;
                word += line[i];
            }
        } else if (c == '\\') {
            if (i + 1 >= line.size() || line[i + 1] == '\n')
                return false;
            word += line[++i];
        } else if (strchr("\n|&;<>()$`*?[~{}!#", c)) {
            return false;
        } else {
            word += c;
        }
    }
    if (in_word)
        words.push_back(word);
    return true;
}

}  // namespace support

#endif
