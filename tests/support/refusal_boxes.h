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

}  // namespace support

#endif
