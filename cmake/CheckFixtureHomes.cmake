# cmake -DSOURCE_DIR=<project> -P CheckFixtureHomes.cmake
# Fails when a source includes a file from a library's tests/ folder by a
# path: shared fixtures live in the library's testing/ folder. (A test's own
# headers, included by bare name beside it, are not affected.)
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
    string(APPEND found "  ${source}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Fixtures included from a tests/ folder (move them to the library's testing/ folder):\n${found}")
endif()
