# Writes the desktop launcher from TEMPLATE to OUTPUT. Its Exec line names the
# command, the link of the program's name in COMMAND_FOLDER, when that folder
# is one of the system's that every session's PATH holds; otherwise PROGRAM,
# the absolute path of the installed program. Runs when installing, since
# only then is the prefix final (cmake --install --prefix may change it).

# Run by the install script, which sets no policies of its own.
cmake_policy(VERSION 3.25)

set(system_command_folders /usr/bin /usr/local/bin)

cmake_path(NORMAL_PATH COMMAND_FOLDER)
string(REGEX REPLACE "(.)/$" "\\1" COMMAND_FOLDER "${COMMAND_FOLDER}")
if(COMMAND_FOLDER IN_LIST system_command_folders)
  cmake_path(GET PROGRAM FILENAME exec)
else()
  # A plain path stands as it is; any other is quoted, with the characters
  # that the launcher format reserves escaped inside the quotes.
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
endif()
set(ZORBEL3_INSTALLED_PROGRAM "${exec}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
