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
#   FUZZ_PATH_OBJECTS   the module's object library, or empty to compile its
#                       sources into the path-mesh target
#   FUZZ_GAME           the game library, or empty to compile the few game
#                       sources the targets read through
#   FUZZ_FRAME          the program's frame library, or empty likewise
#   FUZZ_DRIVER         the driver's source or objects, or empty for libFuzzer's own main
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

# The path-finding module links nothing of ours: its sources are compiled into its target.
if(TARGET PathMeshFuzz)
  if(FUZZ_PATH_OBJECTS)
    target_sources(PathMeshFuzz PRIVATE $<TARGET_OBJECTS:${FUZZ_PATH_OBJECTS}>)
  else()
    file(GLOB FUZZ_PATH_MODULE_SOURCES CONFIGURE_DEPENDS ${FUZZ_ROOT}/Project/Plugins/PathFinding/*.cpp)
    target_sources(PathMeshFuzz PRIVATE ${FUZZ_PATH_MODULE_SOURCES})
  endif()
  target_include_directories(PathMeshFuzz PRIVATE ${FUZZ_ROOT}/Project/Plugins/PathFinding)
endif()
if(TARGET PathMeshFileFuzz)
  add_dependencies(PathMeshFileFuzz ${FUZZ_PATH_MODULE})
endif()
if(TARGET FntFuzz)
  add_dependencies(FntFuzz ${FUZZ_NULL_DEVICE})
endif()

# The game's quests, saved hero and designer formulas, and the program frame's performance log,
# key bindings and cursors: the main build links its own libraries, the fuzz
# build compiles just these sources.
set(FUZZ_QUESTS ${FUZZ_GAME})
set(FUZZ_CHARACTERS ${FUZZ_GAME})
set(FUZZ_RULES ${FUZZ_GAME})
if(NOT FUZZ_GAME)
  file(GLOB FUZZ_QUEST_SOURCES CONFIGURE_DEPENDS ${FUZZ_ROOT}/Project/Game/Quests/*.cpp)
  add_library(FuzzQuests STATIC ${FUZZ_QUEST_SOURCES})
  target_link_libraries(FuzzQuests PUBLIC ${FUZZ_WRITERS})
  set(FUZZ_QUESTS FuzzQuests)
  # A character reaches most of the game (its components, actions, controllers and the
  # rules object), so the characters' targets take the whole game library's sources.
  file(GLOB_RECURSE FUZZ_GAME_SOURCES CONFIGURE_DEPENDS ${FUZZ_ROOT}/Project/Game/*.cpp)
  list(FILTER FUZZ_GAME_SOURCES EXCLUDE REGEX "/Game/Quests/")
  add_library(FuzzCharacters STATIC ${FUZZ_GAME_SOURCES})
  target_link_libraries(FuzzCharacters PUBLIC FuzzQuests ${FUZZ_WRITERS})
  set(FUZZ_CHARACTERS FuzzCharacters)
  add_library(FuzzRules STATIC ${FUZZ_ROOT}/Project/Game/Rules/DesignerEquation.cpp)
  target_link_libraries(FuzzRules PUBLIC ${FUZZ_WRITERS})
  set(FUZZ_RULES FuzzRules)
endif()
set(FUZZ_FRAME_PARTS ${FUZZ_FRAME})
if(NOT FUZZ_FRAME)
  add_library(FuzzFrame STATIC ${FUZZ_ROOT}/Project/Main/App/PerformanceLog.cpp
    ${FUZZ_ROOT}/Project/Main/App/KeyBindingMap.cpp ${FUZZ_ROOT}/Project/Main/App/UICursorSet.cpp
    ${FUZZ_ROOT}/Project/Main/Menus/PlayMenuStateFile.cpp ${FUZZ_ROOT}/Project/Main/Windows/CaravanStorageFile.cpp
    ${FUZZ_ROOT}/Project/Main/Menus/CreditsText.cpp
    ${FUZZ_ROOT}/Project/Main/Menus/AdvancedSearchFile.cpp
    ${FUZZ_ROOT}/Project/Main/Menus/PvpPopupFile.cpp)
  target_link_libraries(FuzzFrame PUBLIC ${FUZZ_WRITERS})
  set(FUZZ_FRAME_PARTS FuzzFrame)
endif()
# Quests reach the rules, creatures and world objects: they take the game's sources.
foreach(target QuestStateFuzz QuestNetMsgFuzz QuestFileFuzz CharacterFileFuzz ActionPacketFuzz TeamWireFuzz BioStateFuzz DamageReplicaFuzz DamageRoundTripFuzz
    ConfigCmdPacketFuzz GamePacketFuzz SkillStateFuzz ItemReplicaFuzz CreatureStateFuzz PlayerReplicationFuzz)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE ${FUZZ_CHARACTERS})
  endif()
endforeach()
if(TARGET DesignerEquationFuzz)
  target_link_libraries(DesignerEquationFuzz PRIVATE ${FUZZ_RULES})
endif()
foreach(target PerfWaypointsFuzz KeyBindingFuzz CursorImageFuzz MenuStateFileFuzz CreditsTextFuzz)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE ${FUZZ_FRAME_PARTS})
  endif()
endforeach()
# The caravan storage file reads item replicas of the game.
if(TARGET CaravanFileFuzz)
  target_link_libraries(CaravanFileFuzz PRIVATE ${FUZZ_FRAME_PARTS} ${FUZZ_CHARACTERS})
endif()

# Seeds and reproducers, written by our own writers at build time.
# The hero's body seed comes from the tests' own body writer.
add_executable(MakeSeeds ${FUZZ_ROOT}/fuzz/MakeSeeds.cpp ${FUZZ_ROOT}/tests/Support/Game/CharacterBodyWriter.cpp
  ${FUZZ_ROOT}/tests/Support/CaravanFileWriter.cpp
  ${FUZZ_ROOT}/tests/Support/GamePacketBytes.cpp
  ${FUZZ_ROOT}/Project/Main/Menus/PlayMenuStateFile.cpp
  ${FUZZ_ROOT}/Project/Main/Menus/AdvancedSearchFile.cpp ${FUZZ_ROOT}/Project/Main/Menus/PvpPopupFile.cpp)
# The game messages' golden bytes seed their target too.
target_sources(MakeSeeds PRIVATE ${FUZZ_ROOT}/tests/Support/GamePacketBytesWorld.cpp)
target_include_directories(MakeSeeds PRIVATE ${FUZZ_ROOT}/tests)
target_link_libraries(MakeSeeds PRIVATE ${FUZZ_WRITERS} ${FUZZ_QUESTS} ${FUZZ_CHARACTERS})
set_target_properties(MakeSeeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FUZZ_OUTPUT_DIR})
# The demo's credits text seeds the credits reader.
target_compile_definitions(MakeSeeds PRIVATE FUZZ_DEMO_CREDITS="${FUZZ_ROOT}/data/demo/Settings/credits.txt")
add_dependencies(MakeSeeds ${FUZZ_PATH_MODULE})
add_custom_command(OUTPUT ${FUZZ_INPUT_DIR}/seeds.stamp
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:MakeSeeds> ${FUZZ_INPUT_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${FUZZ_INPUT_DIR}/seeds.stamp
  DEPENDS MakeSeeds
  COMMENT "Writing fuzz seeds")
add_custom_target(FuzzSeeds ALL DEPENDS ${FUZZ_INPUT_DIR}/seeds.stamp)

# The water reader loads onto the headless device.
if(TARGET WaterDataFuzz)
  add_dependencies(WaterDataFuzz ${FUZZ_NULL_DEVICE})
endif()
