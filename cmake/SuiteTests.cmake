# One CTest entry per test suite of a test program: the program is run once a
# suite (--gtest_filter=Suite.*) rather than once a test, which spares a
# sanitizer start-up and the program's set-up for every single test. The
# suites are listed after each build of the program, as gtest_discover_tests
# lists its tests, into a file CTest includes.
#
#   suite_discover_tests(<target> [TIMEOUT seconds] [RUN_SERIAL TRUE|FALSE]
#                        [WORKING_DIRECTORY dir])
function(suite_discover_tests target)
  cmake_parse_arguments(ARG "" "TIMEOUT;RUN_SERIAL;WORKING_DIRECTORY" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  if(NOT ARG_RUN_SERIAL)
    set(ARG_RUN_SERIAL FALSE)
  endif()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(listFile "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -DTEST_PROGRAM=$<TARGET_FILE:${target}>
            -DTEST_TARGET=${target}
            -DLIST_FILE=${listFile}
            -DTEST_TIMEOUT=${ARG_TIMEOUT}
            -DTEST_RUN_SERIAL=${ARG_RUN_SERIAL}
            -DTEST_WORKING_DIRECTORY=${ARG_WORKING_DIRECTORY}
            -P ${PROJECT_SOURCE_DIR}/cmake/SuiteTestsList.cmake
    BYPRODUCTS ${listFile}
    VERBATIM)
  # CTest includes the list through a guard written now: a program not built
  # yet (a build of only some targets, such as scripts/fuzz --regress makes)
  # shows as one failing entry of its own instead of stopping CTest.
  set(guardFile "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_guard.cmake")
  file(WRITE ${guardFile}
    "if(EXISTS [=[${listFile}]=])\n"
    "  include([=[${listFile}]=])\n"
    "else()\n"
    "  add_test([=[${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${guardFile})
endfunction()
