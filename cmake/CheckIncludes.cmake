# The one include rule of the project. Every include of a product header
# names its folder from the source root ("comm/engine.h"; tools/path_includes.py
# writes them so), and the source root, include/ and the generated folders are
# the whole include path. So any header is reachable by name, and this check
# holds includes to the layering:
#  1. links:   a library includes a header of another library only when it
#              links that library (directly, or through a library that links
#              it PUBLIC);
#  2. face:    a header of a library that anything outside it includes
#              (another library, another library's tests, fuzz/, bench/) is
#              named PUBLIC in its kv_headers() call, and a header named PUBLIC
#              is included from outside; the library's own folders and its
#              tests/ and testing/ folders see all of its headers;
#  3. folders: inside the ladder library, the folders include each other one
#              way only (KV_FOLDER_RULES below);
#  4. fixtures: a library of the product includes no header of a tests/ or
#              testing/ folder (those are for tests, fuzz/ and bench/).
# A library of test fixtures (one built in a testing/ folder) keeps rule 1
# for the files it names: a widget-free fixture library that does not link
# the ladder editor includes none of its headers, whatever folder it shares.
# Any other header in a folder no library owns (include/, dialogs/) is free
# to all.
#
# At configure time the top CMakeLists.txt calls kv_check_includes() once
# every target exists: it writes what it found to
# <build>/include_rules/data.cmake and checks it; a violation stops the
# configure step. The same file runs as a script for the ctest entry
# include_rules.refused:
#   cmake -DKV_IR_DATA=<data file> [-DKV_IR_CASES=<cases file>] -P CheckIncludes.cmake
# The cases file sets KV_IR_EXTRA, files checked as if they lay in a folder
# of the tree, each "<library or ->|<folder>|<file>" (the folder from the
# source root), and KV_IR_EXPECT, which turns the check round: it passes when
# every expression of it matches the refusals and fails otherwise.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The ladder library's folders, and which of them each may include. The core
# (model/, model/draw/, mnemonic/) never includes the editor (editor/), and
# inside the core mnemonic/ builds on model/: the model reaches the
# instruction list through kv::LadderInstructionList (model/).
set(KV_FOLDER_RULES
  "ladder_editor/model: ladder_editor/model ladder_editor/model/draw"
  "ladder_editor/model/draw: ladder_editor/model ladder_editor/model/draw"
  "ladder_editor/mnemonic: ladder_editor/model ladder_editor/model/draw ladder_editor/mnemonic"
  "ladder_editor/editor: ladder_editor/model ladder_editor/model/draw ladder_editor/mnemonic ladder_editor/editor")

# A folder path as a variable-name fragment.
function(kv_ir_key dir out)
  string(MAKE_C_IDENTIFIER "${dir}" key)
  set(${out} ${key} PARENT_SCOPE)
endfunction()

# The root paths a file includes with a folder, as "<line>|<path>" items.
function(kv_ir_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z_]+/")
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    list(APPEND found ${included})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Checks the data: KV_IR_ROOT, KV_IR_LIBRARIES, and per library
# KV_IR_FILES_<lib>, KV_IR_LINKS_<lib>, KV_IR_OWN_<lib> (its folders and
# test folders), KV_IR_PUBLIC_<lib>; KV_IR_OWNERS_<folder key>;
# KV_IR_OTHERS (every other source of the tree: tests, fuzz, bench); per
# fixture library of KV_IR_FIXTURES, KV_IR_FILES_<lib> and KV_IR_LINKS_<lib>.
function(kv_ir_check_data)
  set(errors "")
  set(root ${KV_IR_ROOT})
  # Every file with the folder it stands in (from the root) and the library
  # it belongs to, if any.
  set(entries "")
  foreach(lib IN LISTS KV_IR_LIBRARIES)
    foreach(file IN LISTS KV_IR_FILES_${lib})
      list(APPEND entries "${lib}|-|${file}")
    endforeach()
  endforeach()
  foreach(fixture IN LISTS KV_IR_FIXTURES)
    foreach(file IN LISTS KV_IR_FILES_${fixture})
      list(APPEND entries "${fixture}|-|${file}")
    endforeach()
  endforeach()
  foreach(file IN LISTS KV_IR_OTHERS)
    list(APPEND entries "-|-|${file}")
  endforeach()
  foreach(extra IN LISTS KV_IR_EXTRA)
    list(APPEND entries "${extra}")
  endforeach()
  # The headers each library's outsiders include.
  foreach(lib IN LISTS KV_IR_LIBRARIES)
    set(outside_${lib} "")
  endforeach()
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 lib)
    list(GET parts 1 folder)
    list(GET parts 2 file)
    if(NOT EXISTS ${file})
      continue()
    endif()
    if(folder STREQUAL "-")
      file(RELATIVE_PATH relative ${root} ${file})
      get_filename_component(folder "${relative}" DIRECTORY)
      set(shown ${relative})
    else()
      set(shown "${file} (as in ${folder}/)")
    endif()
    set(allowed_folders "")
    set(ruled OFF)
    foreach(rule IN LISTS KV_FOLDER_RULES)
      string(REGEX REPLACE "[: ]+" ";" rule_parts "${rule}")
      list(POP_FRONT rule_parts rule_folder)
      if(rule_folder STREQUAL folder)
        set(ruled ON)
        set(allowed_folders ${rule_parts})
      endif()
    endforeach()
    kv_ir_includes(${file} included_paths)
    foreach(included IN LISTS included_paths)
      if(NOT EXISTS ${root}/${included})
        continue()
      endif()
      get_filename_component(dir "${included}" DIRECTORY)
      # 4. fixtures
      if(NOT lib STREQUAL "-" AND NOT lib IN_LIST KV_IR_FIXTURES AND dir MATCHES "(^|/)(tests|testing)(/|$)")
        string(APPEND errors "  ${shown}: ${lib} includes ${included}, a header of a test folder\n")
        continue()
      endif()
      # 3. folders
      if(ruled)
        set(governed OFF)
        foreach(rule IN LISTS KV_FOLDER_RULES)
          if(rule MATCHES "^${dir}:")
            set(governed ON)
          endif()
        endforeach()
        if(governed AND NOT dir IN_LIST allowed_folders)
          string(REPLACE ";" ", " rule_allowed "${allowed_folders}")
          string(APPEND errors "  ${shown}: ${folder}/ includes ${included}; ${folder}/ may include only ${rule_allowed}\n")
        endif()
      endif()
      kv_ir_key("${dir}" key)
      set(owners ${KV_IR_OWNERS_${key}})
      if(NOT owners)
        continue()
      endif()
      # 1. links (libraries only: a program's link step holds its own)
      if(NOT lib STREQUAL "-")
        set(ok OFF)
        foreach(owner IN LISTS owners)
          if(owner STREQUAL lib OR owner IN_LIST KV_IR_LINKS_${lib})
            set(ok ON)
          endif()
        endforeach()
        if(NOT ok)
          string(APPEND errors "  ${shown}: ${lib} includes ${included} (of ${owners}), which it does not link\n")
        endif()
      endif()
      # 2. face
      set(own OFF)
      foreach(owner IN LISTS owners)
        foreach(own_dir IN LISTS KV_IR_OWN_${owner})
          if(folder STREQUAL own_dir OR folder MATCHES "^${own_dir}/(tests|testing)(/|$)")
            set(own ON)
          endif()
        endforeach()
      endforeach()
      if(own)
        continue()
      endif()
      set(public OFF)
      foreach(owner IN LISTS owners)
        if(included IN_LIST KV_IR_PUBLIC_${owner})
          set(public ON)
          list(APPEND outside_${owner} ${included})
        endif()
      endforeach()
      if(NOT public)
        string(APPEND errors "  ${shown}: includes ${included}, which ${owners} does not name PUBLIC in kv_headers()\n")
      endif()
    endforeach()
  endforeach()
  # A PUBLIC header nothing outside its library includes.
  if(NOT KV_IR_EXTRA)
    foreach(lib IN LISTS KV_IR_LIBRARIES)
      foreach(header IN LISTS KV_IR_PUBLIC_${lib})
        if(NOT header IN_LIST outside_${lib})
          string(APPEND errors "  ${header}: named PUBLIC by ${lib}, but nothing outside the library includes it\n")
        endif()
      endforeach()
    endforeach()
  endif()
  if(KV_IR_EXPECT)
    foreach(expected IN LISTS KV_IR_EXPECT)
      if(NOT errors MATCHES "${expected}")
        message(FATAL_ERROR "expected a refusal matching '${expected}'; refusals:\n${errors}")
      endif()
    endforeach()
    message(STATUS "Refused as expected:\n${errors}")
    return()
  endif()
  if(errors)
    message(FATAL_ERROR "Includes that break the include rule (cmake/CheckIncludes.cmake):\n${errors}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT KV_IR_DATA OR NOT EXISTS "${KV_IR_DATA}")
    message(FATAL_ERROR "no data file: '${KV_IR_DATA}'")
  endif()
  include(${KV_IR_DATA})
  if(KV_IR_CASES)
    include(${KV_IR_CASES})
  endif()
  kv_ir_check_data()
  return()
endif()

# Every library of the product defined under <dir>: test fixtures and
# stand-ins are left out (their folders are free to all); the libraries of
# fixtures built in a testing/ folder go to <fixtures_out>.
function(kv_ir_collect_libraries dir out fixtures_out)
  set(found "")
  set(fixtures "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      continue()
    endif()
    # A library whose first source lies in a testing/ or tests/ folder (or
    # under fuzz/ or bench/) is a test fixture.
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    list(GET sources 0 first)
    get_filename_component(first ${first} ABSOLUTE BASE_DIR ${source_dir})
    if(NOT first MATCHES "/(testing|tests|fuzz|bench)/")
      list(APPEND found ${target})
    elseif(first MATCHES "/testing/[^/]+$")
      list(APPEND fixtures ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    kv_ir_collect_libraries(${subdir} sub sub_fixtures)
    list(APPEND found ${sub})
    list(APPEND fixtures ${sub_fixtures})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
  set(${fixtures_out} ${fixtures} PARENT_SCOPE)
endfunction()

# The targets of ours named in a link list (generator expressions other than
# $<LINK_ONLY:...> and imported targets left out).
function(kv_ir_link_targets items out)
  set(found "")
  foreach(item IN LISTS items)
    if(item MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
      set(item ${CMAKE_MATCH_1})
    endif()
    if(item MATCHES "^\\$<" OR NOT TARGET ${item})
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(NOT imported)
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
      list(APPEND found ${item})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# What <lib> links directly, and what those pass on through their interface.
function(kv_ir_link_closure lib out)
  get_target_property(direct ${lib} LINK_LIBRARIES)
  if(NOT direct)
    set(direct "")
  endif()
  kv_ir_link_targets("${direct}" todo)
  set(seen "")
  while(todo)
    list(POP_FRONT todo next)
    if(next IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${next})
    get_target_property(passed ${next} INTERFACE_LINK_LIBRARIES)
    if(passed)
      kv_ir_link_targets("${passed}" more)
      list(APPEND todo ${more})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The sources (.cpp and .h) <target> names under <root>, as full paths.
function(kv_ir_target_sources target root out)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(files "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    if(path MATCHES "^${root}/" AND path MATCHES "\\.(cpp|h)$")
      list(APPEND files ${path})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(kv_check_includes)
  set(root ${PROJECT_SOURCE_DIR})
  kv_ir_collect_libraries(${root} libraries fixtures)
  set(data "# Written by kv_check_includes(); read by cmake/CheckIncludes.cmake.\n")
  string(APPEND data "set(KV_IR_ROOT [==[${root}]==])\n")
  string(APPEND data "set(KV_IR_LIBRARIES ${libraries})\n")
  set(keys "")
  set(library_files "")
  foreach(lib IN LISTS libraries)
    # Its folders: those kv_headers() named and those its sources lie in.
    get_target_property(dirs ${lib} KV_HEADER_DIRS)
    if(NOT dirs)
      set(dirs "")
    endif()
    get_target_property(source_dir ${lib} SOURCE_DIR)
    kv_ir_target_sources(${lib} ${root} files)
    foreach(path IN LISTS files)
      # The folders its sources lie in are the library's own too (but
      # include/, shared by all).
      get_filename_component(dir ${path} DIRECTORY)
      if(NOT dir STREQUAL "${root}/include")
        list(APPEND dirs ${dir})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    set(own "")
    foreach(dir IN LISTS dirs)
      file(GLOB headers ${dir}/*.h)
      list(APPEND files ${headers})
      file(RELATIVE_PATH relative ${root} ${dir})
      list(APPEND own ${relative})
      kv_ir_key("${relative}" key)
      list(APPEND KV_IR_OWNERS_${key} ${lib})
      list(APPEND keys ${key})
    endforeach()
    file(RELATIVE_PATH relative ${root} ${source_dir})
    list(APPEND own ${relative})
    list(REMOVE_DUPLICATES own)
    list(REMOVE_DUPLICATES files)
    list(APPEND library_files ${files})
    kv_ir_link_closure(${lib} links)
    get_target_property(public ${lib} KV_PUBLIC_HEADERS)
    if(NOT public)
      set(public "")
    endif()
    string(APPEND data "set(KV_IR_FILES_${lib} [==[${files}]==])\n")
    string(APPEND data "set(KV_IR_LINKS_${lib} ${links})\n")
    string(APPEND data "set(KV_IR_OWN_${lib} [==[${own}]==])\n")
    string(APPEND data "set(KV_IR_PUBLIC_${lib} [==[${public}]==])\n")
  endforeach()
  list(REMOVE_DUPLICATES keys)
  foreach(key IN LISTS keys)
    string(APPEND data "set(KV_IR_OWNERS_${key} ${KV_IR_OWNERS_${key}})\n")
  endforeach()
  # The files each fixture library names, and what it links.
  string(APPEND data "set(KV_IR_FIXTURES ${fixtures})\n")
  foreach(fixture IN LISTS fixtures)
    kv_ir_target_sources(${fixture} ${root} files)
    kv_ir_link_closure(${fixture} links)
    list(APPEND library_files ${files})
    string(APPEND data "set(KV_IR_FILES_${fixture} [==[${files}]==])\n")
    string(APPEND data "set(KV_IR_LINKS_${fixture} ${links})\n")
  endforeach()
  # Every other source of the tree (tests, fixtures, fuzz targets,
  # benchmarks), build folders left out.
  file(GLOB_RECURSE all LIST_DIRECTORIES false ${root}/*.h ${root}/*.cpp)
  set(others "")
  foreach(file IN LISTS all)
    file(RELATIVE_PATH relative ${root} ${file})
    if(relative MATCHES "^(build|\\.)" OR file MATCHES "^${CMAKE_BINARY_DIR}/" OR file IN_LIST library_files)
      continue()
    endif()
    list(APPEND others ${file})
  endforeach()
  string(APPEND data "set(KV_IR_OTHERS [==[${others}]==])\n")
  set(data_file ${CMAKE_BINARY_DIR}/include_rules/data.cmake)
  file(WRITE ${data_file} "${data}")
  set(KV_IR_DATA ${data_file})
  include(${data_file})
  kv_ir_check_data()
endfunction()
