# Keeps a record of the folders that an installation makes, so that
# scripts/uninstall.sh removes those and no folder that was there before.
# The record lies beside CMake's install manifest, named as it is with
# "folders" for "manifest": install_folders.txt, or
# install_folders_COMPONENT.txt for the installation of one component.
# The install script runs zorbel3_note_new_folders before the first file is
# installed and zorbel3_record_new_folders after the last; both see the
# variables of the install script, and BUILD_DIR.

# Run by the install script, which sets no policies of its own.
cmake_policy(VERSION 3.25)

# The folders named in the DESTINATION of every install rule, as this
# installation places them.
function(zorbel3_install_destinations out)
  file(GLOB_RECURSE scripts "${BUILD_DIR}/*cmake_install.cmake")
  set(destinations)
  foreach(script IN LISTS scripts)
    file(STRINGS "${script}" rules REGEX "file\\(INSTALL DESTINATION \"[^\"]*\"")
    foreach(rule IN LISTS rules)
      string(REGEX MATCH "DESTINATION \"([^\"]*)\"" _ "${rule}")
      string(CONFIGURE "${CMAKE_MATCH_1}" destination)
      list(APPEND destinations "$ENV{DESTDIR}${destination}")
    endforeach()
  endforeach()
  set(${out} "${destinations}" PARENT_SCOPE)
endfunction()

# Every folder that installing will make: each destination and its parents
# up to the first that is there already.
function(zorbel3_note_new_folders)
  zorbel3_install_destinations(destinations)
  set(new)
  foreach(folder IN LISTS destinations)
    cmake_path(NORMAL_PATH folder)
    string(REGEX REPLACE "(.)/$" "\\1" folder "${folder}")
    while(NOT IS_DIRECTORY "${folder}" AND NOT folder IN_LIST new)
      list(APPEND new "${folder}")
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
  endforeach()
  set(ZORBEL3_NEW_FOLDERS "${new}" PARENT_SCOPE)
endfunction()

# Writes the record: the folders noted before, the folders below them that
# installing made too, and those that an earlier installation from this build
# made and that this installation's files are in.
function(zorbel3_record_new_folders)
  if(CMAKE_INSTALL_COMPONENT)
    set(record "${BUILD_DIR}/install_folders_${CMAKE_INSTALL_COMPONENT}.txt")
  else()
    set(record "${BUILD_DIR}/install_folders.txt")
  endif()
  set(earlier)
  if(EXISTS "${record}")
    file(STRINGS "${record}" earlier)
  endif()
  set(folders)
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    # The file's folders from the top down; below a folder that installing
    # made, every folder was made by it too.
    set(chain)
    cmake_path(NORMAL_PATH file)
    cmake_path(GET file PARENT_PATH folder)
    while(NOT folder STREQUAL "/" AND NOT folder STREQUAL "")
      list(PREPEND chain "${folder}")
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
    set(below_new FALSE)
    foreach(folder IN LISTS chain)
      if(folder IN_LIST ZORBEL3_NEW_FOLDERS)
        set(below_new TRUE)
      endif()
      if(below_new OR folder IN_LIST earlier)
        list(APPEND folders "${folder}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  list(JOIN folders "\n" text)
  file(WRITE "${record}" "${text}")
endfunction()
