/*
 * Drops characters with a two-body leg mesh into a headless engine's physics and compares the
 * velocities they start with against values worked out by hand. The fixture writes the meshes,
 * animations and records, then the tests place a character, give it effect data, and turn it into
 * a rag doll. Everything that shapes the launch must be set before that last step, because the
 * bodies start moving within it. Tests with random launches reseed the shared generator afterwards
 * and repeat the same draws, so they depend on how many numbers are drawn and in what order.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/RagDollDescription.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterRagDoll.h"
#include "Game/Creatures/DeathManager.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingDeathHandler.h"
#include "Support/GeometryChecks.h"
#include "Writers/AnmWriter.h"
#include "Writers/MshWriter.h"

namespace GAME {
namespace {

using Effect = CharacterRagDoll::Effect;

const char* const kBody = "Records/Creatures/Body.dbr";
constexpr int kFrames = 10;

// A body of the leg from one bone to the next, as the mesh tools describe it:
// the bones lie one unit apart along x.
RigidBodyDescription Body(const char* parent, const char* child)
{
    RigidBodyDescription body;
    body.parentNameText = parent;
    body.childNameText = child;
    // Seen from the body's centre, the two joints lie half a unit to either side, which adds up to
    // the one-unit distance between neighbouring bones.
    body.parent = Coords::FromOrigin(Vec3(-0.5f, 0.0f, 0.0f));
    body.child = Coords::FromOrigin(Vec3(0.5f, 0.0f, 0.0f));
    body.extents = Vec3(0.5f, 0.15f, 0.15f);
    return body;
}

// Every key of every bone moved by `step` per frame from the rest pose.
AnmFile Sliding(const Vec3& step)
{
    AnmFile file;
    // The names must match the bones that SetUp gives the mesh. The three tracks get the same
    // keys, so the leg slides without bending and both bodies should show one velocity.
    for (const char* bone : {"hip", "knee", "foot"})
    {
        AnmTrack track{bone, {}};
        for (int k = 0; k < kFrames; ++k)
        {
            AnmKey key;
            // Key k lies k steps from the rest pose. With a step of 1/3, frame 4 is at 4/3 and
            // frame 5 at 5/3; at 30 frames a second that difference makes 10 units a second.
            key.t[0] = step.x * static_cast<float>(k);
            key.t[1] = step.y * static_cast<float>(k);
            key.t[2] = step.z * static_cast<float>(k);
            track.keys.push_back(key);
        }
        file.tracks.push_back(track);
    }
    return file;
}

// A character whose mesh (written by our mesh writer) describes two rag-doll
// bodies, hip to knee and knee to foot, over the headless engine's physics.
class CharacterRagDollTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Start());
        MshMesh mesh;
        mesh.name = "leg";
        mesh.AddPositions({Vec3(0, 1, 0), Vec3(2, 1, 0), Vec3(1, 1, 1)});
        mesh.indices = {0, 1, 2};
        MshFaceSet set;
        set.faceCount = 1;
        set.boxHalfExtents = Vec3(1, 1, 1);
        mesh.faceSets = {set};
        // Roots all, at one-unit steps along x.
        mesh.bones = {MshBone{"hip", 0, 0, Coords::FromOrigin(Vec3(0, 1, 0))},
                      MshBone{"knee", 0, 0, Coords::FromOrigin(Vec3(1, 1, 0))},
                      MshBone{"foot", 0, 0, Coords::FromOrigin(Vec3(2, 1, 0))}};
        mesh.materials.push_back(MshMaterial{"Shaders/StandardSkinned.ssh", {}});
        mesh.hasBounds = true;
        mesh.boundsMin = Vec3(0, 0.5f, -0.5f);
        mesh.boundsMax = Vec3(2, 1.5f, 0.5f);
        // Two bodies share the knee, so the rag doll gets a chain of two. Their child bones, knee
        // and foot, are the names by which Velocities later asks for them.
        mesh.mifText = MifWriter().RigidBody(Body("hip", "knee")).RigidBody(Body("knee", "foot")).Text();
        engine.WriteFile("Meshes/leg.msh", WriteMsh(mesh));
        // Clearing the text and writing the mesh again gives the same geometry and bones without
        // bodies, the counter-example for ShouldDoRagDoll.
        mesh.mifText.clear();
        engine.WriteFile("Meshes/plain.msh", WriteMsh(mesh));
        // 10 units a second, and 0.3.
        engine.WriteFile("fast.anm", WriteAnm(Sliding(Vec3(1.0f / 3.0f, 0, 0))));
        engine.WriteFile("slow.anm", WriteAnm(Sliding(Vec3(0.01f, 0, 0))));

        // The base set-up runs after the engine has started and the files exist; the records
        // naming those files are added after it.
        CharacterWorldTest::SetUp();
        records.Record(kBody, {{"Class", std::string("Character")},
                               {"mesh", std::string("Meshes/leg.msh")},
                               {"unarmedRunAnim", std::string("fast.anm")},
                               {"unarmedWalkAnim", std::string("slow.anm")}});
        records.Record("Records/Creatures/Plain.dbr",
                       {{"Class", std::string("Character")}, {"mesh", std::string("Meshes/plain.msh")}});
        physics = engine.Get()->GetPhysicsEngine();
        ASSERT_NE(physics, nullptr);
        ASSERT_NE(physics->GetWorld(), nullptr);
        // The current world is a global pointer to a member of this fixture, so TearDown has to
        // clear it before the fixture is gone.
        World::SetCurrent(&world);
        // The simulation takes nobody before it has a reference.
        physics->Update(WorldVec3(region, Vec3()));
    }

    // GoogleTest calls this even when an ASSERT ended SetUp early, so the physics pointer may
    // still be null here.
    void TearDown() override
    {
        // The bodies live in the engine's simulation: they go first.
        if (physics != nullptr)
            physics->RemoveAllEntities();
        // The list holds ids, not pointers, so a character that has already gone is looked up as
        // null and skipped.
        for (uint32_t id : characters)
            if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
                character->DestroyMe();
        // Destruction is carried out here, without a limit, while the engine and the base fixture
        // are still up.
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        CharacterWorldTest::TearDown();
        World::SetCurrent(nullptr);
    }

    // A character lying at the origin, to die the given way.
    Character* Dying(const CharacterRagDoll::EffectData& data, const char* record = kBody)
    {
        Character* body = PlaceCharacter(record, Vec3());
        EXPECT_NE(body, nullptr);
        // A function that returns a value cannot use ASSERT, so a failed placement is recorded and
        // null is returned. Callers must check the result before using it.
        if (body == nullptr)
            return nullptr;
        // The effect data must be in place before Fall, which launches the bodies at once and
        // would otherwise use whatever was set earlier.
        body->SetRagdollData(data, true);
        // Without gravity nothing is added to the launch velocities that the tests compare.
        body->SetGravityEnabled(false);
        return body;
    }

    // Makes the character a rag doll, which starts at once.
    CharacterRagDoll* Fall(Character& body)
    {
        body.SetPhysicsType(PhysicsTypeRagDoll);
        // The cast gives null if the character made some other kind of physics object. The pointer
        // is borrowed from the character and is not deleted by the tests.
        auto* ragDoll = dynamic_cast<CharacterRagDoll*>(body.GetPhysicsObject());
        EXPECT_NE(ragDoll, nullptr);
        return ragDoll;
    }

    // The velocity of each body: each ends at its own bone.
    static std::vector<Vec3> Velocities(CharacterRagDoll& ragDoll)
    {
        // The order is that of GetRigidBodies, knee first and foot second. Tests that replay
        // random draws pair them with the velocities in this order.
        std::vector<Vec3> velocities;
        for (const RagDollBody& body : ragDoll.GetRigidBodies())
            velocities.push_back(ragDoll.GetLinearVelocity(body.description.childName));
        return velocities;
    }

    // Builds the data with its four launch values set. Tests that pass a default EffectData
    // instead get the random launch.
    static CharacterRagDoll::EffectData Data(Effect effect, const Vec3& direction, float force, float amplification)
    {
        CharacterRagDoll::EffectData data;
        data.effect = effect;
        data.direction = direction;
        data.force = force;
        data.amplification = amplification;
        return data;
    }

    // As a member of the derived fixture the engine is destroyed before the base part, but after
    // TearDown, so the clean-up there can still use it.
    AnimationEngine engine;
    PhysicsEngine* physics = nullptr;
};

// The lookups are case-sensitive and do not fail on unknown text: an effect falls back to Random,
// a vector to zero.
TEST(CharacterRagDollTextTest, RecordTextsGiveEffectsAndVectors)
{
    const struct
    {
        const char* text;
        Effect effect;
    } effects[] = {{"Crumple", CharacterRagDoll::Crumple}, {"TakeHit", CharacterRagDoll::TakeHit},
                   {"Random", CharacterRagDoll::Random},   {"takehit", CharacterRagDoll::Random},
                   {"crumple", CharacterRagDoll::Random},  {"", CharacterRagDoll::Random}};
    for (const auto& c : effects)
        EXPECT_EQ(CharacterRagDoll::GetEffectEnum(c.text), c.effect) << c.text;
    // Pins the number behind Random as well as its name, so reordering the enumerators would fail
    // here.
    EXPECT_EQ(CharacterRagDoll::GetEffectEnum("takehit"), 2);

    const struct
    {
        const char* text;
        Vec3 elevation;
    } elevations[] = {{"Upward", Vec3(0, 3, 0)}, {"Downward", Vec3(0, -3, 0)}, {"downward", Vec3()}, {"", Vec3()}};
    for (const auto& c : elevations)
        EXPECT_EQ(CharacterRagDoll::GetElevationVec(c.text), c.elevation) << c.text;

    // The attacker faces +z with its first axis along x.
    const WorldCoords attacker(WorldVec3(nullptr, Vec3()), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    // Left gives the attacker's first axis as it is and Right gives it negated, so with that axis
    // on +x, Right is (-1, 0, 0).
    const struct
    {
        const char* text;
        Vec3 push;
    } pushes[] = {{"Right", Vec3(-1, 0, 0)}, {"Left", Vec3(1, 0, 0)}, {"left", Vec3()}, {"Up", Vec3()}};
    for (const auto& c : pushes)
        EXPECT_EQ(CharacterRagDoll::GetPushVec(c.text, attacker), c.push) << c.text;
}

TEST_F(CharacterRagDollTest, DirectionsRunBetweenAttackerAndVictim)
{
    // The victim is offset by (3, 0, 4), which has length 5, so Push gives (0.6, 0, 0.8) and Pull
    // the opposite.
    const WorldVec3 attacker(region, Vec3(1, 0, 1));
    const WorldVec3 victim(region, Vec3(4, 0, 5));
    const struct
    {
        const char* text;
        WorldVec3 from;
        WorldVec3 to;
        Vec3 direction;
    } cases[] = {
        {"Push", attacker, victim, Vec3(0.6f, 0, 0.8f)},
        {"Pull", attacker, victim, Vec3(-0.6f, 0, -0.8f)},
        {"push", attacker, victim, Vec3()},
        {"None", attacker, victim, Vec3()},
        {"Push", attacker, attacker, Vec3()},                      // one place: no direction
        {"Push", WorldVec3(nullptr, Vec3()), victim, Vec3()},      // no region
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectVec3Near(c.direction, CharacterRagDoll::GetDirectionVec(c.text, c.from, c.to));
    }
}

TEST_F(CharacterRagDollTest, TheCharacterMakesItsOwnRagDollForTypeThreeOnly)
{
    Character* body = PlaceCharacter(kBody, Vec3());
    Character* plain = PlaceCharacter("Records/Creatures/Plain.dbr", Vec3(5, 0, 0));
    ASSERT_TRUE(body && plain);
    ASSERT_NE(body->GetMeshInstance()->GetMesh(), nullptr);

    // A rigid body comes first to show that having a physics object is not enough to be a rag
    // doll, and that changing the type afterwards replaces the object.
    body->SetPhysicsType(PhysicsTypeRigidBody);
    ASSERT_NE(body->GetPhysicsObject(), nullptr);
    EXPECT_EQ(dynamic_cast<CharacterRagDoll*>(body->GetPhysicsObject()), nullptr);
    CharacterRagDoll* ragDoll = Fall(*body);
    ASSERT_NE(ragDoll, nullptr);
    EXPECT_EQ(ragDoll->GetCharacter(), body);
    EXPECT_EQ(ragDoll->GetRigidBodies().size(), 2u);

    // A rag doll needs the character seen this frame and a mesh with bodies.
    engine.Get()->Update(nullptr, false);
    EXPECT_FALSE(body->ShouldDoRagDoll()) << "not seen";
    // The mark has to follow the engine update, since it counts for the current frame alone. The
    // update further down starts a new frame and the same character no longer qualifies.
    body->SetInRenderPreLoadFrustum();
    plain->SetInRenderPreLoadFrustum();
    EXPECT_TRUE(body->ShouldDoRagDoll());
    EXPECT_FALSE(plain->ShouldDoRagDoll()) << "no bodies described";
    engine.Get()->Update(nullptr, false);
    EXPECT_FALSE(body->ShouldDoRagDoll()) << "seen a frame ago";
}

// The speed is force times amplification, held between 3 and 12: 10 times 2 gives 20 and is cut to
// 12, while 2 is raised to 3. In these rows the sideways spread is half the speed but at least 3,
// so speed 8 scatters by 4 and speed 5 by 3.
TEST_F(CharacterRagDollTest, AHitThrowsTheBodiesAlongItWithinSpeedBounds)
{
    const struct
    {
        const char* what;
        Vec3 direction;
        float force;
        float amplification;
        float speed;
        float spread;
    } cases[] = {
        {"the lower bound", Vec3(1, 0, 0), 2.0f, 0.0f, 3.0f, 3.0f},
        {"the upper bound", Vec3(0, 0, 2), 10.0f, 2.0f, 12.0f, 6.0f},
        {"between", Vec3(3, 0, 4), 4.0f, 2.0f, 8.0f, 4.0f},
        {"amplification below 1 counts as 1", Vec3(0, 0, -1), 5.0f, 0.5f, 5.0f, 3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Character* body = Dying(Data(CharacterRagDoll::TakeHit, c.direction, c.force, c.amplification));
        ASSERT_NE(body, nullptr);
        // Seeded just before the fall, because the launch makes its draws inside Fall. A draw in
        // between would shift the replay below.
        SeedRand15(3);
        CharacterRagDoll* ragDoll = Fall(*body);
        ASSERT_NE(ragDoll, nullptr);
        const std::vector<Vec3> velocities = Velocities(*ragDoll);
        ASSERT_EQ(velocities.size(), 2u);

        // The same draws, x then z for each body in turn.
        SeedRand15(3);
        // The length of the given direction does not matter, only where it points. For (3, 0, 4)
        // at speed 8 this is (4.8, 2.664, 6.4), the lift being a third of the speed.
        const Vec3 along = c.direction.Unit() * c.speed + Vec3(0, c.speed * 0.333f, 0);
        for (const Vec3& velocity : velocities)
        {
            // A draw of 0 gives -spread and 32767 gives +spread. The two draws stand in separate
            // statements because C++ leaves the order of evaluating function arguments open, and x
            // must come before z.
            const float x = -c.spread + 2.0f * c.spread * static_cast<float>(Rand15()) / 32767.0f;
            const float z = -c.spread + 2.0f * c.spread * static_cast<float>(Rand15()) / 32767.0f;
            ExpectVec3Near(along + Vec3(x, 0, z), velocity, "", 1e-4f);
        }
        EXPECT_NE(velocities[0], velocities[1]) << "each body drawn anew";
        // Empties the simulation so that the next row's character, placed at the same spot, meets
        // no leftover bodies.
        physics->RemoveAllEntities();
    }
}

TEST_F(CharacterRagDollTest, AHitWithoutDirectionOnlyLetsTheBodyFall)
{
    // The second direction is about 0.007 long: not zero, but short enough to count as none. Force
    // 10 and amplification 2 would otherwise launch at 12, and the exact comparison also rules out
    // any scatter.
    for (const Vec3& direction : {Vec3(), Vec3(0.005f, 0, 0.005f)})
    {
        Character* body = Dying(Data(CharacterRagDoll::TakeHit, direction, 10.0f, 2.0f));
        ASSERT_NE(body, nullptr);
        CharacterRagDoll* ragDoll = Fall(*body);
        ASSERT_NE(ragDoll, nullptr);
        for (const Vec3& velocity : Velocities(*ragDoll))
            EXPECT_EQ(velocity, Vec3());
        physics->RemoveAllEntities();
    }
}

TEST_F(CharacterRagDollTest, AtRandomEachBodyRisesAndScatters)
{
    // Default effect data means a random launch: 3 upward for both bodies, and x and z each drawn
    // between -5 and 5.
    Character* body = Dying(CharacterRagDoll::EffectData{});
    ASSERT_NE(body, nullptr);
    SeedRand15(9);
    CharacterRagDoll* ragDoll = Fall(*body);
    ASSERT_NE(ragDoll, nullptr);
    // Reseeding after the fall is enough, since the velocities are already fixed and are only read
    // from here on.
    SeedRand15(9);
    for (const Vec3& velocity : Velocities(*ragDoll))
    {
        const float x = -5.0f + 10.0f * static_cast<float>(Rand15()) / 32767.0f;
        const float z = -5.0f + 10.0f * static_cast<float>(Rand15()) / 32767.0f;
        ExpectVec3Near(Vec3(x, 3, z), velocity, "", 1e-4f);
    }
}

// A crumple adds the animation's velocity to 0.8 of the character's motion: walking at 0.3 along x
// while moving 1 along z gives (0.3, 0, 0.8). Speeds stop at 4.5, so a motion of 10, whose share
// is 8, and an animation at 10 both end there. The direction and force in the data leave no trace
// in the results.
TEST_F(CharacterRagDollTest, ACrumpleCarriesTheAnimatedAndTheCharactersMotion)
{
    const struct
    {
        const char* what;
        AnimationSet_Type animation; // None: nothing plays
        bool loop;
        int ms;                      // into the animation: 167 is frame 5, 0 frame 0
        Vec3 motion;
        Vec3 velocity;               // of every body
    } cases[] = {
        {"no animation: the motion's share", AnimationSet_TypeNone, false, 0, Vec3(1, 0, 2), Vec3(0.8f, 0, 1.6f)},
        {"no animation: capped", AnimationSet_TypeNone, false, 0, Vec3(0, 0, -10), Vec3(0, 0, -4.5f)},
        {"animated 10 a second: launched at 4.5", AnimationSet_TypeRun, false, 167, Vec3(), Vec3(4.5f, 0, 0)},
        {"animated and moving", AnimationSet_TypeWalk, false, 167, Vec3(0, 0, 1), Vec3(0.3f, 0, 0.8f)},
        // Before frame 0 lies frame 9: the bodies travel back nine steps.
        {"frame 0 of a loop", AnimationSet_TypeWalk, true, 0, Vec3(), Vec3(-2.7f, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Character* body = Dying(Data(CharacterRagDoll::Crumple, Vec3(1, 0, 0), 1.0f, 1.0f));
        ASSERT_NE(body, nullptr);
        if (c.animation != AnimationSet_TypeNone)
        {
            ASSERT_TRUE(body->GetAnimationSet()->PlayAnimation(*body, c.animation, Name(), 1.0f, c.loop, 0));
            ASSERT_NE(body->GetCurrentAnimation(), nullptr);
            SkeletalPose pose;
            Vec3 rootMotion;
            // Moves the animation on by hand to the wanted time, without running a world frame.
            // The pose and root motion are required outputs that nobody reads.
            body->GetMeshInstance()->GetAnimChannel(0).Update(c.ms, Name(), pose, rootMotion, false);
        }
        body->SetMotion(c.motion);
        CharacterRagDoll* ragDoll = Fall(*body);
        ASSERT_NE(ragDoll, nullptr);
        const std::vector<Vec3> velocities = Velocities(*ragDoll);
        ASSERT_EQ(velocities.size(), 2u);
        for (const Vec3& velocity : velocities)
            ExpectVec3Near(c.velocity, velocity, "", 1e-3f);
        physics->RemoveAllEntities();
    }
}

TEST_F(CharacterRagDollTest, RestIsReportedToTheDeathManagerOnce)
{
    // Declared outside the loop because the handlers are given a reference to it, and cleared for
    // each row so that reports do not add up.
    RecordingDeathHandler::Log log;
    const struct
    {
        const char* what;
        bool plunge;
        unsigned flags;
    } cases[] = {{"hidden", false, 0u}, {"every body past the fall speed", true, 1u}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.clear();
        Character* body = Dying(CharacterRagDoll::EffectData{});
        ASSERT_NE(body, nullptr);
        Frame(0);
        ASSERT_NE(body->GetDeathManager(), nullptr);
        // The handler is handed over to the death manager; the test keeps no pointer and does not
        // delete it.
        body->GetDeathManager()->AddDeathHandler(new RecordingDeathHandler(*body, log));
        CharacterRagDoll* ragDoll = Fall(*body);
        ASSERT_NE(ragDoll, nullptr);
        physics->Update(WorldVec3(region, Vec3()));
        // One step with a visible, slowly moving body must report nothing, so that a later entry
        // can be put down to the change made next.
        physics->RunSimulation(0.02f, 8);
        EXPECT_TRUE(log.empty()) << "still moving";

        if (c.plunge)
            ragDoll->SetLinearVelocity(Vec3(0, -31, 0));
        else
            body->SetVisibility(false);
        // Goes on well past the first report: the log must hold exactly one entry, so a second
        // report in any of these steps would fail the test.
        for (int step = 0; step < 20; ++step)
            physics->RunSimulation(0.02f, 8);
        EXPECT_EQ(body->GetPhysicsObject(), nullptr) << "left the simulation";
        EXPECT_EQ(log, (RecordingDeathHandler::Log{{Name::Create("PhysicsComplete"), c.flags}}));
    }
}

} // namespace
} // namespace GAME
