/*
 * Sets up a path floor, a fresh path finder and a few creature records, so that characters can
 * really move in a test. SetUp caches the finder and the mesh of the loaded region; BuildFloor
 * fills that mesh and hands it to the finder, and ClearFloor undoes both. Spawn then places a
 * character, gives it animations and sets its motion.
 */
#include "Support/Game/MovementWorld.h"

#include "Engine/Levels/Level.h"
#include "Engine/Math/Coords.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/World/Region.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Support/PathFloor.h"

namespace GAME {

bool LayOpenPathFloor(Region& region)
{
    PathMesh& floor = region.GetLevelPtr()->GetPathMesh();
    // Centre and half extents: x runs from 20 - 30 = -10 to 20 + 30 = 50 and z from -30 to 30,
    // which matches the 60 cells a side below.
    const IntSpaceBox box(IntVec3(20, 0, 0), IntVec3(30, 5, 30));
    if (!floor.CreateFromFaces(PathFloor(60, [](int, int) { return false; }), {}, box, {&region}))
        return false;
    PathFinder::Get()->AddMesh(&floor);
    return true;
}

void MovementWorldTest::SetUp()
{
    ASSERT_TRUE(animations.Start());
    animations.WriteAnimation("anim.anm");
    CharacterWorldTest::SetUp();
    // The finder is cached only after the old one is destroyed; a pointer taken earlier would
    // dangle.
    PathFinder::Destroy();
    finder = PathFinder::Get();
    ASSERT_NE(finder->GetPathEngine(), nullptr);
    mesh = &region->GetLevelPtr()->GetPathMesh();
    // No meshes: the stand-in boxes give the bodies their sizes, whether the
    // missing mesh has been looked for yet or not.
    records.Record(kWolf, {{"Class", std::string("Character")}, {"characterLife", 50.0f},
                           {"unloadedBoundingBoxExtents", 0.5f}});
    records.Record(kBear, {{"Class", std::string("Character")}, {"characterLife", 50.0f},
                           {"pathingSize", std::string("Medium")}, {"unloadedBoundingBoxExtents", 1.0f}});
    records.Record(kOgre, {{"Class", std::string("Character")}, {"characterLife", 50.0f},
                           {"pathingSize", std::string("Large")}, {"unloadedBoundingBoxExtents", 1.75f}});
    records.Record(kGoblin, {{"Class", std::string("Monster")}, {"characterLife", 50.0f},
                             {"unloadedBoundingBoxExtents", 0.5f}});
    records.Record(kHero, {{"Class", std::string("Player")}, {"characterLife", 50.0f},
                           {"unloadedBoundingBoxExtents", 0.5f}});
}

void MovementWorldTest::TearDown()
{
    // The base tears its world down while the path finder still exists; only then is the finder
    // destroyed.
    CharacterWorldTest::TearDown();
    PathFinder::Destroy();
    World::SetCurrent(nullptr);
}

void MovementWorldTest::BuildFloor(const std::function<bool(int, int)>& wall)
{
    // A failed assertion leaves only this function, so the mesh is not added, but the calling test
    // runs on unless it checks for the failure.
    ASSERT_TRUE(mesh->CreateFromFaces(PathFloor(20, wall), {}, kPathMeshBox, {region}));
    finder->AddMesh(mesh);
}

void MovementWorldTest::ClearFloor()
{
    // The mesh leaves the finder before it is emptied, so the finder does not hold a cleared mesh.
    finder->RemoveMesh(mesh);
    mesh->Clear();
}

Character* MovementWorldTest::Spawn(const std::string& record, const Vec3& position, float motion)
{
    Character* character = PlaceCharacter(record, position);
    if (character == nullptr)
        return nullptr;
    for (AnimationSet_Type type : {AnimationSet_TypeRun, AnimationSet_TypeWalk, AnimationSet_TypeAttackIdle})
        character->GetAnimationSet()->AddAnimation(type, "anim.anm", 1.0f, 100.0f, "");
    Frame(1);
    // Set after the first frame, so that frame runs before the requested motion applies. The
    // default of 6 gives the vector (0, 0, 6).
    character->SetMotion(Vec3(0.0f, 0.0f, motion));
    return character;
}

} // namespace GAME
