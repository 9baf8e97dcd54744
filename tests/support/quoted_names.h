// File names as each interpreter is given them: the one table of quoted names that the quoting,
// composer and dialog-procedure tests check against, and the forms in which a name that needs
// quoting and holds no quote of its own is written. Each row is a fact written out, refusals
// too; the tests that judge a name outside the table by the refusal rule take it from
// cmd_refusal.h.
#ifndef PUX_TESTS_QUOTED_NAMES_H
#define PUX_TESTS_QUOTED_NAMES_H

#include <string>

#include "name_quoting.h"

namespace support
{

// The entry of a name that the interpreter has no safe form for.
const char *const refused = "(refused)";

struct quoted_name {
    std::string name;
    std::string for_cmd;
    std::string for_sh;
    // The form for the interpreter of this build.
    const std::string &for_this_build() const
    {
        return PUX_INTERPRETER == PUX_CMD ? for_cmd : for_sh;
    }
};

const quoted_name quoted_names[] = {
    {"paper.tex", "paper.tex", "paper.tex"},
    {"dir/sub/paper.tex", "dir/sub/paper.tex", "dir/sub/paper.tex"},
    {"C:\\DOCUME~1\\paper.tex", "C:\\DOCUME~1\\paper.tex", "'C:\\DOCUME~1\\paper.tex'"},
    {"/tmp/my docs/a b.tex", "\"/tmp/my docs/a b.tex\"", "'/tmp/my docs/a b.tex'"},
    {"a&b.tex", "\"a&b.tex\"", "'a&b.tex'"},
    {"a&pux", "\"a&pux\"", "'a&pux'"},
    {"Tom&Jerry.tex", "\"Tom&Jerry.tex\"", "'Tom&Jerry.tex'"},
    {"a&copy nul canary&.tex", "\"a&copy nul canary&.tex\"", "'a&copy nul canary&.tex'"},
    {"a|b.tex", "\"a|b.tex\"", "'a|b.tex'"},
    {"x;y.tex", "\"x;y.tex\"", "'x;y.tex'"},
    {"a(b).tex", "\"a(b).tex\"", "'a(b).tex'"},
    {"a^b.tex", "\"a^b.tex\"", "'a^b.tex'"},
    {"a,b=c.tex", "\"a,b=c.tex\"", "a,b=c.tex"},
    {"a<b>.tex", "\"a<b>.tex\"", "'a<b>.tex'"},
    {"$(touch canary).tex", "\"$(touch canary).tex\"", "'$(touch canary).tex'"},
    {"$(x).tex", "\"$(x).tex\"", "'$(x).tex'"},
    {"a`id`b.tex", "\"a`id`b.tex\"", "'a`id`b.tex'"},
    {"a'b.tex", "\"a'b.tex\"", "'a'\\''b.tex'"},
    {"it's a 'b'.tex", "\"it's a 'b'.tex\"", "'it'\\''s a '\\''b'\\''.tex'"},
    {"~/paper.tex", "~/paper.tex", "'~/paper.tex'"},
    {"100%.tex", refused, "100%.tex"},
    {"%PATH%.tex", refused, "%PATH%.tex"},
    {"a!b.tex", refused, "'a!b.tex'"},
    {"!x!.tex", refused, "'!x!.tex'"},
    {"a\"b.tex", refused, "'a\"b.tex'"},
    {"tab\there.tex", refused, "'tab\there.tex'"},
    {"line\nbreak.tex", refused, "'line\nbreak.tex'"},
    {"-w3.tex", ".\\-w3.tex", "./-w3.tex"},
    {"-a b.tex", "\".\\-a b.tex\"", "'./-a b.tex'"},
    {"C:\\dir\\", "C:\\dir\\", "'C:\\dir\\'"},
    {"C:\\my dir\\", refused, "'C:\\my dir\\'"},
    {"caf\xe9.tex", "\"caf\xe9.tex\"", "'caf\xe9.tex'"},
};

// A name that needs quoting and holds no quote of its own, as the interpreter of this build is
// given it: in single quotes for /bin/sh, in double quotes for cmd.exe.
inline std::string quoted_for_this_build(const std::string &name)
{
    const char quote = PUX_INTERPRETER == PUX_CMD ? '"' : '\'';
    return quote + name + quote;
}

}  // namespace support

#endif
