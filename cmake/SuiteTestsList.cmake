# Run after a test program is built (see SuiteTests.cmake): lists its suites
# and writes one add_test a suite into LIST_FILE.
execute_process(COMMAND ${TEST_PROGRAM} --gtest_list_tests
                WORKING_DIRECTORY ${TEST_WORKING_DIRECTORY}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors
                TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE ${LIST_FILE})
  message(FATAL_ERROR "${TEST_PROGRAM} could not list its tests (${result}):\n${errors}")
endif()
# One line a suite ("Suite." or "Prefix/Suite.  # TypeParam = ..."), its tests
# indented below it. Semicolons would split CMake's lists: none is expected.
string(REPLACE "\n" ";" lines "${output}")
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    # A suite whose name starts so is off as a whole.
    if(suite MATCHES "^DISABLED_" OR suite MATCHES "/DISABLED_")
      continue()
    endif()
    string(APPEND text
      "add_test([=[${TEST_TARGET}.${suite}]=] [=[${TEST_PROGRAM}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${TEST_TARGET}.${suite}]=] PROPERTIES WORKING_DIRECTORY [=[${TEST_WORKING_DIRECTORY}]=] TIMEOUT ${TEST_TIMEOUT} RUN_SERIAL ${TEST_RUN_SERIAL})\n")
  endif()
endforeach()
file(WRITE ${LIST_FILE} "${text}")
