# Build helpers shared by every target of the project.

set(KV_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wformat=2 -Wimplicit-fallthrough -Werror)

if(KV_FUZZ)
  # Every library is instrumented for coverage and checked by the sanitizers;
  # only the fuzz executables link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
elseif(KV_SANITIZE)
  set(KV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${KV_SANITIZER_FLAGS})
  add_link_options(${KV_SANITIZER_FLAGS})
endif()

# Libraries the sanitizer build compiles with -O1 (instrumented as fully as
# the rest; kv_target_defaults adds the flag). The ladder core's passes over
# the whole grid of lines (the view rows of every line, made again for each
# view after every edit in a program window) run in nearly every test of the
# assembled program; with the core at -O1 those tests take about half the
# time they take with it at -O0, for a longer compile of the core. The
# editor's own passes after an edit (the list's line and column numbers of
# every cell) come next, and its small calls into the grid's arrays are made
# out of line at -O0. Empty it (-DKV_SANITIZE_OPTIMIZED=) for a session in
# the debugger.
set(KV_SANITIZE_OPTIMIZED "VRKTovicLadderCore;VRKTovicLadderEditor" CACHE STRING
    "Libraries the sanitizer build compiles with -O1")
if(KV_SANITIZE_OPTIMIZED STREQUAL "VRKTovicLadderCore")
  # A build folder configured with the earlier default.
  set_property(CACHE KV_SANITIZE_OPTIMIZED PROPERTY VALUE "VRKTovicLadderCore;VRKTovicLadderEditor")
endif()

# Debug information costs about 40 % of a sanitizer build's compile time;
# ./test.sh builds without it (KV_DEBUG_INFO=ON there brings it back for a
# session in the debugger). Sanitizer reports still name the functions.
option(KV_DEBUG_INFO "Compile with debug information" ON)
if(NOT KV_DEBUG_INFO)
  add_compile_options(-g0)
endif()

# Links go through lld where it is installed (scripts/setup.sh installs it):
# it links the sanitizer builds' test programs in about half the time of the
# default linker.
find_program(KV_LLD NAMES ld.lld)
if(KV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Turns automatic moc off for a target none of whose sources (nor the header
# beside each source) declares a Qt meta-object: it saves a moc pass per
# target and lets the target's compiles start before the libraries it links
# are linked.
function(kv_automoc_when_needed target)
  set(needed OFF)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    get_filename_component(dir ${path} DIRECTORY)
    get_filename_component(stem ${path} NAME_WE)
    foreach(candidate ${path} ${dir}/${stem}.h)
      if(EXISTS ${candidate})
        file(STRINGS ${candidate} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(hits)
          set(needed ON)
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${needed})
endfunction()

# Compile options every target of ours gets, and the unity build. The include
# path is the source root and include/ (and a target's generated folder):
# headers are included by their path from the root, the shared headers of
# include/ by their bare names (tools/path_includes.py writes them so).
function(kv_target_defaults target)
  kv_unity(${target})
  target_compile_options(${target} PRIVATE ${KV_WARNINGS})
  if(KV_SANITIZE AND target IN_LIST KV_SANITIZE_OPTIMIZED)
    target_compile_options(${target} PRIVATE -O1)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
  target_include_directories(${target} PUBLIC
    ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/include)
endfunction()

# kv_headers(<target> [DIRS <folder>...] [PUBLIC <header>...])
# A library's headers live beside its sources and are included by their path
# from the source root ("comm/engine.h"), which with include/ is the whole
# include path. The folders (default: the calling one, and the folders of
# the library's sources) are the library's own: they, and its tests/ and
# testing/ folders, include any of its headers. The headers named PUBLIC
# (relative to the calling folder) are its face: the ones other libraries,
# other libraries' tests, fuzz/ and bench/ include, and no others.
# cmake/CheckIncludes.cmake holds every include to that at configure time.
function(kv_headers target)
  cmake_parse_arguments(ARG "" "" "DIRS;PUBLIC" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set_property(TARGET ${target} APPEND PROPERTY KV_HEADER_DIRS ${ARG_DIRS})
  foreach(header IN LISTS ARG_PUBLIC)
    get_filename_component(path ${header} ABSOLUTE)
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "kv_headers(${target}): no header ${path}")
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    set_property(TARGET ${target} APPEND PROPERTY KV_PUBLIC_HEADERS ${relative})
  endforeach()
endfunction()

# How many sources one unity compile takes.
set(KV_UNITY_BATCH 16 CACHE STRING "Sources compiled together in one unity batch")

# Sources compiled on their own in a unity build: each defines a helper
# under the same name as another source of its target. Give new helpers
# names of their own instead of adding to this list (empty at present).
set(KV_UNITY_SKIP
)

# Compiles a target's sources together in batches (a unity build: most of
# a file's compile time goes to parsing the same Qt headers), but for the
# sources of KV_UNITY_SKIP, which are compiled on their own.
function(kv_unity target)
  # Only the GCC builds (tests, program) are batched: the clang fuzz build
  # warns about names one header's class shares with another's globals.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KV_UNITY_BATCH})
  # Fixtures and helpers in anonymous namespaces are fine within one target,
  # also when a batch includes their file.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    if(relative IN_LIST KV_UNITY_SKIP)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# kv_library(NAME <target> [PLUGIN] SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# A shared library of the system. The file carries the deliverable's name
# without a "lib" prefix, so plug-ins are found by their file name.
function(kv_library)
  cmake_parse_arguments(ARG "PLUGIN" "NAME" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  if(ARG_PLUGIN)
    add_library(${ARG_NAME} MODULE ${ARG_SOURCES})
  else()
    add_library(${ARG_NAME} SHARED ${ARG_SOURCES})
  endif()
  set_target_properties(${ARG_NAME} PROPERTIES PREFIX "")
  kv_target_defaults(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# The environment every test runs in: headless, and sanitizer reports that
# stop the test. intercept_tls_get_addr=0: the runtime of GCC 12 and 13 takes
# a dynamic thread-local block (of a library loaded at run time) that starts
# 16 bytes into a page for one with an old glibc header and hands the leak
# check a wild range, which kills it at the program's end ("Tracer caught
# signal 11"); without the hook the check scans the static thread-local
# areas only. The test programs also set it themselves
# (platform/testing/test_main.cpp); platform/tests/leak_check_test.cpp
# makes such a block.
set(KV_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen"
  "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")

# kv_test(NAME <test> SOURCES ... LINKS ... [GUI] [CORE] [NO_UNITY])
# A GoogleTest executable. Each of its suites is a ctest entry of its own,
# named <test>.<Suite> (see KvTestSuites.cmake), so a failing run names the
# failing suite and its output the failing case. The suites are listed when
# ctest runs (not at build time, so a sanitizer build never runs a test
# program while building). All tests run headless.
# Test sources are compiled together in batches (a unity build: most of a
# test file's compile time is spent parsing the same Qt and GoogleTest
# headers), so helpers in anonymous namespaces must have names of their own
# within a test program; NO_UNITY compiles each file on its own.
# The main (platform/testing/test_main.cpp) makes a QApplication
# (kvtestmain, which links Qt Widgets); CORE gives a test program of
# widget-free code the main with a QCoreApplication (kvtestmaincore), so it
# loads Qt Widgets only when one of its libraries does (the check of the
# project library's tests, qt_core_only.kelvarion_project_tests, reads that).
# GUI marks a program that drives windows.
function(kv_test)
  if(NOT KV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;CORE;NO_UNITY" "NAME" "SOURCES;LINKS" ${ARGN})
  if(ARG_GUI AND ARG_CORE)
    message(FATAL_ERROR "kv_test(${ARG_NAME}): GUI and CORE exclude each other")
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  kv_target_defaults(${ARG_NAME})
  kv_automoc_when_needed(${ARG_NAME} ${ARG_SOURCES})
  if(ARG_NO_UNITY)
    set_target_properties(${ARG_NAME} PROPERTIES UNITY_BUILD OFF)
  endif()
  if(ARG_CORE)
    target_link_libraries(${ARG_NAME} PRIVATE kvtestmaincore ${ARG_LINKS})
  else()
    target_link_libraries(${ARG_NAME} PRIVATE kvtestmain ${ARG_LINKS})
  endif()
  add_dependencies(${ARG_NAME} kvdata)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(KV_TEST_NAME [==[${ARG_NAME}]==])
set(KV_TEST_EXE [==[$<TARGET_FILE:${ARG_NAME}>]==])
set(KV_TEST_WORKDIR [==[${KV_BIN_DIR}]==])
set(KV_TEST_ENV [==[${KV_TEST_ENVIRONMENT}]==])
set(KV_TEST_CACHE [==[${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_suites.cmake]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/KvTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# kv_fuzz_target(NAME <target> SOURCES <source>... LINKS <library>...)
# A libFuzzer target: <source> defines LLVMFuzzerTestOneInput (and, when it
# needs one, LLVMFuzzerInitialize). Its seeds lie in fuzz/corpus/<target>/,
# the inputs that once crashed it in fuzz/crashes/<target>/.
#  - KV_FUZZ (clang): the executable <target>_fuzz, for ./fuzz.sh.
#  - KV_BUILD_TESTS: the executable <target>_replay, the same code with a
#    main that runs each given input once, and the ctest entry
#    fuzz.<target> replaying the seeds and the saved crash inputs.
function(kv_fuzz_target)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINKS" ${ARGN})
  set(seeds ${PROJECT_SOURCE_DIR}/fuzz/corpus/${ARG_NAME})
  set(crashes ${PROJECT_SOURCE_DIR}/fuzz/crashes/${ARG_NAME})
  if(KV_FUZZ)
    add_executable(${ARG_NAME}_fuzz ${ARG_SOURCES})
    kv_target_defaults(${ARG_NAME}_fuzz)
    set_target_properties(${ARG_NAME}_fuzz PROPERTIES UNITY_BUILD OFF)
    target_link_libraries(${ARG_NAME}_fuzz PRIVATE ${ARG_LINKS})
    target_link_options(${ARG_NAME}_fuzz PRIVATE -fsanitize=fuzzer)
    add_dependencies(${ARG_NAME}_fuzz kvdata)
    set_property(GLOBAL APPEND PROPERTY KV_FUZZ_TARGETS ${ARG_NAME})
  elseif(KV_BUILD_TESTS)
    # The replay main is compiled once, for every target (kvfuzzreplaymain).
    if(NOT TARGET kvfuzzreplaymain)
      add_library(kvfuzzreplaymain STATIC ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
      kv_target_defaults(kvfuzzreplaymain)
    endif()
    add_executable(${ARG_NAME}_replay ${ARG_SOURCES})
    kv_target_defaults(${ARG_NAME}_replay)
    set_target_properties(${ARG_NAME}_replay PROPERTIES UNITY_BUILD OFF)
    target_link_libraries(${ARG_NAME}_replay PRIVATE ${ARG_LINKS} kvfuzzreplaymain)
    add_dependencies(${ARG_NAME}_replay kvdata)
    add_test(NAME fuzz.${ARG_NAME} COMMAND ${ARG_NAME}_replay ${seeds} ${crashes} WORKING_DIRECTORY ${KV_BIN_DIR})
    set_tests_properties(fuzz.${ARG_NAME} PROPERTIES ENVIRONMENT "${KV_TEST_ENVIRONMENT}")
  endif()
endfunction()

# kv_benchmark(NAME <name> SOURCES <source>... LINKS <library>...)
# A Google Benchmark executable <name> (its main from benchmark_main unless a
# source defines one). ./bench.sh runs it in a Release build and checks the
# ratios of bench/bounds.txt; the test build runs it once as the ctest entry
# bench.<name> with the least work, so it keeps compiling and running.
function(kv_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINKS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  kv_target_defaults(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINKS} benchmark::benchmark_main)
  add_dependencies(${ARG_NAME} kvdata)
  set_property(GLOBAL APPEND PROPERTY KV_BENCHMARKS ${ARG_NAME})
  if(KV_BUILD_TESTS)
    add_test(NAME bench.${ARG_NAME} COMMAND ${ARG_NAME} --benchmark_min_time=0 WORKING_DIRECTORY ${KV_BIN_DIR})
    # A benchmark that stops with an error still exits with 0: its message fails the entry.
    set_tests_properties(bench.${ARG_NAME} PROPERTIES ENVIRONMENT "${KV_TEST_ENVIRONMENT}"
                         FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
  endif()
endfunction()
