/*
 * Tests short-lived effect entities: a mesh effect that fades along a timeline and removes itself,
 * a pack that spawns other effects, plays a sound and asks for a camera shake, and the noise
 * behind such a shake. Effects are made from records, placed in the world and advanced by explicit
 * time steps. Since an update may delete the entity, tests keep its id and look it up again
 * through Step before trusting the pointer.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Game/Rules/CameraShakeNoise.h"
#include "Game/Creatures/Effects/FxMesh.h"
#include "Game/Creatures/Effects/FxPak.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

using Names = std::vector<std::string>;

constexpr const char* kFading = "Records/Fx/Fading.dbr";
constexpr const char* kLooping = "Records/Fx/Looping.dbr";
constexpr const char* kSparks = "Records/Fx/Sparks.dbr";
constexpr const char* kBoom = "Records/Fx/Boom.dbr";

// The camera-shake requests (event 7) in the order sent.
class CameraShakeLog : public EventHandlerInterface
{
public:
    // Registration lasts as long as the object, so a log declared inside a loop hears only its own
    // pass and leaves no dangling handler behind.
    CameraShakeLog() { EventManager::Get()->Register(kCameraShakeEventId, this); }
    ~CameraShakeLog() override { EventManager::Get()->UnRegister(kCameraShakeEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The cast holds because the log registers for this one event id. The event is stored by
        // value, so the entries can be read after sending is over.
        shakes.push_back(*static_cast<const GameEvent_CameraShake*>(event));
    }
    const char* GetHandlerTypeName() const override { return "CameraShakeLog"; }

    std::vector<GameEvent_CameraShake> shakes;
};

// Effect entities made from records in a loaded region of a world, with the
// graphics engine loading the animations the fixture writes (anim.anm lasts
// a third of a second, long.anm three seconds).
class EffectEntitiesTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        // 90 frames give three seconds, or 30 frames a second, which is longer than the fade
        // record's 0.5 + 1.0 + 0.5 = 2 seconds.
        animations.WriteAnimation("long.anm", 90);
        records.Record(kFading, {Text("Class", "FxMesh"), Text("meshName", "glow.msh"),
                                 Text("animationName", "long.anm"), {"speed", 1.0f},
                                 {"fadeInTime", 0.5f}, {"sustainTime", 1.0f}, {"fadeOutTime", 0.5f}});
        records.Record(kLooping, {Text("Class", "FxMesh"), Text("meshName", "glow.msh"),
                                  Text("animationName", "anim.anm"), {"speed", 1.0f}, {"loop", true}});
        records.Record(kSparks, {Text("Class", "EffectEntity")});
        records.Record("Records/Sounds/Boom.dbr", {Text("Class", "RecordingSoundPak")});
        Mount();
        RecordingSoundPak::Played().clear();
    }

    WorldCoords Here() const { return WorldCoords(region, Coords::FromOrigin(Vec3(4.0f, 0.0f, 4.0f))); }

    FxMesh* PlacedMesh(const char* record)
    {
        auto* mesh = ObjectManager::Get()->CreateObjectFromFile<FxMesh>(record);
        if (mesh != nullptr)
            mesh->AddToWorld(Here());
        return mesh;
    }

    // Updates the entity while it lives; false once it has gone.
    static bool Step(uint32_t id, int ms)
    {
        // Looked up by id on each call, and again after the update, because the update itself may
        // delete the entity.
        auto* entity = ObjectManager::Get()->GetObject<Entity>(id);
        if (entity == nullptr)
            return false;
        entity->Update(ms);
        return ObjectManager::Get()->GetObject(id) != nullptr;
    }

    // The pack is returned outside the world, so a test can set its player id before adding it.
    // Null means the record could not be made into a pack.
    FxPak* Pak(const std::vector<GameRecordWriter::Field>& keys)
    {
        std::vector<GameRecordWriter::Field> fields = {Text("Class", "FxPak")};
        fields.insert(fields.end(), keys.begin(), keys.end());
        const std::string path = "Records/Fx/Pak" + std::to_string(next++) + ".dbr";
        records.Record(path, fields);
        Mount();
        return ObjectManager::Get()->CreateObjectFromFile<FxPak>(path);
    }

    int next = 0;
};

TEST_F(EffectEntitiesTest, AMeshEffectFadesInHoldsFadesOutAndGoesAfterItsAnimation)
{
    FxMesh* mesh = PlacedMesh(kFading);
    ASSERT_NE(mesh, nullptr);
    const uint32_t id = mesh->GetObjectId();
    // An update of zero starts the effect without using up any time, so the marks below count from
    // exactly here.
    ASSERT_TRUE(Step(id, 0)) << "the first update starts it";
    ASSERT_TRUE(mesh->IsRunning());
    ASSERT_NE(mesh->GetAnimation(), nullptr);
    EXPECT_EQ(mesh->GetAttachPoint(), "");

    // Time after the start, then the brightness expected there.
    const std::pair<int, float> marks[] = {{250, 0.5f}, {500, 1.0f}, {1000, 1.0f}, {1500, 1.0f}, {1750, 0.5f}};
    int now = 0;
    for (const auto& [at, brightness] : marks) {
        // Marks are absolute times, so only the difference is stepped: 250, 250, 500, 500, 250. At
        // 250 the fade in is half done, 250/500 = 0.5; at 1750 the fade out that began at 1500 is
        // half done too.
        ASSERT_TRUE(Step(id, at - now)) << at;
        now = at;
        EXPECT_NEAR(mesh->GetMeshInstance()->GetDiffuseColor().red, brightness, 1e-4f) << at;
        EXPECT_EQ(mesh->GetMeshInstance()->GetDiffuseColor().alpha, 1.0f);
    }
    ASSERT_TRUE(Step(id, 2100 - now)) << "faded out, but its animation still plays";
    EXPECT_EQ(mesh->GetFadeState(), FxMesh::FadeNone);
    EXPECT_FALSE(mesh->HasAnimationEnded());
    int ms = 2100;
    // Counts the time of the last update the effect survived. If it goes in the step that reaches
    // 3000, ms stays at 2900, the lower bound below; the 4000 limit ends the loop if it never
    // goes.
    while (Step(id, 100) && ms < 4000)
        ms += 100;
    EXPECT_EQ(ObjectManager::Get()->GetObject(id), nullptr) << "gone once the animation sent its end";
    EXPECT_GE(ms, 2900);
    EXPECT_LE(ms, 3200);
}

TEST_F(EffectEntitiesTest, ALoopingMeshEffectStaysUntilStopped)
{
    FxMesh* mesh = PlacedMesh(kLooping);
    ASSERT_NE(mesh, nullptr);
    const uint32_t id = mesh->GetObjectId();
    // Six seconds are about 18 rounds of an animation lasting a third of a second, so the effect
    // would be gone if looping did not hold it.
    for (int frame = 0; frame < 60; ++frame)
        ASSERT_TRUE(Step(id, 100)) << frame;
    EXPECT_FALSE(mesh->HasAnimationEnded());
    EXPECT_FALSE(mesh->IsComplete());
    // Stop only marks the effect complete; the next update removes it. The pointer is therefore
    // still good for IsComplete but not after the Step.
    mesh->Stop();
    EXPECT_TRUE(mesh->IsComplete());
    EXPECT_FALSE(Step(id, 16));
}

TEST_F(EffectEntitiesTest, APacksShakeIsSentOnlyAboveTheSmallestAndCarriesMilliseconds)
{
    struct Row
    {
        float duration;
        float amplitude;
        bool sent;
    };
    // Duration and amplitude must each be above the smallest, so the first two rows fail on one
    // value apiece. The record gives seconds and the event milliseconds: 0.5 becomes 500.
    const Row rows[] = {{0.0001f, 2.0f, false}, {0.5f, 0.0001f, false}, {0.5f, 2.0f, true}};
    for (const Row& row : rows) {
        CameraShakeLog log;
        FxPak* pak = Pak({{"cameraShakeDuration", row.duration}, {"cameraShakeAmplitude", row.amplitude}});
        ASSERT_NE(pak, nullptr);
        // Set before the update that sends the shake, which carries this id as its source.
        pak->SetPlayerId(77);
        ASSERT_TRUE(world.AddEntity(pak, Here(), true));
        pak->Update(0);
        ASSERT_EQ(log.shakes.size(), row.sent ? 1u : 0u) << row.duration << " " << row.amplitude;
        if (row.sent) {
            EXPECT_EQ(log.shakes[0].durationMs, 500.0f);
            EXPECT_EQ(log.shakes[0].amplitude, 2.0f);
            EXPECT_EQ(log.shakes[0].sourceId, 77u);
            EXPECT_NEAR(log.shakes[0].position.GetRegionPosition().x, 4.0f, 1e-4f);
        }
    }
}

TEST_F(EffectEntitiesTest, APackSpawnsItsEffectsOnceThenLeavesUnlessInTheEditor)
{
    for (const bool editor : {false, true}) {
        // The mode belongs to the global engine, not to the fixture, so it is switched back after
        // the loop.
        gEngine->SetEditorMode(editor);
        // Each list holds one usable name. The mesh list also has a missing record and a particle
        // effect, and the particle list a mesh; these are skipped without stopping the rest.
        FxPak* pak = Pak({{"meshEffectNames", Names{kLooping, "Records/Fx/Missing.dbr", kSparks}},
                          {"particleEffectNames", Names{kSparks, kLooping}},
                          Text("activateSound", "Records/Sounds/Boom.dbr")});
        ASSERT_NE(pak, nullptr);
        const uint32_t id = pak->GetObjectId();
        // Effects from the first pass may still be in the world, so only entities absent from this
        // snapshot are counted.
        std::vector<Entity*> before;
        world.GetEntities(before, EntityListAll);
        ASSERT_TRUE(world.AddEntity(pak, Here(), true));
        ASSERT_TRUE(Step(id, 0));
        std::vector<Entity*> after;
        world.GetEntities(after, EntityListAll);
        int meshes = 0;
        int particles = 0;
        for (Entity* entity : after) {
            if (std::find(before.begin(), before.end(), entity) != before.end())
                continue;
            meshes += DynamicCast<FxMesh>(entity) != nullptr ? 1 : 0;
            particles += DynamicCast<EffectEntity>(entity) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(meshes, 1) << "names of other kinds are skipped";
        EXPECT_EQ(particles, 1);
        EXPECT_EQ(RecordingSoundPak::Played(), Names{"Records/Sounds/Boom.dbr"});
        RecordingSoundPak::Played().clear();
        // Outside the editor the pack deletes itself in its second update; in the editor it stays,
        // and only then is its pointer used again.
        EXPECT_EQ(Step(id, 16), editor) << editor;
        if (editor) {
            pak->LoadResources();
            std::vector<Entity*> again;
            world.GetEntities(again, EntityListAll);
            EXPECT_EQ(again.size(), after.size()) << "a pack spawns at most once";
        }
    }
    gEngine->SetEditorMode(false);
}

TEST_F(EffectEntitiesTest, TheShakeNoiseTakesAFreshOffsetEachCallAndStaysInItsRange)
{
    // A fixed seed makes the comparison and the 2000 samples repeatable from run to run.
    ScopedRand15Seed seed(5);
    EXPECT_NE(CameraShakeNoise(100.0f), CameraShakeNoise(100.0f));
    for (int i = 0; i < 2000; ++i) {
        const float value = CameraShakeNoise(static_cast<float>(i) * 37.0f);
        EXPECT_GE(value, 0.27f);
        EXPECT_LE(value, 1.0f);
    }
    // The offset is the generator's next value: the same seed, the same shake.
    SeedRand15(9);
    const float first = CameraShakeNoise(10.0f);
    // Without this second seeding the call would draw the next offset and give another value for
    // the same input.
    SeedRand15(9);
    EXPECT_EQ(CameraShakeNoise(10.0f), first);
}

} // namespace
} // namespace GAME
