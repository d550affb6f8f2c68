# Read by ctest (from each test program's include file written by kv_test):
# lists the GoogleTest suites of one test program and adds one ctest entry
# per suite, <program>.<Suite>, running the program with
# --gtest_filter=<Suite>.*. One process per suite keeps the cost of starting
# a sanitizer-built Qt program low while a failing entry still names its
# suite (the program's output names the failing case).
#
# Then the same cases once more in a random order (see the end of this
# file): the shuffled pass, which finds tests that pass only after, or only
# without, another.
#
# Set by the include file:
#   KV_TEST_NAME     the program's name (the prefix of its entries)
#   KV_TEST_EXE      the program
#   KV_TEST_WORKDIR  the folder the program runs in
#   KV_TEST_ENV      the environment of each entry (a list)
#   KV_TEST_CACHE    where the listed suites are kept between ctest runs
# Read from the environment of ctest:
#   KV_SHUFFLE_SEED  the shuffled pass's seed (1 .. 99999); random when unset

function(kv_add_failing_entry name message)
  add_test("${name}" "${CMAKE_COMMAND}" -E echo "${message}")
  set_tests_properties("${name}" PROPERTIES WILL_FAIL TRUE)
endfunction()

if(NOT EXISTS "${KV_TEST_EXE}")
  kv_add_failing_entry("${KV_TEST_NAME}.NOT_BUILT" "${KV_TEST_EXE} has not been built")
  return()
endif()

# The suites are listed again only when the program changed since the last list.
set(kv_list_again TRUE)
if(EXISTS "${KV_TEST_CACHE}" AND "${KV_TEST_CACHE}" IS_NEWER_THAN "${KV_TEST_EXE}")
  set(kv_list_again FALSE)
endif()

if(kv_list_again)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(
    COMMAND "${KV_TEST_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${KV_TEST_WORKDIR}"
    TIMEOUT 120
    OUTPUT_VARIABLE kv_listing
    ERROR_VARIABLE kv_listing_errors
    RESULT_VARIABLE kv_result)
  if(NOT kv_result EQUAL 0)
    file(REMOVE "${KV_TEST_CACHE}")
    kv_add_failing_entry("${KV_TEST_NAME}.LIST_FAILED"
      "${KV_TEST_EXE} --gtest_list_tests failed (${kv_result}): ${kv_listing_errors}")
    return()
  endif()
  # A suite line starts in the first column and ends with a dot (typed and
  # parameterised suites carry a comment after it); case lines are indented.
  set(kv_suites "")
  string(REPLACE ";" "\\;" kv_listing "${kv_listing}")
  string(REPLACE "\n" ";" kv_lines "${kv_listing}")
  foreach(kv_line IN LISTS kv_lines)
    if(kv_line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      list(APPEND kv_suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${KV_TEST_CACHE}" "set(kv_suites [==[${kv_suites}]==])\n")
endif()

include("${KV_TEST_CACHE}")
if(NOT kv_suites)
  kv_add_failing_entry("${KV_TEST_NAME}.NO_TESTS" "${KV_TEST_EXE} lists no tests")
  return()
endif()
# Entries running at once share the program directory. A suite runs in two
# entries (its own and a shuffled group), never in both at once: each entry
# holds a lock per suite it runs. The suites that write the auto-save copies
# into the program directory's Temp folder (one of them removes the folder
# when it is empty) also hold one lock for that folder.
set(kv_temp_folder_suites ProjectAutoSave DocManager ProjectFile MainFrame)
function(kv_suite_locks out)
  set(locks "")
  foreach(suite IN LISTS ARGN)
    list(APPEND locks "${KV_TEST_NAME}.${suite}")
    # (ctest reads this file without the policies of the project: no IN_LIST)
    list(FIND kv_temp_folder_suites "${suite}" at)
    if(at GREATER -1)
      list(APPEND locks "program_directory_Temp")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES locks)
  set(${out} "${locks}" PARENT_SCOPE)
endfunction()

foreach(kv_suite IN LISTS kv_suites)
  add_test("${KV_TEST_NAME}.${kv_suite}" "${KV_TEST_EXE}" "--gtest_filter=${kv_suite}.*")
  kv_suite_locks(kv_locks ${kv_suite})
  set_tests_properties("${KV_TEST_NAME}.${kv_suite}" PROPERTIES
    WORKING_DIRECTORY "${KV_TEST_WORKDIR}"
    ENVIRONMENT "${KV_TEST_ENV}"
    RESOURCE_LOCK "${kv_locks}"
    # A filter that matches nothing passes in GoogleTest; a suite that went
    # missing since the listing must not.
    FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran")
endforeach()

# The shuffled pass: the program's suites in groups of kv_group, each group
# one entry <program>.shuffled.<n> (label "shuffled") that runs its cases
# mixed across the group's suites in the order --gtest_shuffle draws from
# the seed. Groups keep the pass parallel and its entries short; the cases of
# one suite always run in one process, with those of the suites beside it.
# GoogleTest prints the seed at the top of the output; running the program
# with the entry's arguments (ctest -V -R <entry> shows them) replays the
# order.
set(kv_group 8)
if(DEFINED ENV{KV_SHUFFLE_SEED} AND NOT "$ENV{KV_SHUFFLE_SEED}" STREQUAL "")
  set(kv_seed "$ENV{KV_SHUFFLE_SEED}")
  if(NOT kv_seed MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?$")
    kv_add_failing_entry("${KV_TEST_NAME}.shuffled.BAD_SEED"
      "KV_SHUFFLE_SEED must be a number from 1 to 99999, not '${kv_seed}'")
    return()
  endif()
else()
  # Seed 0 would make GoogleTest take the clock instead: the order could not
  # be replayed from the command line.
  string(RANDOM LENGTH 5 ALPHABET 0123456789 kv_seed)
  math(EXPR kv_seed "${kv_seed} % 99999 + 1")
endif()
list(LENGTH kv_suites kv_count)
set(kv_first 0)
set(kv_part 1)
while(kv_first LESS kv_count)
  set(kv_filter "")
  set(kv_group_suites "")
  math(EXPR kv_last "${kv_first} + ${kv_group} - 1")
  if(kv_last GREATER_EQUAL kv_count)
    math(EXPR kv_last "${kv_count} - 1")
  endif()
  foreach(kv_index RANGE ${kv_first} ${kv_last})
    list(GET kv_suites ${kv_index} kv_suite)
    list(APPEND kv_filter "${kv_suite}.*")
    list(APPEND kv_group_suites "${kv_suite}")
  endforeach()
  kv_suite_locks(kv_locks ${kv_group_suites})
  list(JOIN kv_filter ":" kv_filter)
  set(kv_entry "${KV_TEST_NAME}.shuffled.${kv_part}")
  add_test("${kv_entry}" "${KV_TEST_EXE}" --gtest_shuffle "--gtest_random_seed=${kv_seed}" "--gtest_filter=${kv_filter}")
  set_tests_properties("${kv_entry}" PROPERTIES
    WORKING_DIRECTORY "${KV_TEST_WORKDIR}"
    ENVIRONMENT "${KV_TEST_ENV}"
    LABELS shuffled
    RESOURCE_LOCK "${kv_locks}"
    FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran")
  math(EXPR kv_first "${kv_last} + 1")
  math(EXPR kv_part "${kv_part} + 1")
endwhile()
