# Included by the main build's tests: every fuzz target, linked with our own
# driver in place of libFuzzer, runs over its seeds and the reproducers of the
# faults found before, one test each (label "fuzz-regression"). In the sanitizer
# builds of scripts/test this is the same coverage the libFuzzer build gives
# those inputs, without compiling the engine a second time.
add_library(FuzzRegressionWriters STATIC ${PROJECT_SOURCE_DIR}/tests/Support/PathMeshGenerator.cpp)
target_include_directories(FuzzRegressionWriters PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(FuzzRegressionWriters PUBLIC Writers)

set(FUZZ_ROOT ${PROJECT_SOURCE_DIR})
set(FUZZ_WRITERS FuzzRegressionWriters)
set(FUZZ_DATA_BUILDING DataBuilding)
set(FUZZ_RENDER_COMMON RenderCommon)
set(FUZZ_PATH_MODULE PathEngineModule)
set(FUZZ_NULL_DEVICE Null)
set(FUZZ_PATH_OBJECTS PathEngineObjects)
set(FUZZ_GAME Game)
set(FUZZ_FRAME MainFrame)
# The driver is compiled once and linked into every program.
add_library(FuzzRegressionDriver OBJECT ${PROJECT_SOURCE_DIR}/fuzz/RegressionDriver.cpp)
set(FUZZ_DRIVER $<TARGET_OBJECTS:FuzzRegressionDriver>)
set(FUZZ_OUTPUT_DIR ${ENGINE_OUTPUT_DIR})
set(FUZZ_INPUT_DIR ${CMAKE_BINARY_DIR}/fuzz)
include(${PROJECT_SOURCE_DIR}/fuzz/Targets.cmake)

# scripts/fuzz --regress builds only these.
add_custom_target(fuzz-regression DEPENDS ${FUZZ_TARGETS} FuzzSeeds)

foreach(target ${FUZZ_TARGETS})
  add_test(NAME FuzzRegression.${target}
    COMMAND ${target} ${FUZZ_INPUT_DIR}/seeds/${target} ${FUZZ_INPUT_DIR}/repro/${target})
  # As the fuzzer's malloc limit: an allocation far beyond what a small input
  # can justify is a fault too.
  set_tests_properties(FuzzRegression.${target} PROPERTIES LABELS fuzz-regression TIMEOUT 600
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0:max_allocation_size_mb=256")
endforeach()

# scripts/fuzz --regress builds only the targets above and then asks CTest for
# this label, in a folder whose other test programs were never built: a small
# folder of the same kind shows that still runs the labelled entries.
add_test(NAME FuzzRegression.UnbuiltTestPrograms
  COMMAND ${CMAKE_COMMAND} -DSUITE_TESTS=${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake
          -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/UnbuiltTreeCheck -P ${PROJECT_SOURCE_DIR}/fuzz/UnbuiltTreeCheck.cmake)
set_tests_properties(FuzzRegression.UnbuiltTestPrograms PROPERTIES LABELS fuzz-regression TIMEOUT 120)
