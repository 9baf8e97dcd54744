# Writes INPUT into OUTPUT as a C++ byte array, so that the program carries the resource
# script as it stands. Called by the build with -DINPUT=... -DOUTPUT=...
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
"// Generated from resources/pux-gui.rc by cmake/embed-script.cmake; do not edit.\n"
"extern const char posix_resource_script[] = {\n${bytes}0x00};\n"
"extern const unsigned long posix_resource_script_size = sizeof posix_resource_script - 1;\n")
