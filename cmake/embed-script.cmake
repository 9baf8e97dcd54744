# Writes INPUT into OUTPUT as a C++ byte array named NAME, so that the program carries the file
# as it stands. Called by the build with -DINPUT=... -DOUTPUT=... -DNAME=...
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
get_filename_component(input_name ${INPUT} NAME)
file(WRITE ${OUTPUT}
"// Generated from ${input_name} by cmake/embed-script.cmake; do not edit.\n"
"extern const char ${NAME}[] = {\n${bytes}0x00};\n")
