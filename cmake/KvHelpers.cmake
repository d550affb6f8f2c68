# Build helpers shared by every target of the project.

set(KV_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wformat=2 -Wimplicit-fallthrough -Werror)

if(KV_SANITIZE)
  set(KV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${KV_SANITIZER_FLAGS})
  add_link_options(${KV_SANITIZER_FLAGS})
endif()

# Compile options every target of ours gets.
function(kv_target_defaults target)
  target_compile_options(${target} PRIVATE ${KV_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
  target_include_directories(${target} PUBLIC
    ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/include)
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

# kv_test(NAME <test> SOURCES ... LINKS ... [GUI])
# A GoogleTest executable registered with ctest. All tests run headless.
function(kv_test)
  if(NOT KV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "NAME" "SOURCES;LINKS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  kv_target_defaults(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE kvtestmain ${ARG_LINKS})
  add_dependencies(${ARG_NAME} kvdata)
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} WORKING_DIRECTORY ${KV_BIN_DIR})
  set_tests_properties(${ARG_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=halt_on_error=1:detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
endfunction()
