/*
 * Runs actors through a real engine set-up: the fixture writes meshes and textures to disk, builds
 * a record database in memory, and makes a world with one region current. Tests create an actor
 * from a record, place it, load its mesh explicitly and then drive updates, drawing, saving or
 * queries. Much behaviour depends on that order, since attachments, bones and boxes change once
 * the mesh has loaded, and drawing follows the last update. Small probe classes record what the
 * actor does to its children, the world and the event manager.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/World/Region.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Engine/World/World.h"
#include "Support/TestSceneRenderer.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Writers/AnmWriter.h"
#include "Writers/ArzWriter.h"
#include "Writers/DdsWriter.h"
#include "Writers/MshWriter.h"

namespace GAME {

// Counts how often the scene asks it to draw, and keeps a fixed region box.
class SceneProbe : public Entity
{
    // Gives the class its runtime type information, which DynamicCast<SceneProbe> in the tests
    // relies on.
    GAME_DECLARE_CLASS(SceneProbe)

public:
    // Counts and nothing more: the base version is not called, so a probe adds nothing to the
    // renderer and does not disturb the count of renderables.
    void AddToScene(GraphicsSceneRenderer&, const Frustum*) override { ++scenes; }
    // Publishes whatever the test stored in box, so a test picks the exact bounds that the parent
    // has to enclose.
    void UpdateBoundingBox() override { SetRegionBoundingBox(box, false); }

    int scenes = 0;
    ABBox box;
};
// Tests create probes by class name and from a record whose Class is SceneProbe; both need the
// name to be known to the object system.
GAME_REGISTER_CLASS(SceneProbe, Entity)

namespace {

// Records the disturbances the actors make.
class DisturbedWorld : public World
{
public:
    // Stores the call instead of passing it to the base class, so a test can read back the exact
    // arguments.
    void CreatePointDisturbance(const WorldVec3& position, float radius, float strength, SplashType splash) override
    {
        disturbances.push_back({position, radius, strength, splash});
    }
    struct Disturbance
    {
        WorldVec3 position;
        float radius;
        float strength;
        SplashType splash;
    };
    std::vector<Disturbance> disturbances;
};

// Collects camera shake events for as long as it exists. It registers its own address, so it must
// not be copied or moved, and the destructor takes the address back before it becomes invalid.
class ShakeListener : public EventHandlerInterface
{
public:
    ShakeListener() { EventManager::Get()->Register(kCameraShakeEventId, this); }
    ~ShakeListener() override { EventManager::Get()->UnRegister(kCameraShakeEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The cast holds because the handler is registered for the camera shake id alone. The
        // event is copied, so tests can read it after the sender has finished.
        shakes.push_back(*static_cast<const GameEvent_CameraShake*>(event));
    }
    const char* GetHandlerTypeName() const override { return "ShakeListener"; }
    std::vector<GameEvent_CameraShake> shakes;
};

// Compares component by component, so a failure names the axis that is off. The tolerance absorbs
// rounding from rotations and scaling.
void ExpectVecNear(const Vec3& expected, const Vec3& actual, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Wraps bone tracks in an animation file whose other fields keep their defaults.
AnmFile Tracks(const std::vector<AnmTrack>& tracks)
{
    AnmFile file;
    file.tracks = tracks;
    return file;
}

// Builds the rotation first and then sets the origin, so the origin is not turned by the angle.
Coords Placed(const Vec3& axis, float angle, const Vec3& origin)
{
    Coords c = Coords::FromAxisAngle(axis, angle);
    c.origin = origin;
    return c;
}

// A body of two bones whose description text creates one entity and one
// object that is not an entity at its "hand".
MshMesh Body()
{
    MshMesh mesh;
    mesh.AddPositions({Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(0, 2, 0)});
    mesh.indices = {0, 1, 2};
    MshFaceSet set;
    set.faceCount = 1;
    mesh.faceSets = {set};
    mesh.sections = {"Body"};
    // The arm sits 1 above the root, and the attach point below sits 1 along z from the arm.
    // Unscaled, the hand is therefore at (0, 1, 1) in mesh space.
    mesh.bones = {MshBone{"root", 1, 1, Coords()}, MshBone{"arm", 0, 0, Coords::FromOrigin(Vec3(0, 1, 0))}};
    mesh.materials = {MshMaterial{"Shaders/none.ssh", {}}};
    // These bounds have centre (0, 1, 0) and half extents (1, 1, 0.5); the bounding box and ray
    // tests calculate with them.
    mesh.hasBounds = true;
    mesh.boundsMin = Vec3(-1, 0, -0.5f);
    mesh.boundsMax = Vec3(1, 2, 0.5f);
    // Both records are attached to the hand, but the second one creates a GridSystem, which is not
    // an entity.
    mesh.mifText = MifWriter()
                       .AttachPoint("hand", "arm", Coords::FromOrigin(Vec3(0, 0, 1)))
                       .CreateEntity("records/probe.dbr", "hand")
                       .CreateEntity("records/notentity.dbr", "hand")
                       .Text();
    return mesh;
}

class ActorTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone. The wrapper ends
        // this one too, before it uses an engine that was not set up.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        WriteData("Meshes/body.msh", WriteMsh(Body()));
        // The same body with no description text and no height: half extents (1, 0, 0.5). It
        // serves the tests for boxes that are flat along one axis.
        MshMesh flat = Body();
        flat.mifText.clear();
        flat.boundsMin = Vec3(-1, 0, 0);
        flat.boundsMax = Vec3(1, 0, 1);
        WriteData("Meshes/flat.msh", WriteMsh(flat));
        WriteData("Textures/skin.tex", WriteSolidDds(4, 4, 200, 150, 100, 255, false));
        WriteData("Textures/bumps.tex", WriteSolidDds(4, 4, 128, 128, 255, 255, false));

        ArzWriter writer;
        // The values differ from the defaults, so a key that was not read would show. The extent
        // of -1 and the transparency of 1.7 are out of range on purpose.
        writer.AddRecord("records\\body.dbr", ArzRecord(writer)
                                                  .Strings("Class", {"Actor"})
                                                  .Strings("mesh", {"Meshes/body.msh"})
                                                  .Strings("description", {"tagBody"})
                                                  .Reals("unloadedBoundingBoxExtents", {-1.0f})
                                                  .Reals("maxTransparency", {1.7f})
                                                  .Reals("scale", {2.0f})
                                                  .Reals("actorRadius", {0.5f})
                                                  .Reals("actorHeight", {3.0f})
                                                  .Reals("shadowBias", {0.25f})
                                                  .Bools("castsShadows", {0})
                                                  .Bools("allowTransparency", {1})
                                                  .Bools("DisplayAsQuestItem", {1}));
        // Leaves most keys out to expose the defaults. Its two numbers are edge values: a
        // transparency below 0 and an extent of exactly 0.
        writer.AddRecord("records\\plain.dbr", ArzRecord(writer)
                                                   .Strings("Class", {"Actor"})
                                                   .Reals("maxTransparency", {-0.2f})
                                                   .Reals("unloadedBoundingBoxExtents", {0.0f}));
        // Names textures and a scale, where the sized record after it names neither; loading one
        // after the other shows what a second load keeps.
        writer.AddRecord("records\\textured.dbr", ArzRecord(writer)
                                                      .Strings("Class", {"Actor"})
                                                      .Strings("baseTexture", {"Textures/skin.tex"})
                                                      .Strings("bumpTexture", {"Textures/bumps.tex"})
                                                      .Reals("scale", {4.0f}));
        writer.AddRecord("records\\sized.dbr",
                         ArzRecord(writer).Strings("Class", {"Actor"}).Reals("unloadedBoundingBoxExtents", {4.0f}));
        writer.AddRecord("records\\probe.dbr", ArzRecord(writer).Strings("Class", {"SceneProbe"}));
        writer.AddRecord("records\\dust.dbr", ArzRecord(writer).Strings("Class", {"EffectEntity"}));
        writer.AddRecord("records\\notentity.dbr", ArzRecord(writer).Strings("Class", {"GridSystem"}));
        bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        // The depot gets a pointer to the fixture's archive, so TearDown has to take it back
        // before the archive is destroyed.
        Objects().GetTableDepot().SetDatabaseArchive(&archive);
        world.AddRegion("levels/actors.lvl", IntVec3(), ABBox(Vec3(), Vec3(100.0f, 100.0f, 100.0f)), RegionId());
        region = world.GetRegion(0);
        World::SetCurrent(&world);
    }

    void TearDown() override
    {
        // Objects go before the archive is detached and the world unloaded, because the actors are
        // placed in a region that the world owns.
        World::SetCurrent(nullptr);
        DestroyAllObjects();
        Objects().GetTableDepot().SetDatabaseArchive(nullptr);
        world.Unload();
        EngineFixture::TearDown();
    }

    static ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }
    GraphicsEngine& Graphics() { return *engine->GetGraphicsEngine(); }

    void WriteData(const std::string& path, const std::vector<uint8_t>& data)
    {
        const std::filesystem::path full = folder.Path("data/" + path);
        // Opening a file for writing does not create its folders, so they are made first.
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }

    // Returns null when the record gives no actor, which callers check with an assertion. The
    // placement is set through the test peer and always lies in the fixture's region.
    Actor* Create(const char* record, const Coords& placement = Coords())
    {
        Actor* actor = Objects().CreateObjectFromFile<Actor>(record);
        if (actor != nullptr)
            EntityTestPeer::SetCoords(*actor, WorldCoords(region, placement));
        return actor;
    }

    // Loads the actor's mesh now, as the loader thread would have.
    static void LoadMesh(Actor& actor) { actor.GetMeshInstance()->GetMesh()->GetNumBones(); }

    // Declared before the archive, so the buffer the archive was loaded from is destroyed after
    // it.
    std::vector<uint8_t> bytes;
    DatabaseArchive archive;
    DisturbedWorld world;
    // Owned by the world; it is fetched in SetUp and must not be used after the world is unloaded.
    Region* region = nullptr;
};

TEST_F(ActorTest, RecordKeysAndTheirDefaults)
{
    const RTTI_ClassInfo& info = Actor::GetStaticClassInfo();
    EXPECT_STREQ("Actor", info.GetName());
    ASSERT_NE(nullptr, info.GetParent());
    EXPECT_STREQ("Entity", info.GetParent()->GetName());

    Actor* body = Create("records/body.dbr");
    ASSERT_NE(nullptr, body);
    // The checks below compare the actor's own values with those of its mesh instance, since a
    // record value has to reach both.
    GraphicsMeshInstance* instance = body->GetMeshInstance();
    EXPECT_EQ("Meshes/body.msh", body->GetMeshFileName());
    EXPECT_EQ("Meshes/body.msh", instance->GetMesh()->GetFileName());
    EXPECT_EQ("tagBody", body->GetDescriptionTag());
    EXPECT_EQ(1.0f, body->GetMaxTransparency()) << "1.7 is kept within [0, 1]";
    // The record holds a single number, which applies to all three axes.
    EXPECT_EQ(Vec3(2, 2, 2), body->GetCurrentScale());
    EXPECT_EQ(Vec3(2, 2, 2), body->GetBaseScale());
    EXPECT_EQ(Vec3(2, 2, 2), instance->GetScale());
    EXPECT_EQ(0.5f, body->GetRadius());
    EXPECT_EQ(3.0f, body->GetHeight());
    EXPECT_FALSE(body->GetCastsShadows());
    EXPECT_FALSE(instance->GetCastsShadows());
    EXPECT_EQ(0.25f, instance->GetShadowBias());
    EXPECT_TRUE(body->IsTransparencyAllowed());
    EXPECT_TRUE(body->IsDisplayedAsQuestItem());
    EXPECT_EQ(PhysicsTypeRigidBody, body->GetPhysicsType());
    // A negative unloaded extent gives 10, scaled by 2.
    ExpectVecNear(Vec3(20, 20, 20), instance->GetObjectSpaceBoundingBox().halfExtents, "unloaded box");

    // This record names no mesh, description, scale or size, so the values below are the actor's
    // own defaults.
    Actor* plain = Create("records/plain.dbr");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(Actor::kDefaultMeshFile, plain->GetMeshFileName());
    EXPECT_EQ("Unknown", plain->GetDescriptionTag());
    EXPECT_EQ(0.0f, plain->GetMaxTransparency()) << "-0.2 is kept within [0, 1]";
    EXPECT_EQ(Vec3(1, 1, 1), plain->GetCurrentScale());
    EXPECT_EQ(1.0f, plain->GetRadius());
    EXPECT_EQ(1.0f, plain->GetHeight());
    EXPECT_TRUE(plain->GetCastsShadows());
    EXPECT_FALSE(plain->IsTransparencyAllowed());
    ExpectVecNear(Vec3(10, 10, 10), plain->GetMeshInstance()->GetObjectSpaceBoundingBox().halfExtents,
                  "an extent of 0 gives 10");
    Actor* sized = Create("records/sized.dbr");
    ASSERT_NE(nullptr, sized);
    ExpectVecNear(Vec3(4, 4, 4), sized->GetMeshInstance()->GetObjectSpaceBoundingBox().halfExtents, "given extent");

    // A forced default applies to later loads.
    Actor other;
    // The forced name replaces the default mesh, so it shows up for a record that names no mesh of
    // its own.
    other.ForceDefaultMeshFile("Meshes/flat.msh");
    other.Load(Objects().GetLoadTable("records/plain.dbr"));
    EXPECT_EQ("Meshes/flat.msh", other.GetMeshFileName());
}

TEST_F(ActorTest, AllocatedMemoryCountsEachStringLessItsTerminator)
{
    // A fresh actor: five empty strings and the default mesh's name, each
    // counted as its capacity less one, as the entity counts its own.
    Actor actor;
    const auto counted = [](const std::string& text) { return text.capacity() - 1; };
    // The qualified call runs the entity's version alone, which leaves the actor's own strings and
    // mesh instance to be added by hand.
    std::size_t expected = actor.Entity::CalculateAllocatedMemory() + 5 * counted(std::string()) +
                           counted(std::string(Actor::kDefaultMeshFile));
    // The instance is a separate allocation, so both its own size and what it allocates are added.
    // Asking for it here also makes it exist before the actor is measured.
    if (const GraphicsMeshInstance* instance = actor.GetMeshInstance())
        expected += instance->GetAllocatedMemory() + sizeof(GraphicsMeshInstance);
    EXPECT_EQ(actor.CalculateAllocatedMemory(), expected);
    // Memory usage is the allocated memory plus the actor object itself.
    EXPECT_EQ(actor.CalculateMemoryUsage(), expected + sizeof(Actor));
}

TEST_F(ActorTest, AttachmentsAreCreatedOnceTheMeshHasLoaded)
{
    Actor* actor = Create("records/body.dbr");
    ASSERT_NE(nullptr, actor);
    // An update before the mesh has loaded must neither create attachments nor mark them as done,
    // or the later update would skip them.
    actor->Update(10);
    EXPECT_EQ(0, actor->GetNumAttachedEntities()) << "the mesh has not loaded";
    EXPECT_FALSE(actor->GetIsReadyToRender());
    // Taken after the first update, so the difference later on comes from the attachments alone.
    const unsigned objectsBefore = Objects().GetNumObjects();

    LoadMesh(*actor);
    actor->Update(10);
    ASSERT_EQ(1, actor->GetNumAttachedEntities()) << "the object that is no entity is dropped";
    SceneProbe* probe = DynamicCast<SceneProbe>(actor->GetAttachedEntity(0));
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(Name::Create("hand"), probe->GetAttachPoint());
    EXPECT_TRUE(actor->AreAttachmentsCreated());
    // The object that is no entity is destroyed with a delay. Flushing the pending ones first
    // leaves a single new object, the probe.
    Objects().DestroyPendingObjects(1000);
    EXPECT_EQ(objectsBefore + 1, Objects().GetNumObjects());

    // A further update must not create the attachments again.
    actor->Update(10);
    EXPECT_EQ(1, actor->GetNumAttachedEntities()) << "once";

    Actor* quiet = Create("records/body.dbr");
    // Set before the first update, since creation happens inside Update.
    quiet->DisableCreateAttachements();
    quiet->Update(10);
    EXPECT_EQ(0, quiet->GetNumAttachedEntities());
}

TEST_F(ActorTest, AddToSceneDrawsByVisibility)
{
    Actor* actor = Create("records/body.dbr", Coords::FromOrigin(Vec3(1, 2, 3)));
    ASSERT_NE(nullptr, actor);
    LoadMesh(*actor);
    auto* probe = DynamicCast<SceneProbe>(Objects().CreateObjectFromClassName("SceneProbe"));
    ASSERT_NE(nullptr, probe);
    // The probe is attached by hand and automatic creation is switched off, so the body's
    // description text adds no second probe and this one's counter tells the whole story.
    actor->Attach(probe, Coords(), "hand", false, false);
    actor->DisableCreateAttachements();

    // Visibility selects the mesh, the attachments, both or neither. A running dissolve keeps the
    // mesh drawn even where visibility would leave it out, so that it can fade away, but it does
    // not bring back the attachments.
    struct Case
    {
        Visibility visibility;
        bool dissolving;
        bool meshDrawn;
        bool attachmentsDrawn;
    } cases[] = {
        {VisibilityHidden, false, false, false},        {VisibilityHidden, true, true, false},
        {VisibilitySelfOnly, false, true, false},       {VisibilityAttachmentsOnly, false, false, true},
        {VisibilityAttachmentsOnly, true, true, true},  {VisibilityFull, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.visibility << (c.dissolving ? " dissolving" : ""));
        actor->SetVisibility(c.visibility);
        // The fade is long enough to be still running after the single update that follows.
        if (c.dissolving)
            actor->GetMeshInstance()->BeginFade(0, 0, 0, 10.0f);
        // A visibility change takes effect in the next update, so drawing straight after the
        // setter would test the wrong state.
        actor->Update(10);
        TestSceneRenderer renderer;
        renderer.Admit(region);
        renderer.SetFlags(RenderFlagMeshes);
        // The probe lives through all the cases, so its counter is reset just before the draw.
        probe->scenes = 0;
        actor->AddToScene(renderer, nullptr);
        EXPECT_EQ(c.meshDrawn ? 1 : 0, renderer.GetNumRenderables());
        EXPECT_EQ(c.attachmentsDrawn ? 1 : 0, probe->scenes);
        // Ends any fade with a very short one in the other direction. The two updates let it
        // finish, so the next case does not start out dissolving.
        actor->GetMeshInstance()->BeginUnFade(0, 0, 0, 0.001f);
        Vec3 motion;
        actor->GetMeshInstance()->Update(10, motion, false);
        actor->GetMeshInstance()->Update(10, motion, false);
    }

    // The last case already left the actor fully visible, yet setting it again holds back drawing
    // until the next update.
    actor->SetVisibility(true);
    {
        SCOPED_TRACE("just shown");
        TestSceneRenderer renderer;
        renderer.Admit(region);
        renderer.SetFlags(RenderFlagMeshes);
        actor->AddToScene(renderer, nullptr);
        EXPECT_EQ(0, renderer.GetNumRenderables()) << "not before the next update";
        actor->Update(10);
        actor->AddToScene(renderer, nullptr);
        ASSERT_EQ(1, renderer.GetNumRenderables());
        // The renderer receives the actor's own mesh instance, not a copy, together with the
        // region it stands in.
        EXPECT_EQ(actor->GetMeshInstance(), renderer.GetElements()[0].renderable);
        EXPECT_EQ(region, renderer.GetElements()[0].region);
        ExpectVecNear(Vec3(1, 2, 3), actor->GetMeshInstance()->GetObjectToRegionCoords().origin, "placed");
    }
    struct FlagCase
    {
        unsigned flags;
        bool shadowOnly;
        bool drawn;
    } flagCases[] = {
        {0, false, false},                 // meshes not asked for
        {RenderFlagMeshes, true, false},   // a shadow pass and the actor casts none
        {RenderFlagMeshes, false, true},
    };
    // The body's record switches shadows off, so the shadow pass must skip it while the ordinary
    // pass draws it.
    for (const FlagCase& c : flagCases)
    {
        TestSceneRenderer renderer;
        renderer.Admit(region);
        renderer.SetFlags(c.flags);
        renderer.SetShadowOnly(c.shadowOnly);
        actor->AddToScene(renderer, nullptr);
        EXPECT_EQ(c.drawn ? 1 : 0, renderer.GetNumRenderables()) << c.flags << " " << c.shadowOnly;
    }
    // With shadows switched on, the same kind of pass that skipped the actor above now draws it.
    actor->SetCastsShadows(true);
    TestSceneRenderer shadows;
    shadows.Admit(region);
    shadows.SetFlags(RenderFlagMeshes | RenderFlagBoundingBoxes);
    shadows.SetShadowOnly(true);
    // The queue belongs to a shared manager and may hold boxes from earlier draws; emptied first,
    // the one box found later comes from this call.
    DebugRenderManager::Get()->ClearQueue();
    actor->SetTintColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    actor->SetHighlight(true);
    actor->AddToScene(shadows, nullptr);
    EXPECT_EQ(1, shadows.GetNumRenderables());
    // The highlight and the tint are set on the actor but read from the mesh instance, which shows
    // that they were passed on.
    EXPECT_NEAR(0.6f, actor->GetMeshInstance()->GetHighlight(), 1e-6f);
    EXPECT_EQ(0.5f, actor->GetMeshInstance()->GetDiffuseColor().red);
    ASSERT_EQ(1u, DebugRenderManager::Get()->GetQueuedBoxes().size());
    EXPECT_EQ(Color(1, 1, 1, 1), DebugRenderManager::Get()->GetQueuedBoxes()[0].color);
    // Drawing stamps the actor with the current frame number. Update uses how long ago that was to
    // choose between the full and the cheap path.
    EXPECT_EQ(static_cast<int32_t>(engine->GetFrameCount()), actor->GetLastFrameRendered());
}

TEST_F(ActorTest, ActorsOffScreenTakeTheCheapUpdate)
{
    // All keys are defaults, so neither bone moves; what the test looks at is which bones end up
    // in the pose.
    WriteData("Anims/wave.anm",
              WriteAnm(Tracks({AnmTrack{"root", {AnmKey(), AnmKey()}}, AnmTrack{"arm", {AnmKey(), AnmKey()}}})));
    Actor* actor = Create("records/body.dbr");
    ASSERT_NE(nullptr, actor);
    LoadMesh(*actor);
    const GraphicsAnim* wave = Graphics().LoadAnimation("Anims/wave.anm");
    actor->PlayAnimation(0, wave, true, 1.0f, 0);
    const Name arm = Name::Create("arm");

    actor->Update(10); // the first update
    TestSceneRenderer renderer;
    // The call matters for the frame number it leaves on the actor, not for what the renderer
    // collects.
    actor->AddToScene(renderer, nullptr); // drawn this frame
    // Updating the engine moves the frame count on by one, without updating the actor.
    engine->Update(nullptr, false);       // one frame ago
    actor->Update(10);
    EXPECT_TRUE(actor->GetMeshInstance()->GetSkeletalPose().ContainsBone(arm)) << "the full pose";
    // The full update prepares one skinning matrix for each of the two bones.
    EXPECT_EQ(2, actor->GetMeshInstance()->GetNumSkinningMatrices());

    // The pose is emptied, so a bone found later must come from the next update and not from the
    // full one before.
    actor->GetMeshInstance()->GetSkeletalPose().Clear();
    engine->Update(nullptr, false); // two frames ago
    actor->Update(10);
    EXPECT_FALSE(actor->GetMeshInstance()->GetSkeletalPose().ContainsBone(arm)) << "the root bone alone";
    // The root is still evaluated off screen, because the actor's motion is taken from it.
    EXPECT_TRUE(actor->GetMeshInstance()->GetSkeletalPose().ContainsBone(Name::Create("root")));

    // The root did not move: the motion stays what it was.
    actor->SetMotion(Vec3(1, 2, 3));
    actor->Update(10);
    EXPECT_EQ(Vec3(1, 2, 3), actor->GetMotion());
    // Playback ends before the animation is unloaded, so the actor does not go on using a resource
    // that is gone.
    actor->StopAnimations();
    Graphics().UnloadAnimation(wave);
}

TEST_F(ActorTest, EffectsAnAnimationCreatesGoWithTheirParent)
{
    // Ten keys give frames for both entries in the text below, which fall on frames 1 and 2.
    AnmFile file = Tracks({AnmTrack{"root", std::vector<AnmKey>(10)}});
    file.text = "CreateEntity { frame = 1 entity = \"records/dust.dbr\" attach = hand }\n"
                "CreateEntity { frame = 2 entity = \"records/probe.dbr\" attach = hand }\n";
    WriteData("Anims/stomp.anm", WriteAnm(file));
    Actor* actor = Create("records/body.dbr");
    ASSERT_NE(nullptr, actor);
    LoadMesh(*actor);
    // Without this the body's description text would attach a probe of its own and upset the count
    // and the indices.
    actor->DisableCreateAttachements();
    const GraphicsAnim* stomp = Graphics().LoadAnimation("Anims/stomp.anm");
    actor->PlayAnimation(0, stomp, false, 1.0f, 0);
    // One update passes both entries, so each has to be handled although no update lands exactly
    // on its frame.
    actor->Update(100); // frames 0 to 3
    ASSERT_EQ(2, actor->GetNumAttachedEntities());
    // Attachments keep the order of their creation: the effect from frame 1 is at index 0 and the
    // probe from frame 2 at index 1.
    auto* dust = DynamicCast<EffectEntity>(actor->GetAttachedEntity(0));
    ASSERT_NE(nullptr, dust);
    // The effect is marked to delete itself as a child, so nobody has to remove it when the
    // animation is over.
    EXPECT_TRUE(dust->IsSelfDeletingChild());
    EXPECT_NE(nullptr, DynamicCast<SceneProbe>(actor->GetAttachedEntity(1)));
    actor->StopAnimations();
    Graphics().UnloadAnimation(stomp);
}

TEST_F(ActorTest, TheBoxEnclosesTheAttachments)
{
    const Coords placement = Coords::FromAxisAngle(Vec3(0, 1, 0), static_cast<float>(M_PI / 2));
    Actor* actor = Create("records/body.dbr", placement);
    ASSERT_NE(nullptr, actor);
    LoadMesh(*actor);
    actor->DisableCreateAttachements();
    // The record's scale of 2 is undone, so the expected numbers match the mesh bounds directly.
    actor->SetScale(1.0f);
    // Brings the instance's box in line with the loaded mesh and the new scale before the actor
    // builds its own from it.
    actor->GetMeshInstance()->UpdateBoundingBox(false);
    auto* probe = DynamicCast<SceneProbe>(Objects().CreateObjectFromClassName("SceneProbe"));
    ASSERT_NE(nullptr, probe);
    actor->Attach(probe, Coords(), "hand", false, false);
    // The probe reports its box in region space: y runs from 9 to 11 and x and z from -1 to 1,
    // well above the body.
    probe->box = ABBox(Vec3(0, 10, 0), Vec3(1, 1, 1));

    actor->UpdateBoundingBox();
    // Own box: the mesh box (centre (0, 1, 0), half (1, 1, 0.5)) turned a
    // quarter about y.
    const ABBox& own = actor->GetRegionBoundingBox(true);
    ExpectVecNear(Vec3(0, 1, 0), own.centre, "own centre");
    // A quarter turn about y swaps the x and z extents, so (1, 1, 0.5) becomes (0.5, 1, 1).
    ExpectVecNear(Vec3(0.5f, 1, 1), own.halfExtents, "own extents");
    const ABBox& all = actor->GetRegionBoundingBox(false);
    // The union takes x from the probe, which is wider than the body's 0.5, y = 0 from the body
    // and y = 11 from the probe.
    ExpectVecNear(Vec3(-1, 0, -1), all.GetMin(), "min");
    ExpectVecNear(Vec3(1, 11, 1), all.GetMax(), "max");

    // A child with a flat box is left out.
    probe->box = ABBox(Vec3(0, 50, 0), Vec3(1, 0, 1));
    actor->UpdateBoundingBox();
    // The maximum drops from 11 back to 2, so the box is built anew each time and does not merely
    // grow. The probe's half extent of 0 in y makes it flat.
    ExpectVecNear(Vec3(0.5f, 2, 1), actor->GetRegionBoundingBox(false).GetMax(), "flat child ignored");
}

TEST_F(ActorTest, AnimationStateSurvivesARevisit)
{
    Actor* actor = Create("records/body.dbr");
    ASSERT_NE(nullptr, actor);
    LoadMesh(*actor);
    SkeletalPose pose;
    // A bone set by hand marks the pose, so the restored actor can be asked whether the pose
    // travelled with the state.
    pose.SetBoneCoords(Name::Create("arm"), Coords::FromOrigin(Vec3(0, 0, 4)));
    actor->SetPose(pose);

    struct Case
    {
        PhysicsType type;
        // Set to 1 where the saved state is expected to carry the animation, which is the case for
        // a rag doll and not for a rigid body.
        uint32_t flag;
    } cases[] = {{PhysicsTypeRigidBody, 0}, {PhysicsTypeRagDoll, 1}};
    for (const Case& c : cases)
    {
        actor->SetPhysicsType(c.type);
        BinaryWriter writer(4096);
        actor->SaveState(writer);
        const std::vector<uint8_t> saved = writer.GetBytes();
        // A new actor from the same record starts without the marked bone, so finding it later
        // proves that it came from the saved bytes.
        Actor* copy = Create("records/body.dbr");
        BinaryReader reader(saved.data(), static_cast<uint32_t>(saved.size()));
        copy->RestoreState(reader);
        // Reading must use up exactly what was written; a left-over byte would shift whatever is
        // read next from the same stream.
        EXPECT_TRUE(reader.IsAtEnd()) << c.type;
        EXPECT_EQ(c.flag != 0, copy->GetMeshInstance()->GetSkeletalPose().ContainsBone(Name::Create("arm"))) << c.type;

        if (c.flag != 0)
        {
            // Restored once, the copy keeps saving its animation whatever
            // its physics type.
            BinaryWriter again(4096);
            copy->SaveState(again);
            EXPECT_EQ(saved.size(), again.GetBytes().size());
        }
    }
}

TEST_F(ActorTest, AnimationCallbacksShakeTheCameraAndDisplaceGrass)
{
    Actor* actor = Create("records/body.dbr", Coords::FromOrigin(Vec3(5, 0, 7)));
    ASSERT_NE(nullptr, actor);
    // Registers on construction, so it has to exist before the callbacks are made.
    ShakeListener listener;
    actor->AnimationCallback(0, Name::Create("CameraShake"));
    actor->AnimationCallback(0, Name::Create("LongCameraShake"));
    // A name without a camera effect must send nothing, which is why two shakes are expected from
    // three callbacks.
    actor->AnimationCallback(0, Name::Create("Footstep"));
    ASSERT_EQ(2u, listener.shakes.size());
    // The two names differ in strength and length: 500 at 0.5 for the short shake and 9000 at 0.75
    // for the long one.
    EXPECT_EQ(500.0f, listener.shakes[0].durationMs);
    EXPECT_EQ(0.5f, listener.shakes[0].amplitude);
    EXPECT_EQ(9000.0f, listener.shakes[1].durationMs);
    EXPECT_EQ(0.75f, listener.shakes[1].amplitude);
    EXPECT_EQ(0u, listener.shakes[1].sourceId);
    // The shake starts at the actor's place, given as a region and a position within it.
    EXPECT_EQ(region, listener.shakes[0].position.GetRegion());
    EXPECT_EQ(Vec3(5, 0, 7), listener.shakes[0].position.GetRegionPosition());
    // Checked before the grass callback, so the disturbance found afterwards can be from that call
    // alone.
    EXPECT_TRUE(world.disturbances.empty());

    actor->AnimationCallback(0, Name::Create("DisplaceGrass"));
    ASSERT_EQ(1u, world.disturbances.size());
    EXPECT_EQ(Vec3(5, 0, 7), world.disturbances[0].position.GetRegionPosition());
    EXPECT_EQ(2.0f, world.disturbances[0].radius);
    EXPECT_EQ(5.0f, world.disturbances[0].strength);
    EXPECT_EQ(SplashTypeNone, world.disturbances[0].splash);
}

TEST_F(ActorTest, GeometryQueriesGuardAndScale)
{
    // Made without the Create helper, so the first query runs on an actor that has not been placed
    // in a region.
    Actor* flat = Objects().CreateObjectFromFile<Actor>("records/plain.dbr");
    ASSERT_NE(nullptr, flat);
    OBBox proxy;
    EXPECT_TRUE(flat->GetCollisionProxy(proxy)) << "the default mesh resource answers its box";
    flat->SetMesh("Meshes/flat.msh");
    EntityTestPeer::SetCoords(*flat, WorldCoords(region, Coords()));
    ASSERT_TRUE(flat->GetCollisionProxy(proxy));
    // The mesh is 0 high, and its half extents (1, 0, 0.5) come back with y raised to 0.1, so the
    // collision box keeps some thickness.
    EXPECT_EQ(Vec3(1.0f, 0.1f, 0.5f), proxy.halfExtents) << "no half extent below 0.1";

    // A bone placed mirrored comes back right-handed.
    Actor* body = Create("records/body.dbr");
    LoadMesh(*body);
    body->SetScale(1.0f);
    SkeletalPose mirrored;
    SkeletalPose::AffineParts parts;
    // A factor of -1 along x mirrors the root, and the arm inherits that from its parent.
    parts.k[0] = -1.0f;
    mirrored.SetBone(Name::Create("root"), parts);
    mirrored.SetBone(Name::Create("arm"), SkeletalPose::AffineParts());
    body->SetPose(mirrored);
    const WorldCoords bone = body->GetBoneCoordsInRegion(Name::Create("arm"), false);
    ExpectVecNear(Vec3(-1, 0, 0), bone.GetXAxis(), "x mirrored");
    // The mirrored x axis is kept and z is turned over to match: (-1, 0, 0) cross (0, 1, 0) is (0,
    // 0, -1), a right-handed set again.
    ExpectVecNear(Vec3(0, 0, -1), bone.GetZAxis(), "z negated");
    // The arm lies on the y axis, where mirroring x does not move it.
    ExpectVecNear(Vec3(0, 1, 0), bone.GetOrigin().GetRegionPosition(), "origin");
    // The attach point sits 1 along z from the arm; scaled by 2 it doubles.
    body->SetPose(SkeletalPose());
    body->SetScale(2.0f);
    // The hand is at (0, 1, 1) unscaled, so a scale of 2 puts it at (0, 2, 2).
    ExpectVecNear(Vec3(0, 2, 2), body->GetAttachedCoordsInRegion(Name::Create("hand"), true).GetOrigin().GetRegionPosition(),
                  "scaled attach point");
    EXPECT_EQ(2, body->GetNumCollisionBoxes() + 2) << "no hit boxes";
}

// A point or bone the mesh lacks, or a mesh not loaded yet, places at the actor itself: its own
// origin and axes (the axes scaled when asked), never the region's origin. Turned a quarter
// round and moved, so that the origin or the identity would show.
TEST_F(ActorTest, AMissingAttachPointPlacesAtTheActorItself)
{
    Coords where = Coords::FromAxisAngle(Vec3(0, 1, 0), 1.5707963f);
    where.origin = Vec3(5, 0, 7);
    // The mesh is deliberately not loaded here; the first two cases below depend on that.
    Actor* body = Create("records/body.dbr", where);
    ASSERT_NE(nullptr, body);
    body->SetScale(2.0f);
    const Name hand = Name::Create("hand");
    const Name missing = Name::Create("no such point");
    const auto expectOwnPlace = [&](const Name& name) {
        const WorldCoords own = body->GetCoords();
        // The plain, scaled, bone and world queries must agree on region and origin. The scale of
        // 2 must not move the origin, since there is no offset to stretch.
        for (const WorldCoords& at : {body->GetAttachedCoordsInRegion(name, false),
                                      body->GetAttachedCoordsInRegion(name, true),
                                      body->GetBoneCoordsInRegion(name, false), body->GetAttachedCoords(name)}) {
            EXPECT_EQ(region, at.GetRegion());
            ExpectVecNear(Vec3(5, 0, 7), at.GetOrigin().GetRegionPosition(), "the actor's own origin");
        }
        const WorldCoords plain = body->GetAttachedCoordsInRegion(name, false);
        const WorldCoords scaled = body->GetAttachedCoordsInRegion(name, true);
        const WorldCoords bone = body->GetBoneCoordsInRegion(name, false);
        const WorldCoords world = body->GetAttachedCoords(name);
        ExpectVecNear(own.GetXAxis(), plain.GetXAxis(), "own x axis");
        ExpectVecNear(own.GetZAxis(), plain.GetZAxis(), "own z axis");
        // Asking for scale doubles the length of the axes while their direction stays the actor's.
        ExpectVecNear(own.GetXAxis() * 2.0f, scaled.GetXAxis(), "own x axis scaled");
        ExpectVecNear(own.GetYAxis() * 2.0f, scaled.GetYAxis(), "own y axis scaled");
        ExpectVecNear(own.GetZAxis(), bone.GetZAxis(), "a missing bone keeps the actor's z axis");
        ExpectVecNear(own.GetXAxis(), world.GetXAxis(), "the world placement keeps the actor's turn");
    };
    const struct
    {
        const char* what;
        bool loaded;
        // The order of the cases matters: once the last one has loaded the mesh it stays loaded,
        // so the cases without a mesh come first.
        Name name;
    } cases[] = {{"a mesh not loaded, a name it will have", false, hand},
                 {"a mesh not loaded, a name it lacks", false, missing},
                 {"a name the loaded mesh lacks", true, missing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.loaded)
            LoadMesh(*body);
        expectOwnPlace(c.name);
    }
    // The point the mesh has answers its own place, away from the actor's origin.
    const WorldVec3 handAt = body->GetAttachedCoords(hand).GetOrigin();
    // Even unscaled the hand is sqrt(1 + 1) = 1.41 from the actor's origin, and turning the actor
    // does not change that distance.
    EXPECT_GT((handAt.GetRegionPosition() - Vec3(5, 0, 7)).Length(), 1.0f);
}

TEST_F(ActorTest, SoundsRaysMarkersAndFollowers)
{
    Actor* actor = Create("records/body.dbr", Coords::FromOrigin(Vec3(10, 0, 0)));
    ASSERT_NE(nullptr, actor);
    LoadMesh(*actor);
    actor->DisableCreateAttachements();
    actor->SetScale(1.0f);
    // The ray test below needs the box of the loaded mesh at scale 1, not the larger one used
    // while the mesh is unloaded.
    actor->GetMeshInstance()->UpdateBoundingBox(false);

    // A name shorter than two characters plays nothing.
    SoundDescriptor sound;
    sound.fileName = "a";
    actor->PlaySound(sound, true);
    // The refused sound is not remembered either, so the last sound is still the empty one.
    EXPECT_STREQ("", actor->GetLastSound().GetFileName());
    sound.fileName = "Sounds/step.wav";
    actor->PlaySound(sound, true);
    EXPECT_STREQ("Sounds/step.wav", actor->GetLastSound().GetFileName());
    // The sound is placed where the actor stands, and the flag passed to PlaySound is kept with
    // it.
    EXPECT_EQ(Vec3(10, 0, 0), actor->GetLastSound().position.GetRegionPosition());
    EXPECT_TRUE(actor->GetLastSoundFlag());

    // The ray in region space meets the mesh box (x from 9 to 11) at x = 9.
    Intersection hit;
    // The ray is given in region space while the mesh box is in the actor's space, so the actor
    // has to convert on the way in and bring the hit point back.
    actor->GetIntersection(Ray(Vec3(0, 1, 0), Vec3(1, 0, 0)), hit, PhysicsSurface::None);
    EXPECT_NEAR(9.0f, hit.distance, 1e-4f);
    ExpectVecNear(Vec3(9, 1, 0), hit.point, "hit point");

    std::vector<MinimapGameNugget> nuggets;
    actor->AppendDetailMapData(nuggets);
    ASSERT_EQ(1u, nuggets.size());
    EXPECT_EQ(8, nuggets[0].kind);
    EXPECT_EQ(Vec3(10, 0, 0), nuggets[0].position.GetRegionPosition());
    // The direction is the actor's z axis, which is (0, 0, 1) as the actor has not been turned
    // yet.
    EXPECT_EQ(Vec3(0, 0, 1), nuggets[0].direction);

    // A stationary attachment follows without turning with the actor.
    auto* follower = DynamicCast<SceneProbe>(Objects().CreateObjectFromClassName("SceneProbe"));
    ASSERT_NE(nullptr, follower);
    actor->Attach(follower, Coords(), "hand", false, false);
    follower->SetStationaryAttachment(true);
    // The actor is turned after the child was attached, so the child's offset has to be corrected
    // in the update and cannot be fixed at attach time.
    EntityTestPeer::SetCoords(*actor,
                              WorldCoords(region, Placed(Vec3(0, 1, 0), static_cast<float>(M_PI / 2), Vec3(10, 0, 0))));
    actor->FastUpdate(10);
    ExpectVecNear(Vec3(), follower->GetAttachOffset().origin, "no offset");
    // The offset is relative to the actor, so giving it the inverse of the actor's rotation
    // cancels the quarter turn and leaves the child facing as before.
    const Coords inverse = actor->GetCoords().GetRegionCoords().GetInverse();
    ExpectVecNear(inverse.xAxis, follower->GetAttachOffset().xAxis, "turned back");
}

TEST_F(ActorTest, RecordResourcesLoadThroughTheGraphicsEngine)
{
    WriteData("Anims/wave.anm", WriteAnm(Tracks({AnmTrack{"root", {AnmKey()}}})));
    const LoadTable* table = Objects().LoadTableFile("records/body.dbr");
    ASSERT_NE(nullptr, table);
    const GraphicsMesh* mesh = table->LoadMesh("mesh");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ("Meshes/body.msh", mesh->GetFileName());
    // A key the record lacks gives null and not a default resource, so callers have to check.
    EXPECT_EQ(nullptr, table->LoadMesh("missing"));
    EXPECT_EQ(nullptr, table->LoadAnimation("missing"));
    // A null name and an empty one are both answered with null.
    EXPECT_EQ(nullptr, LoadTable::LoadAnimationFromFile(nullptr));
    EXPECT_EQ(nullptr, LoadTable::LoadAnimationFromFile(""));
    const GraphicsAnim* wave = LoadTable::LoadAnimationFromFile("Anims/wave.anm");
    ASSERT_NE(nullptr, wave);
    // The file was written with a single track, and each track stands for one bone.
    EXPECT_EQ(1u, wave->GetNumBones());
    // What the record table loads is handed back by the caller, one unload for each load.
    Graphics().UnloadAnimation(wave);
    Graphics().UnloadMesh(mesh);
}

// The mesh instance is made when it is first asked for, from what the load read: two actors of
// one record each get their own, and a change to one leaves the other as the record made it.
// What the actor is told after its load (its shadows) and the record database mounted again
// with other values do not reach an instance made later; an actor made after the mount reads
// the new record.
TEST_F(ActorTest, MeshInstancesMadeOnFirstUseHoldWhatTheirLoadRead)
{
    Actor* first = Create("records/body.dbr");
    Actor* second = Create("records/body.dbr");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // This asks for the first actor's instance before the database changes and alters it. The
    // second actor's instance is left unmade until afterwards.
    first->SetScale(5.0f);
    first->GetMeshInstance()->BeginFade(0, 0, 0, 10.0f);
    // Changes the actor while it has no instance yet. The instance made later must still follow
    // the record, which switches shadows off.
    second->SetCastsShadows(true);

    ArzWriter writer;
    // The same path now holds another mesh, scale and shadow bias, so each value read later tells
    // which archive it came from.
    writer.AddRecord("records\\body.dbr", ArzRecord(writer)
                                              .Strings("Class", {"Actor"})
                                              .Strings("mesh", {"Meshes/flat.msh"})
                                              .Reals("scale", {3.0f})
                                              .Reals("shadowBias", {0.5f}));
    const std::vector<uint8_t> changedBytes = writer.Build();
    DatabaseArchive changed;
    ASSERT_TRUE(changed.Load(changedBytes.data(), static_cast<uint32_t>(changedBytes.size()), false));
    Objects().GetTableDepot().SetDatabaseArchive(&changed);
    // Cleared after the swap, so the next load of this path reads the new archive and not a table
    // kept from the old one.
    Objects().ClearCache();

    // The first request for this instance comes with the new archive in place, yet it has to be
    // built from what the load read before.
    GraphicsMeshInstance* instance = second->GetMeshInstance();
    ASSERT_NE(nullptr, instance);
    EXPECT_NE(first->GetMeshInstance(), instance);
    EXPECT_EQ(instance, second->GetMeshInstance()) << "made once";
    ASSERT_NE(nullptr, instance->GetMesh());
    EXPECT_EQ("Meshes/body.msh", instance->GetMesh()->GetFileName());
    EXPECT_EQ(Vec3(2, 2, 2), instance->GetScale());
    EXPECT_FALSE(instance->GetCastsShadows()) << "as the record had it";
    EXPECT_EQ(0.25f, instance->GetShadowBias());
    EXPECT_FALSE(instance->GetIsDissolving()) << "the other actor's fade";
    ExpectVecNear(Vec3(20, 20, 20), instance->GetObjectSpaceBoundingBox().halfExtents, "unloaded box");
    // The first actor keeps the scale set by hand; its record said 2.
    EXPECT_EQ(Vec3(5, 5, 5), first->GetMeshInstance()->GetScale());

    // Created after the swap, so this one must take all three values from the new archive.
    Actor* third = Create("records/body.dbr");
    ASSERT_NE(nullptr, third);
    ASSERT_NE(nullptr, third->GetMeshInstance()->GetMesh());
    EXPECT_EQ("Meshes/flat.msh", third->GetMeshInstance()->GetMesh()->GetFileName());
    EXPECT_EQ(Vec3(3, 3, 3), third->GetMeshInstance()->GetScale());
    EXPECT_EQ(0.5f, third->GetMeshInstance()->GetShadowBias());

    // The second archive is local and ends with this test, before TearDown runs. Objects, depot
    // and cache must let go of it while it still exists.
    DestroyAllObjects();
    Objects().GetTableDepot().SetDatabaseArchive(&archive);
    Objects().ClearCache();
}

// A second load changes the instance the first one set up: what the second record names no
// value for (its textures) stays as the first left it, whether or not the instance was asked
// for in between; the rest is the second record's.
TEST_F(ActorTest, ASecondLoadKeepsTheTexturesItsRecordNamesNoneFor)
{
    // Both paths are needed because an instance that already exists has to be changed by the
    // second load, while one that does not must still remember both loads.
    for (const bool askedBetween : {false, true})
    {
        SCOPED_TRACE(askedBetween ? "asked for between the loads" : "not asked for");
        Actor actor;
        actor.Load(*Objects().LoadTableFile("records/textured.dbr"));
        if (askedBetween)
        {
            ASSERT_NE(nullptr, actor.GetMeshInstance());
        }
        // This record names an extent but no textures and no scale.
        actor.Load(*Objects().LoadTableFile("records/sized.dbr"));
        const GraphicsMeshInstance* instance = actor.GetMeshInstance();
        ASSERT_NE(nullptr, instance->GetBaseTexture());
        EXPECT_EQ("Textures/skin.tex", instance->GetBaseTexture()->GetFileName());
        ASSERT_NE(nullptr, instance->GetBumpTexture());
        EXPECT_EQ("Textures/bumps.tex", instance->GetBumpTexture()->GetFileName());
        // The scale goes back to the default 1 and does not stay at the first record's 4, so
        // keeping the old value is particular to the textures.
        EXPECT_EQ(Vec3(1, 1, 1), instance->GetScale());
        ExpectVecNear(Vec3(4, 4, 4), instance->GetObjectSpaceBoundingBox().halfExtents, "the second extent");
    }
}

// Threads that ask for an actor's instance at once, before anything made it, all get the one
// that stays the actor's.
TEST_F(ActorTest, ThreadsAskingForANewMeshInstanceAtOnceShareOne)
{
    constexpr int kThreads = 4;
    // A race depends on timing and may not show in a single try, so it is repeated with a new
    // actor whose instance has not been made.
    for (int round = 0; round < 20; ++round)
    {
        Actor* actor = Create("records/body.dbr");
        ASSERT_NE(nullptr, actor);
        // Counts the threads that have not arrived yet and serves as the starting gate.
        std::atomic<int> waiting{kThreads};
        // Each thread writes its own element and the vector is not resized, so the results need no
        // lock.
        std::vector<GraphicsMeshInstance*> seen(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // A thread reports its arrival and then waits for the others, so that they all ask
                // for the instance at nearly the same moment instead of one after another.
                waiting.fetch_sub(1);
                while (waiting.load() > 0)
                    std::this_thread::yield();
                seen[t] = actor->GetMeshInstance();
            });
        // All threads are joined before their results are read, which makes their writes visible
        // here.
        for (std::thread& thread : threads)
            thread.join();
        for (GraphicsMeshInstance* instance : seen)
            EXPECT_EQ(actor->GetMeshInstance(), instance) << "round " << round;
        // The shared instance must also be fully set up, with the scale of 2 from the record.
        EXPECT_EQ(Vec3(2, 2, 2), actor->GetMeshInstance()->GetScale());
    }
}

} // namespace
} // namespace GAME
