# Included at the end of the top-level list when FRESH_BUILD is on.
#
# Sources compiled alone, outside the unity batches: each defines a file-local
# helper (in an anonymous namespace) of the same name as one in another source
# of its batch, or, as the window layer with X11's macros, spoils the sources
# after it. The tests' main stays alone too: the benchmarks link the test
# support library with a main of their own. So do the program fixture and the
# quest save reader: only the program's tests link the game code they call.
set(UNITY_ALONE_SOURCES
  tests/Support/TestMain.cpp
  tests/Support/ProgramFixture.cpp
  tests/Support/PlayThrough/ProgramQuest.cpp
  tests/Support/ShownWindow.cpp
  tests/Engine/Render/GraphicsPrimitiveDrawerTest.cpp
  tests/Engine/Terrain/TerrainRTTest.cpp
  tests/Engine/World/WorldCameraTest.cpp
  tests/Engine/World/WorldCoordsTest.cpp
  tests/Engine/World/WorldFileTest.cpp
  tests/Engine/World/WorldRayQueriesTest.cpp
  tests/Game/Rules/GameEngineRulesTest.cpp
  tests/Main/Hud/HudStatusPanelTest.cpp
  tests/Main/PlayThrough/PlayThroughLanGameTest.cpp
  tests/Main/PlayThrough/PlayThroughWholeGameQuestTest.cpp
  tests/Engine/Render/TransformGizmoTest.cpp
  tests/Engine/Terrain/TriangulationDataTest.cpp
  tests/Engine/World/WorldTest.cpp
  tests/Main/Hud/PartyWindowTest.cpp
  tests/Main/Widgets/MenuOnOpenGLTest.cpp
  tools/DataBuilder/DemoInGameText.cpp
  tools/DataBuilder/DemoMenuControls.cpp
  tests/Game/Protocol/ConfigCmdTest.cpp
  tests/Game/Skills/Passives/PassiveSkillTest.cpp
  tests/Game/Skills/Projectiles/ProjectileTelekinesisTest.cpp
  tests/Game/Skills/Projectiles/ProjectileTest.cpp
  tests/Game/Skills/SkillStateReplicationTest.cpp
  tests/Main/Widgets/MenuButtonTest.cpp
  tests/Game/Attributes/DamageAttributeTest.cpp
  Project/Game/Characters/Character.cpp
  Project/Engine/Terrain/Water/Water.cpp
  Project/Engine/Render/Effects/LineEffect.cpp
  Project/Engine/Diagnostics/ProfilerWidget.cpp
  Project/Engine/Levels/GridSystem.cpp
  Project/Engine/Levels/GridRegion.cpp
  Project/Engine/Math/Mat4.cpp
  Project/Engine/Models/GraphicsMesh.cpp
  Project/Engine/Models/GraphicsMeshInstance.cpp
  Project/Engine/Models/ScenePhysicsNode.cpp
  Project/Engine/Models/SkeletalPose.cpp
  Project/Engine/Net/NetworkShim.cpp
  Project/Engine/Physics/PhysicsRagDoll.cpp
  Project/Engine/Physics/PhysicsRigidBody.cpp
  Project/Engine/Platform/SdlWindow.cpp
  Project/Engine/Platform/UserFolders.cpp
  Project/Engine/Render/Effects/Decal.cpp
  Project/Engine/Render/GraphicsNormalRendererLights.cpp
  Project/Engine/Render/GraphicsReflectionManager.cpp
  Project/Engine/Render/GraphicsShadowMapRenderer.cpp
  Project/Engine/Render/Effects/TrailEffect.cpp
  Project/Engine/Scene/FogOfWar.cpp
  Project/Engine/Scene/PieOmatic.cpp
  Project/Engine/Scene/NoiseTexture.cpp
  Project/Engine/Text/ConfigFile.cpp
  Project/Engine/Terrain/Terrain.cpp
  Project/Engine/Terrain/TerrainBlock.cpp
  Project/Engine/Terrain/TerrainRT.cpp
  Project/Engine/Terrain/TerrainType.cpp
  Project/Engine/Terrain/Water/WaterPath.cpp
  Project/Engine/Terrain/Water/WaterRippleSet.cpp
  Project/Engine/Terrain/Water/WaterType.cpp
  Project/Engine/World/RegionStreaming.cpp
  Project/Game/Characters/CharacterLifecycle.cpp
  Project/Main/Widgets/MenuRichText.cpp
  Project/Plugins/PathFinding/Preprocess.cpp
  tests/Engine/Audio/LoopbackMixTest.cpp
  tests/Engine/Files/FileSystemTest.cpp
  tests/Engine/Files/PropertyStreamTest.cpp
  tests/Engine/Graphics/GraphicsFontTest.cpp
  tests/Engine/Levels/LevelTest.cpp
  tests/Engine/Math/CoordsTest.cpp
  tests/Engine/Math/FrustumTest.cpp
  tests/Engine/Math/MathTest.cpp
  tests/Engine/Math/RayTest.cpp
  tests/Engine/Models/GraphicsMeshInstanceTest.cpp
  tests/Engine/Models/GraphicsMeshTest.cpp
  tests/Engine/Models/SkeletalPoseTest.cpp
  tests/Engine/Net/Packets/EnginePacketTest.cpp
  tests/Engine/Net/Packets/NetPacketBufferTest.cpp
  tests/Engine/Net/Packets/SessionPacketTest.cpp
  tests/Engine/Physics/RigidBodyTest.cpp
  tests/Engine/Records/RecordsOfClassTest.cpp
  tests/Engine/Records/SerializerTest.cpp
  tests/Engine/Terrain/Water/WaterReflectionTest.cpp
  tests/Engine/Terrain/Water/WaterRenderTest.cpp
  tests/Engine/World/RegionTest.cpp
  tests/Engine/World/WorldIntegrationTest.cpp
  tests/Engine/World/WorldVec3Test.cpp
  tests/Engine/World/WorldVolumeTest.cpp
  tests/Game/Characters/CharacterRecordTest.cpp
  tests/Plugins/RenderOpenGL/GraphicsFontDrawTest.cpp
  tests/Plugins/RenderOpenGL/OpenGLCanvasTest.cpp
  tests/Plugins/RenderOpenGL/OpenGLPicturesTest.cpp
  tests/Plugins/RenderOpenGL/OpenGLRenderDeviceTest.cpp
  tests/Plugins/RenderOpenGL/OpenGLTargetViewportTest.cpp
  tests/Plugins/RenderOpenGL/PrimitiveDrawerDrawingTest.cpp
  tests/Plugins/RenderOpenGL/ShaderFileDrawingTest.cpp
  tests/Plugins/RenderOpenGL/WaterDrawingTest.cpp
  tests/Plugins/RenderOpenGL/WorldEffectsDrawingTest.cpp
  tests/Tools/DataBuilder/DemoParticlesTest.cpp
  tests/Tools/DataBuilder/DemoWaterTest.cpp
  tests/Tools/DataBuilder/TerrainOnOpenGLTest.cpp
  tools/Writers/EffectFileWriter.cpp
  tools/Writers/GridFileWriter.cpp
  tools/Writers/TexWriter.cpp
)
list(TRANSFORM UNITY_ALONE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
# Source properties belong to the folder whose list made the target.
set(UNITY_TARGET_FOLDERS Project/Engine Project/Game Project/Main Project/Plugins Project/Plugins/PathFinding
    Project/Plugins/RenderOpenGL tools/Writers tools/DataBuilder tests)
list(TRANSFORM UNITY_TARGET_FOLDERS PREPEND ${PROJECT_SOURCE_DIR}/)
set_source_files_properties(${UNITY_ALONE_SOURCES} DIRECTORY ${UNITY_TARGET_FOLDERS}
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The three large libraries compile in larger batches (the engine's sixteen: its file-local
# names clash more often), from one precompiled header of the standard headers most of their
# sources include: a batch then spends its time on the sources' own code, not on headers parsed
# again (a quarter less of their compile than batches of eight without the header).
set(LIBRARY_PRECOMPILED_HEADERS <string> <cstdint> <vector> <algorithm> <memory> <cmath> <cstring>
    <cstdio> <array> <map> <cstddef> <utility> <limits> <atomic> <mutex> <functional> <list>
    <unordered_map> <deque> <set>)
set_target_properties(Engine PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
set_target_properties(Game MainFrame PROPERTIES UNITY_BUILD_BATCH_SIZE 32)
foreach(library Engine Game MainFrame)
  target_precompile_headers(${library} PRIVATE ${LIBRARY_PRECOMPILED_HEADERS})
endforeach()
