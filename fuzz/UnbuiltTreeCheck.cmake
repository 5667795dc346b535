# Run by CTest as a script (cmake -P): a build folder configured with suite-listed
# test programs that were never built still runs its labelled entries, as
# scripts/fuzz --regress does after building only the fuzz targets. The folder is
# a small project of its own: configured, nothing built, then CTest asked for one
# label; a program left unbuilt shows as a failing entry in a full run.
#   -DSUITE_TESTS=<cmake/SuiteTests.cmake> -DWORK_DIR=<scratch folder>
set(source "${WORK_DIR}/source")
set(binary "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${source}")
file(WRITE "${source}/Program.cpp" "int main() { return 0; }\n")
file(WRITE "${source}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(UnbuiltTree LANGUAGES CXX)
enable_testing()
include([=[${SUITE_TESTS}]=])
add_executable(Program Program.cpp)
suite_discover_tests(Program)
add_test(NAME Labelled COMMAND \${CMAKE_COMMAND} -E true)
set_tests_properties(Labelled PROPERTIES LABELS fuzz-regression)
")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${binary}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the project did not configure:\n${output}")
endif()

execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" -L fuzz-regression
                WORKING_DIRECTORY "${binary}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "1/1 Test +#[0-9]+: Labelled [.]+ +Passed"
   OR output MATCHES "[Ee]rror")
  message(FATAL_ERROR "the labelled entry did not run alone in the unbuilt folder (${result}):\n${output}")
endif()

execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" -N
                WORKING_DIRECTORY "${binary}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "Program_NOT_BUILT")
  message(FATAL_ERROR "the unbuilt program is not listed as such (${result}):\n${output}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
