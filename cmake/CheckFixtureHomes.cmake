# cmake -DSOURCE_DIR=<project> -P CheckFixtureHomes.cmake
# Fails when a source includes a file of a tests/ folder (or of a folder
# under one) other than its own (includes name the folder from the source
# root): fixtures that more than one folder of tests share, another
# library's tests or the tests of another folder of the same library, live
# in the library's testing/ folder. A test includes the headers beside it.
cmake_minimum_required(VERSION 3.25)
file(GLOB top RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(sources "")
foreach(entry IN LISTS top)
  if(IS_DIRECTORY "${SOURCE_DIR}/${entry}" AND NOT entry MATCHES "^(build|\\.)")
    file(GLOB_RECURSE more LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
      "${SOURCE_DIR}/${entry}/*.cpp" "${SOURCE_DIR}/${entry}/*.h")
    list(APPEND sources ${more})
  endif()
endforeach()
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/tests/")
  get_filename_component(source_folder "${source}" DIRECTORY)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
    get_filename_component(included_folder "${included}" DIRECTORY)
    if(NOT included_folder STREQUAL source_folder)
      string(APPEND found "  ${source}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Fixtures included from another tests/ folder (move them to the library's testing/ folder):\n${found}")
endif()
