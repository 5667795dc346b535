/*
 * Follows ice pieces from the start of their effects through their release into the world to their
 * destruction. The usual order is Make, BeginEffects, Liberate, then collisions and updates, where
 * Hit stands in for the physics and direct Update calls for the frame loop. A piece gives out its
 * particle effect as an object id, which the tests look up in the object manager. Removal takes
 * two steps, an update of the piece and then DestroyPendingObjects, so a piece can still be found
 * between them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Rand15.h"
#include "Engine/Models/GMIEffectIcey.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Creatures/Decoration.h"
#include "Game/Creatures/GMIActor.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Writers/MshWriter.h"

namespace GAME {
namespace {

// Chunk and Dry have the same fields except that only Chunk names a water sound. Glass uses the
// other mesh and names no sounds.
constexpr const char* kIceChunk = "Records/Ice/Chunk.dbr";
constexpr const char* kDryChunk = "Records/Ice/Dry.dbr";
constexpr const char* kGlass = "Records/Ice/Glass.dbr";

// Ice pieces over a mesh of standard shaders (which the icy effect takes)
// and over one of another shader (which it does not).
class GMIActorTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Start());
        MshMesh mesh;
        mesh.name = "chunk";
        // A single triangle will do, because the tests depend on the material's shader and not on
        // the shape. Its three indices make the one face that the face set counts.
        mesh.AddPositions({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0)});
        mesh.indices = {0, 1, 2};
        MshFaceSet set;
        set.faceCount = 1;
        set.boxHalfExtents = Vec3(0.5f, 0.5f, 0.5f);
        mesh.faceSets = {set};
        mesh.materials.push_back(MshMaterial{"Shaders/Standard.ssh", {}});
        mesh.hasBounds = true;
        mesh.boundsMin = Vec3(0, 0, 0);
        mesh.boundsMax = Vec3(1, 1, 1);
        engine.WriteFile("Meshes/chunk.msh", WriteMsh(mesh));
        // The same mesh is written again with another shader name, so the two files differ in
        // nothing else.
        mesh.materials[0].shader = "Shaders/Glass.ssh";
        engine.WriteFile("Meshes/glass.msh", WriteMsh(mesh));
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        records.Record("Records/Sounds/Thud.dbr", {{"Class", std::string("RecordingSoundPak")}});
        records.Record("Records/Sounds/Splash.dbr", {{"Class", std::string("RecordingSoundPak")}});
        records.Record("Records/Fx/Sparks.dbr", {{"Class", std::string("EffectEntity")}});
        // The melting test allows 20 updates of 100 each, so with these rates the effect has to
        // finish within 2000 units of time.
        const std::vector<GameRecordWriter::Field> chunk = {{"Class", std::string("GMIActor_Icy")},
                                                            {"mesh", std::string("Meshes/chunk.msh")},
                                                            {"expansionTarget", 0.05f},
                                                            {"inflationRate", 1.0f},
                                                            {"deflationQuick", 100.0f},
                                                            {"deflationSlow", 100.0f},
                                                            {"particleFxName", std::string("Records/Fx/Sparks.dbr")},
                                                            {"fallSound", std::string("Records/Sounds/Thud.dbr")}};
        records.Record(kDryChunk, chunk);
        // The water sound goes into a copy, which leaves the dry record's fields as they were.
        auto wet = chunk;
        wet.push_back({"fallSoundWater", std::string("Records/Sounds/Splash.dbr")});
        records.Record(kIceChunk, wet);
        records.Record(kGlass, {{"Class", std::string("GMIActor_Icy")},
                                {"mesh", std::string("Meshes/glass.msh")},
                                {"particleFxName", std::string("Records/Fx/Sparks.dbr")}});
        records.Record("Records/Props/Rock.dbr", {{"Class", std::string("Decoration")}});
        Mount();
        RecordingSoundPak::Played().clear();
    }
    void TearDown() override
    {
        // Objects still waiting for destruction are removed first, while the current world is
        // still set.
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }
    static GMIActor_Icy* Make(const char* record)
    {
        return ObjectManager::Get()->CreateObjectFromFile<GMIActor_Icy>(record);
    }
    WorldCoords Here() const { return WorldCoords::Translation(WorldVec3(region, Vec3(3, 0, 3))); }
    // Reports a collision as the physics would, but fills in only the surface.
    static void Hit(GMIActor& piece, PhysicsSurface surface)
    {
        CollisionData data;
        data.surface = surface;
        piece.CollisionCallback(data);
    }
    // Counts each EffectEntity the object manager lists, whichever piece it belongs to. The
    // expected count of 1 therefore holds only until a second piece starts its particles.
    static int CountSparks()
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        int count = 0;
        for (const Object* object : objects)
            count += DynamicCast<EffectEntity>(object) != nullptr ? 1 : 0;
        return count;
    }

    AnimationEngine engine;
};

TEST_F(GMIActorTest, BeginningTwiceMakesOneEffectAndOneParticleEffectAnIncompatibleMeshGetsOnlyParticles)
{
    GMIActor_Icy* chunk = Make(kIceChunk);
    ASSERT_NE(chunk, nullptr);
    chunk->SetScaleFactor(0.5f);
    chunk->BeginEffects();
    GMIEffectIcey* effect = chunk->GetIcyEffect();
    const uint32_t sparks = chunk->GetParticleEffect();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(sparks, 0u);
    // The pointer and the id show that the piece kept its first effects; the count of entities
    // would also reveal a second emitter that was made but not remembered.
    chunk->BeginEffects();
    EXPECT_EQ(chunk->GetIcyEffect(), effect);
    EXPECT_EQ(chunk->GetParticleEffect(), sparks);
    EXPECT_EQ(CountSparks(), 1);
    auto* emitter = ObjectManager::Get()->GetObject<EffectEntity>(sparks);
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->IsEmitting());
    EXPECT_EQ(emitter->GetParent(), chunk);

    // The icy effect and the particles are started independently, so a mesh that the first cannot
    // use does not hold back the second.
    GMIActor_Icy* bare = Make(kGlass);
    ASSERT_NE(bare, nullptr);
    bare->BeginEffects();
    EXPECT_EQ(bare->GetIcyEffect(), nullptr);
    EXPECT_NE(bare->GetParticleEffect(), 0u);
}

// One fall sound per liberation under physics, the water sound on water
// when there is one; none when the piece is set down without physics.
TEST_F(GMIActorTest, AFallingPieceSoundsOnceAndAPieceSetDownNever)
{
    // The first hit is on the given surface and the second is on stone in each case; heard is the
    // complete list expected after both.
    struct Case
    {
        const char* name;
        const char* record;
        bool physics;
        PhysicsSurface first;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
            {"ground then wall", kIceChunk, true, PhysicsSurface::Dirt, {"Records/Sounds/Thud.dbr"}},
            {"into water", kIceChunk, true, PhysicsSurface::Water, {"Records/Sounds/Splash.dbr"}},
            {"into water without a water sound", kDryChunk, true, PhysicsSurface::Water, {"Records/Sounds/Thud.dbr"}},
            {"melted in place", kIceChunk, false, PhysicsSurface::Dirt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is static, so sounds of the previous case would count towards this one.
        RecordingSoundPak::Played().clear();
        GMIActor_Icy* chunk = Make(c.record);
        ASSERT_NE(chunk, nullptr);
        chunk->BeginEffects();
        // Liberate itself puts the piece into the world, with or without physics, so no AddEntity
        // is needed.
        chunk->Liberate(Here(), c.physics);
        EXPECT_TRUE(chunk->IsInWorld());
        Hit(*chunk, c.first);
        // This hit must stay silent. Otherwise the first case would hear Thud twice and the second
        // Splash followed by Thud.
        Hit(*chunk, PhysicsSurface::Stone);
        EXPECT_EQ(RecordingSoundPak::Played(), c.heard);
    }

    GMIActor_Icy* chunk = Make(kIceChunk);
    auto* rock = ObjectManager::Get()->CreateObjectFromFile<Decoration>("Records/Props/Rock.dbr");
    ASSERT_TRUE(chunk && rock);
    EXPECT_TRUE(chunk->CanCollide(rock));
    EXPECT_FALSE(chunk->CanCollide(chunk));
    EXPECT_FALSE(chunk->CanCollide(nullptr));
}

// A melted piece is destroyed at the first update after its effect
// finished; a piece without an effect has nothing to wait for.
TEST_F(GMIActorTest, APieceIsDestroyedOnceItsEffectHasFinishedAndItsParticlesAreLeftToDie)
{
    GMIActor_Icy* chunk = Make(kIceChunk);
    ASSERT_NE(chunk, nullptr);
    chunk->BeginEffects();
    // Both ids are taken while the piece is alive, since its pointer is useless once it has been
    // destroyed.
    const uint32_t id = chunk->GetObjectId();
    const uint32_t sparks = chunk->GetParticleEffect();
    chunk->Liberate(Here(), false);
    EXPECT_EQ(chunk->GetIcyEffect(), nullptr) << "handed over to finish";
    // The lookup by id comes before each use of the pointer, so a destroyed piece is not touched
    // again. The limit of 20 ends the loop for a piece that never finishes, and the check after it
    // then fails.
    for (int frame = 0; frame < 20 && ObjectManager::Get()->GetObject<GMIActor_Icy>(id) != nullptr; ++frame) {
        static_cast<Entity*>(chunk)->Update(100);
        ObjectManager::Get()->DestroyPendingObjects(100);
    }
    EXPECT_EQ(ObjectManager::Get()->GetObject<GMIActor_Icy>(id), nullptr);
    auto* emitter = ObjectManager::Get()->GetObject<EffectEntity>(sparks);
    ASSERT_NE(emitter, nullptr) << "left in the world to die out";
    // The emitter outlives its piece, so it must no longer point to it as parent, and it has to
    // stop emitting for its particles to run out.
    EXPECT_FALSE(emitter->IsEmitting());
    EXPECT_EQ(emitter->GetParent(), nullptr);

    GMIActor_Icy* bare = Make(kGlass);
    ASSERT_NE(bare, nullptr);
    const uint32_t bareId = bare->GetObjectId();
    bare->Liberate(Here(), false);
    // Even a piece with nothing to wait for needs time to pass: an update of 0 leaves it alone,
    // and the next one of 16 lets it be destroyed.
    static_cast<Entity*>(bare)->Update(0);
    ObjectManager::Get()->DestroyPendingObjects(100);
    EXPECT_NE(ObjectManager::Get()->GetObject<GMIActor_Icy>(bareId), nullptr) << "no time passed";
    static_cast<Entity*>(bare)->Update(16);
    ObjectManager::Get()->DestroyPendingObjects(100);
    EXPECT_EQ(ObjectManager::Get()->GetObject<GMIActor_Icy>(bareId), nullptr);
}

TEST_F(GMIActorTest, ARandomLiberateVelocityUsesThreeDrawsSidewaysAndUp)
{
    SeedRand15(77);
    const int a = Rand15();
    const int b = Rand15();
    const int c = Rand15();
    // The sequence is started again so that the piece gets the three numbers just read. It is
    // seeded once more after Make, because any draw taken while creating the piece would shift the
    // sequence.
    SeedRand15(77);
    GMIActor_Icy* chunk = Make(kGlass);
    ASSERT_NE(chunk, nullptr);
    SeedRand15(77);
    chunk->SetLiberateVelocityRandom();
    const Vec3 v = chunk->GetLiberateVelocity();
    // The first draw goes to z, the second to y and the third to x. A draw of 750 gives (0.75 -
    // 0.5) * 5 = 1.25 sideways but 0.75 * 5 = 3.75 upwards.
    EXPECT_FLOAT_EQ(v.x, (static_cast<float>(c % 1000) * 0.001f - 0.5f) * 5.0f);
    EXPECT_FLOAT_EQ(v.y, static_cast<float>(b % 1000) * 0.001f * 5.0f);
    EXPECT_FLOAT_EQ(v.z, (static_cast<float>(a % 1000) * 0.001f - 0.5f) * 5.0f);
    // The remainder runs from 0 to 999, so the sideways parts lie between -2.5 and 2.495 and the
    // upward part between 0 and 4.995. This is why y has a strict upper limit and is never
    // negative.
    for (int i = 0; i < 100; ++i) {
        chunk->SetLiberateVelocityRandom();
        const Vec3 w = chunk->GetLiberateVelocity();
        EXPECT_LE(std::abs(w.x), 2.5f);
        EXPECT_LE(std::abs(w.z), 2.5f);
        EXPECT_GE(w.y, 0.0f);
        EXPECT_LT(w.y, 5.0f);
    }
}

} // namespace
} // namespace GAME
