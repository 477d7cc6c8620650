# Turns a file into a C++ source that defines `const EmbeddedFile SYMBOL` with
# the file's bytes, so the executable carries its pictures and texts itself.
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=kName -P EmbedFile.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// Generated from ${name} at build time; do not edit.
#include \"embedded.h\"

namespace {
const unsigned char kBytes[] = {
  ${bytes}
};
}  // namespace

extern const EmbeddedFile ${SYMBOL} = {kBytes, ${size}};
")
