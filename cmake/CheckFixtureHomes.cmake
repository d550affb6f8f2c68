# cmake -DSOURCE_DIR=<project> -P CheckFixtureHomes.cmake
# Fails when a source includes a file from another library's tests/ folder
# (includes name the folder from the source root): fixtures that other
# libraries' tests share live in the library's testing/ folder. A library's
# tests include the headers of its own tests/ folder, subfolders and all.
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
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*/tests)/.*$" "\\1" tests_folder "${line}")
    string(FIND "${source}" "${tests_folder}/" at)
    if(NOT at EQUAL 0)
      string(APPEND found "  ${source}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Fixtures included from a tests/ folder (move them to the library's testing/ folder):\n${found}")
endif()
