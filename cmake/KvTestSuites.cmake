# Read by ctest (from each test program's include file written by kv_test):
# lists the GoogleTest suites of one test program and adds one ctest entry
# per suite, <program>.<Suite>, running the program with
# --gtest_filter=<Suite>.*. One process per suite keeps the cost of starting
# a sanitizer-built Qt program low while a failing entry still names its
# suite (the program's output names the failing case).
#
# Set by the include file:
#   KV_TEST_NAME     the program's name (the prefix of its entries)
#   KV_TEST_EXE      the program
#   KV_TEST_WORKDIR  the folder the program runs in
#   KV_TEST_ENV      the environment of each entry (a list)
#   KV_TEST_CACHE    where the listed suites are kept between ctest runs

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
foreach(kv_suite IN LISTS kv_suites)
  add_test("${KV_TEST_NAME}.${kv_suite}" "${KV_TEST_EXE}" "--gtest_filter=${kv_suite}.*")
  set_tests_properties("${KV_TEST_NAME}.${kv_suite}" PROPERTIES
    WORKING_DIRECTORY "${KV_TEST_WORKDIR}"
    ENVIRONMENT "${KV_TEST_ENV}"
    # A filter that matches nothing passes in GoogleTest; a suite that went
    # missing since the listing must not.
    FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran")
endforeach()
