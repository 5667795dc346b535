# The fuzz programs, one per parser (<Name>Fuzz.cpp -> <Name>Fuzz), and the seed
# writer, wired the same way in both builds that include this file:
#  - fuzz/CMakeLists.txt, the libFuzzer build of scripts/fuzz (clang, coverage);
#  - the main build, where each program reads its regression inputs through our
#    own driver (fuzz/RegressionDriver.cpp) and runs as a test.
# The including build sets:
#   FUZZ_ROOT           the repository's root
#   FUZZ_WRITERS        library with our writers (and the path-mesh floor plans)
#   FUZZ_DATA_BUILDING  library with the data tool's description parsers
#   FUZZ_RENDER_COMMON  library with the render devices' shared readers
#   FUZZ_PATH_MODULE    target of the path-finding module "pathengine.so"
#   FUZZ_NULL_DEVICE    target of the headless device module "Null.so"
#   FUZZ_DRIVER         the driver's source, or empty for libFuzzer's own main
#   FUZZ_OUTPUT_DIR     where the programs go (beside the engine and the modules)
#   FUZZ_INPUT_DIR      where MakeSeeds writes seeds/<Target> and repro/<Target>
# and gets FUZZ_TARGETS, the list of programs.

file(GLOB FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${FUZZ_ROOT}/fuzz/*Fuzz.cpp)
set(FUZZ_TARGETS "")
foreach(source ${FUZZ_TARGET_SOURCES})
  get_filename_component(target ${source} NAME_WE)
  if(FUZZ_DRIVER)
    add_executable(${target} ${source} ${FUZZ_DRIVER})
  else()
    add_executable(${target} ${source})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  endif()
  target_link_libraries(${target} PRIVATE ${FUZZ_WRITERS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FUZZ_OUTPUT_DIR})
  list(APPEND FUZZ_TARGETS ${target})
endforeach()

if(TARGET DataSourceFuzz)
  target_link_libraries(DataSourceFuzz PRIVATE ${FUZZ_DATA_BUILDING})
endif()

foreach(target DdsImageFuzz FontDataFuzz)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE ${FUZZ_RENDER_COMMON})
  endif()
endforeach()

# The quest classes of the game library that the quest-state target and its
# seeds read and write; they need nothing of the game library beyond them.
file(GLOB FUZZ_QUEST_SOURCES CONFIGURE_DEPENDS ${FUZZ_ROOT}/Project/Game/Quests/*.cpp)
if(TARGET QuestStateFuzz)
  target_sources(QuestStateFuzz PRIVATE ${FUZZ_QUEST_SOURCES})
endif()

# The path-finding module links nothing of ours: its sources are compiled into its target.
if(TARGET PathMeshFuzz)
  file(GLOB FUZZ_PATH_MODULE_SOURCES CONFIGURE_DEPENDS ${FUZZ_ROOT}/Project/Plugins/PathFinding/*.cpp)
  target_sources(PathMeshFuzz PRIVATE ${FUZZ_PATH_MODULE_SOURCES})
  target_include_directories(PathMeshFuzz PRIVATE ${FUZZ_ROOT}/Project/Plugins/PathFinding)
endif()
if(TARGET PathMeshFileFuzz)
  add_dependencies(PathMeshFileFuzz ${FUZZ_PATH_MODULE})
endif()
if(TARGET FntFuzz)
  add_dependencies(FntFuzz ${FUZZ_NULL_DEVICE})
endif()

# The performance log's waypoint reading lives in the program's frame.
if(TARGET PerfWaypointsFuzz)
  target_sources(PerfWaypointsFuzz PRIVATE ${FUZZ_ROOT}/Project/Main/App/PerformanceLog.cpp)
endif()

# The key-binding file and the cursor files are read by the program's frame.
if(TARGET KeyBindingFuzz)
  target_sources(KeyBindingFuzz PRIVATE ${FUZZ_ROOT}/Project/Main/App/KeyBindingMap.cpp)
endif()
if(TARGET CursorImageFuzz)
  target_sources(CursorImageFuzz PRIVATE ${FUZZ_ROOT}/Project/Main/App/UICursorSet.cpp)
endif()

# The hero's saved forms live in the game library.
if(TARGET CharacterFileFuzz)
  target_sources(CharacterFileFuzz PRIVATE ${FUZZ_ROOT}/Project/Game/Items/Player.cpp
    ${FUZZ_ROOT}/Project/Game/Items/EnumConverter.cpp ${FUZZ_ROOT}/Project/Game/Characters/Character.cpp)
endif()

# Seeds and reproducers, written by our own writers at build time.
add_executable(MakeSeeds ${FUZZ_ROOT}/fuzz/MakeSeeds.cpp)
target_link_libraries(MakeSeeds PRIVATE ${FUZZ_WRITERS})
target_sources(MakeSeeds PRIVATE ${FUZZ_QUEST_SOURCES})
set_target_properties(MakeSeeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FUZZ_OUTPUT_DIR})
add_dependencies(MakeSeeds ${FUZZ_PATH_MODULE})
add_custom_command(OUTPUT ${FUZZ_INPUT_DIR}/seeds.stamp
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:MakeSeeds> ${FUZZ_INPUT_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${FUZZ_INPUT_DIR}/seeds.stamp
  DEPENDS MakeSeeds
  COMMENT "Writing fuzz seeds")
add_custom_target(FuzzSeeds ALL DEPENDS ${FUZZ_INPUT_DIR}/seeds.stamp)
