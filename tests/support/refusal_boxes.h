// The texts of the "Error" boxes in which "Run" refuses a composition, spelled out as the user
// reads them, so that a test compares the launcher's box with these and not with the launcher's
// own table.
#ifndef PUX_TESTS_REFUSAL_BOXES_H
#define PUX_TESTS_REFUSAL_BOXES_H

namespace support
{

const char *const switches_too_long_box =
    "The additional switches are longer than 255 characters. Nothing was run.";
const char *const file_field_too_long_box =
    "The TeX file name is longer than 255 characters. Nothing was run.";
const char *const path_too_long_box =
    "The full path of the TeX file is longer than 255 characters. Nothing was run.";
const char *const name_unsafe_box =
    "The TeX file name holds a character that the command interpreter cannot pass on safely "
    "(% ! \" or a control character). Rename the file. Nothing was run.";
const char *const command_too_long_box =
    "The command line would be longer than 255 characters. Shorten the additional switches or "
    "the file's path. Nothing was run.";
#ifdef _WIN32
const char *const switches_quote_open_box =
    "The additional switches leave a quotation mark open, which would take in the file name. "
    "Close it. Nothing was run.";
const char *const switches_escape_open_box =
    "The additional switches end in the escape character ^, which would join them to the file "
    "name. Nothing was run.";
const char *const switches_end_command_box =
    "The additional switches end the command before the file name (with a line break, or an & | "
    "< or > at their end). Nothing was run.";
#else
const char *const switches_quote_open_box =
    "The additional switches leave a quotation mark (or a $( ${ ( or `) open, which would take "
    "in the file name. Close it. Nothing was run.";
const char *const switches_escape_open_box =
    "The additional switches end in the escape character \\, which would join them to the file "
    "name. Nothing was run.";
const char *const switches_end_command_box =
    "The additional switches end the command before the file name (with a line break, a # that "
    "starts a comment, or an operator such as ; & | < > at their end). Put a # in quotes. "
    "Nothing was run.";
#endif

}  // namespace support

#endif
