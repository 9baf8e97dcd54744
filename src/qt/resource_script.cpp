// Reads classic DIALOG templates out of resource-script text: a small tokenizer and a parser
// for exactly the statements a dialog template is made of, with Win32's style names.
#include "qt/resource_script.h"
#include "qt/win32_styles.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <map>

namespace
{

enum class token_kind { number, name, text, comma, bar, open_brace, close_brace, other, end };

struct token {
    token_kind kind = token_kind::end;
    std::string text;  // a name, or a string's contents after escapes
    unsigned long value = 0;  // a number's value
    bool bad = false;  // an unterminated string or a number that does not read
};

// The files that a script may include by a quoted name: the resource header that the program
// carries beside its script. Null for any other name.
const char *included_file(const std::string &name)
{
    return name == "resource.h" ? winqt_resource_header : nullptr;
}

// The names that #define lines have given so far, each with the tokens it stands for.
using definitions = std::map<std::string, std::vector<token>>;

// Splits script text into tokens, skipping comments, as the resource compiler's preprocessor
// would have them: #include "file" reads a file that the program carries, #define NAME VALUE
// names a value that later tokens use, and the other preprocessor lines (#include <windows.h>,
// whose style names the parser knows itself, #if and the like) vanish.
class tokenizer
{
public:
    tokenizer(const char *text, definitions &names, int depth = 0)
        : p_(text), names_(names), depth_(depth)
    {
    }

    // Every token up to the end, which is the last; false when an #include cannot be read.
    bool all(std::vector<token> &tokens)
    {
        out_ = &tokens;
        for (;;) {
            token t = next();
            if (t.kind == token_kind::end) {
                if (depth_ == 0)
                    tokens.push_back(t);
                return !failed_;
            }
            auto defined = t.kind == token_kind::name ? names_.find(t.text) : names_.end();
            if (defined != names_.end())
                tokens.insert(tokens.end(), defined->second.begin(), defined->second.end());
            else
                tokens.push_back(t);
        }
    }

private:
    const char *p_;
    definitions &names_;
    int depth_;  // how many #include lines deep this text is
    bool at_line_start_ = true;
    bool failed_ = false;
    std::vector<token> *out_ = nullptr;  // where an included file's tokens go

    // A preprocessor line, from the # to the end of the line.
    void directive()
    {
        const char *end = p_;
        while (*end && *end != '\n')
            ++end;
        std::string line(p_ + 1, end);
        p_ = end;
        const size_t cut = line.find("//");
        if (cut != std::string::npos)
            line.erase(cut);
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos)
            return;
        const size_t word_end = line.find_first_of(" \t\"<", at);
        const std::string word =
            line.substr(at, word_end == std::string::npos ? std::string::npos : word_end - at);
        at = word_end == std::string::npos ? line.size() : line.find_first_not_of(" \t", word_end);
        const std::string rest = at == std::string::npos ? "" : line.substr(at);
        if (word == "define")
            define(rest);
        else if (word == "include" && !rest.empty() && rest[0] == '"')
            include(rest.substr(1, rest.find('"', 1) == std::string::npos ? std::string::npos
                                                                          : rest.find('"', 1) - 1));
    }

    // NAME VALUE: the value's tokens, with the names known now already put in. A name with
    // parameters is a macro that no template needs; it is not learnt.
    void define(const std::string &rest)
    {
        size_t end = 0;
        while (end < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_'))
            ++end;
        if (end == 0 || (end < rest.size() && rest[end] == '('))
            return;
        std::vector<token> value;
        tokenizer(rest.c_str() + end, names_, depth_ + 1).all(value);
        names_[rest.substr(0, end)] = value;
    }

    void include(const std::string &name)
    {
        const char *text = included_file(name);
        if (!text || depth_ >= 8 || !tokenizer(text, names_, depth_ + 1).all(*out_))
            failed_ = true;
    }

    void skip_blanks_and_comments()
    {
        for (;;) {
            if (*p_ == '\n') {
                at_line_start_ = true;
                ++p_;
            } else if (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\f' || *p_ == '\v') {
                ++p_;
            } else if (p_[0] == '/' && p_[1] == '/') {
                while (*p_ && *p_ != '\n')
                    ++p_;
            } else if (p_[0] == '/' && p_[1] == '*') {
                p_ += 2;
                while (*p_ && !(p_[0] == '*' && p_[1] == '/'))
                    ++p_;
                if (*p_)
                    p_ += 2;
            } else if (*p_ == '#' && at_line_start_) {
                directive();
            } else {
                return;
            }
        }
    }

    token next()
    {
        skip_blanks_and_comments();
        at_line_start_ = false;
        token t;
        const char c = *p_;
        if (!c) {
            t.kind = token_kind::end;
        } else if (c == '"') {
            read_text(t);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            read_number(t);
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            t.kind = token_kind::name;
            while (std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '_')
                t.text += *p_++;
        } else {
            ++p_;
            t.text = c;
            t.kind = c == ','   ? token_kind::comma
                     : c == '|' ? token_kind::bar
                     : c == '{' ? token_kind::open_brace
                     : c == '}' ? token_kind::close_brace
                                : token_kind::other;
        }
        return t;
    }

    // A string: "" stands for one quote, and the C escapes that windres knows are honoured.
    void read_text(token &t)
    {
        t.kind = token_kind::text;
        ++p_;
        for (;;) {
            const char c = *p_;
            if (!c || c == '\n') {
                t.bad = true;
                return;
            }
            ++p_;
            if (c == '"') {
                if (*p_ != '"')
                    return;
                t.text += '"';
                ++p_;
            } else if (c == '\\' && *p_) {
                const char e = *p_++;
                switch (e) {
                case 'n': t.text += '\n'; break;
                case 't': t.text += '\t'; break;
                case 'r': t.text += '\r'; break;
                case 'a': t.text += '\a'; break;
                default: t.text += e; break;
                }
            } else {
                t.text += c;
            }
        }
    }

    // Decimal or 0x hexadecimal, with the L and U suffixes resource scripts allow.
    void read_number(token &t)
    {
        t.kind = token_kind::number;
        const char *start = p_;
        int base = 10;
        if (p_[0] == '0' && (p_[1] == 'x' || p_[1] == 'X')) {
            base = 16;
            p_ += 2;
        }
        const char *digits = p_;
        unsigned long value = 0;
        for (;;) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p_)));
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                break;
            value = value * base + digit;
            if (value > 0xffffffffUL)
                t.bad = true;
            ++p_;
        }
        if (p_ == digits)
            t.bad = true;
        while (*p_ == 'L' || *p_ == 'l' || *p_ == 'U' || *p_ == 'u')
            ++p_;
        if (std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '_')
            t.bad = true;  // a word glued to the number, as in 12ab
        while (std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '_')
            ++p_;
        t.text.assign(start, p_);
        t.value = value;
    }
};

const std::map<std::string, unsigned long> &style_names()
{
#define WINQT_STYLE_ENTRY(name) {#name, name},
    static const std::map<std::string, unsigned long> names = {
        WINQT_STYLE_NAMES(WINQT_STYLE_ENTRY)};
#undef WINQT_STYLE_ENTRY
    return names;
}

bool same_word(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Walks the tokens of one DIALOG statement. Every read_* returns false at the first token that
// does not fit, which makes the whole template unreadable.
class dialog_parser
{
public:
    dialog_parser(const std::vector<token> &tokens, size_t at) : tokens_(tokens), at_(at) {}

    bool read(winqt_dialog_template &out)
    {
        out = winqt_dialog_template();
        // Optional memory flags between DIALOG and the frame, kept by old scripts.
        while (peek().kind == token_kind::name && is_memory_flag(peek().text))
            ++at_;
        if (!read_int(out.x) || !comma() || !read_int(out.y) || !comma() || !read_int(out.cx) ||
            !comma() || !read_int(out.cy))
            return false;
        bool has_style = false;
        unsigned long style = 0;
        for (;;) {
            const token &t = peek();
            if (t.kind == token_kind::open_brace ||
                (t.kind == token_kind::name && same_word(t.text, "BEGIN"))) {
                ++at_;
                break;
            }
            if (t.kind != token_kind::name)
                return false;
            ++at_;
            if (same_word(t.text, "STYLE")) {
                if (!read_style(style))
                    return false;
                has_style = true;
            } else if (same_word(t.text, "CAPTION")) {
                if (!read_text(out.caption))
                    return false;
                style |= WS_CAPTION;
            } else if (same_word(t.text, "FONT")) {
                if (!read_int(out.point_size) || !comma() || !read_text(out.font))
                    return false;
                style |= DS_SETFONT;
            } else if (same_word(t.text, "EXSTYLE")) {
                unsigned long ignored;
                if (!read_style(ignored))
                    return false;
            } else if (same_word(t.text, "LANGUAGE")) {
                int ignored;
                if (!read_int(ignored) && !read_style_value(ignored))
                    return false;
                if (!comma() || (!read_int(ignored) && !read_style_value(ignored)))
                    return false;
            } else {
                return false;  // MENU, CLASS and the rest are not used by our templates
            }
        }
        // Without STYLE the resource compiler gives a popup with a border and a system menu.
        out.style = (has_style ? 0 : WS_POPUPWINDOW) | style;
        for (;;) {
            const token &t = peek();
            if (t.kind == token_kind::close_brace ||
                (t.kind == token_kind::name && same_word(t.text, "END"))) {
                ++at_;
                return true;
            }
            if (t.kind != token_kind::name || !same_word(t.text, "CONTROL"))
                return false;
            ++at_;
            winqt_dialog_control control;
            if (!read_control(control))
                return false;
            out.controls.push_back(control);
        }
    }

private:
    const std::vector<token> &tokens_;
    size_t at_;

    const token &peek() const { return tokens_[at_ < tokens_.size() ? at_ : tokens_.size() - 1]; }

    static bool is_memory_flag(const std::string &word)
    {
        for (const char *flag :
             {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL"})
            if (same_word(word, flag))
                return true;
        return false;
    }

    bool comma()
    {
        if (peek().kind != token_kind::comma)
            return false;
        ++at_;
        return true;
    }

    bool read_int(int &value)
    {
        bool negative = false;
        size_t start = at_;
        if (peek().kind == token_kind::other && peek().text == "-") {
            negative = true;
            ++at_;
        }
        const token &t = peek();
        if (t.kind != token_kind::number || t.bad || t.value > 0x7fffffffUL) {
            at_ = start;
            return false;
        }
        ++at_;
        value = negative ? -static_cast<int>(t.value) : static_cast<int>(t.value);
        return true;
    }

    // A LANGUAGE argument given by name (LANG_NEUTRAL and the like): its value is not needed.
    bool read_style_value(int &value)
    {
        if (peek().kind != token_kind::name)
            return false;
        ++at_;
        value = 0;
        return true;
    }

    bool read_text(std::string &text)
    {
        const token &t = peek();
        if (t.kind != token_kind::text || t.bad)
            return false;
        ++at_;
        text = t.text;
        return true;
    }

    // Style names and numbers joined by |, where NOT name takes that flag away again, also
    // from the flags that the statement gives by default.
    bool read_style(unsigned long &style, unsigned long defaults = 0)
    {
        style = defaults;
        unsigned long removed = 0;
        for (;;) {
            bool negate = false;
            if (peek().kind == token_kind::name && same_word(peek().text, "NOT")) {
                negate = true;
                ++at_;
            }
            const token &t = peek();
            unsigned long value;
            if (t.kind == token_kind::number && !t.bad) {
                value = t.value;
            } else if (t.kind == token_kind::name) {
                auto found = style_names().find(t.text);
                if (found == style_names().end())
                    return false;
                value = found->second;
            } else {
                return false;
            }
            ++at_;
            if (negate)
                removed |= value;
            else
                style |= value;
            if (peek().kind != token_kind::bar)
                break;
            ++at_;
        }
        style &= ~removed;
        return true;
    }

    bool read_control(winqt_dialog_control &control)
    {
        if (!read_text(control.text) || !comma() || !read_int(control.id) || !comma())
            return false;
        const token &cls = peek();
        if (cls.kind == token_kind::text && !cls.bad) {
            control.class_name = cls.text;
        } else if (cls.kind == token_kind::number && !cls.bad && cls.value <= 0xffff) {
            control.class_ordinal = static_cast<int>(cls.value);
        } else {
            return false;
        }
        ++at_;
        // A resource compiler makes every CONTROL a visible child unless its style says NOT.
        if (!comma() || !read_style(control.style, WS_CHILD | WS_VISIBLE) || !comma() ||
            !read_int(control.x) || !comma() || !read_int(control.y) || !comma() ||
            !read_int(control.cx) || !comma() || !read_int(control.cy))
            return false;
        if (peek().kind == token_kind::comma) {  // an extended style, not used here
            ++at_;
            unsigned long ignored;
            if (!read_style(ignored))
                return false;
        }
        return true;
    }
};

}  // namespace

bool winqt_read_dialog_template(const char *script, int id, winqt_dialog_template &out)
{
    if (!script)
        return false;
    definitions names;
    std::vector<token> tokens;
    if (!tokenizer(script, names).all(tokens))
        return false;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const token &number = tokens[i];
        const token &keyword = tokens[i + 1];
        if (number.kind != token_kind::number || number.bad ||
            number.value != static_cast<unsigned long>(id))
            continue;
        if (keyword.kind != token_kind::name || !same_word(keyword.text, "DIALOG"))
            continue;
        if (i > 0 && tokens[i - 1].kind == token_kind::comma)
            continue;  // a number inside another statement
        return dialog_parser(tokens, i + 2).read(out);
    }
    return false;
}
