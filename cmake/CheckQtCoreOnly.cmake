# cmake -DLIBRARY=<path> -DREADELF=<readelf> [-DFORBIDDEN=<modules>] -P CheckQtCoreOnly.cmake
# Fails when the shared library, or one of ours it needs (found beside it),
# needs Qt Gui or Qt Widgets, read from the dynamic section. FORBIDDEN names
# the Qt modules refused instead, as a regular expression ("Widgets" lets a
# library load Qt Gui but not Qt Widgets).
cmake_minimum_required(VERSION 3.25)

if(NOT FORBIDDEN)
  set(FORBIDDEN "Gui|Widgets")
endif()

if(NOT LIBRARY OR NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "no library to check: '${LIBRARY}'")
endif()
get_filename_component(dir "${LIBRARY}" DIRECTORY)

set(pending "${LIBRARY}")
set(seen "")
while(pending)
  list(POP_FRONT pending lib)
  list(APPEND seen "${lib}")
  execute_process(COMMAND ${READELF} -d "${lib}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${READELF} -d ${lib} failed")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed_lines "${dynamic}")
  foreach(line IN LISTS needed_lines)
    string(REGEX REPLACE ".*\\[([^]]*)\\].*" "\\1" name "${line}")
    if(name MATCHES "^libQt6(${FORBIDDEN})\\.so")
      message(FATAL_ERROR "${lib} needs ${name}")
    endif()
    if(EXISTS "${dir}/${name}" AND NOT "${dir}/${name}" IN_LIST seen AND NOT "${dir}/${name}" IN_LIST pending)
      list(APPEND pending "${dir}/${name}")
    endif()
  endforeach()
endwhile()
list(LENGTH seen count)
message(STATUS "${LIBRARY}: no Qt ${FORBIDDEN} (${count} libraries read)")
