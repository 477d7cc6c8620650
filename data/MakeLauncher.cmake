# Writes the desktop launcher from TEMPLATE to OUTPUT with PROGRAM, the absolute
# path of the installed program, on its Exec line. Runs when installing, since
# only then is the prefix final (cmake --install --prefix may change it).

# A plain path stands as it is; any other is quoted, with the characters that
# the launcher format reserves escaped inside the quotes.
if(PROGRAM MATCHES "[\n\r]")
  message(FATAL_ERROR "the launcher cannot name a program whose path holds a line break: ${PROGRAM}")
endif()
set(exec "${PROGRAM}")
string(REPLACE "%" "%%" exec "${exec}")
if(NOT exec MATCHES "^[A-Za-z0-9/._+,:@=%-]+$")
  # Inside quotes \, ", ` and $ take a backslash, and every backslash is
  # doubled once more for the file's string escapes.
  string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\\\"" exec "${exec}")
  string(REPLACE "`" "\\\\`" exec "${exec}")
  string(REPLACE "$" "\\\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
set(ZORBEL3_INSTALLED_PROGRAM "${exec}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
