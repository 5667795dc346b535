/*
 * Checks marker entities that stay hidden in play but can be seen, filtered and picked in the
 * editor, along with script points and the filters that select entities by class. Place creates a
 * marker, adds it to the world and updates it once, so the checks see it after its first frame.
 * The mode is a flag on the global engine and is switched before any marker is placed. Whether a
 * marker is registered with the editor filter is found out indirectly, by filtering a category and
 * asking if the object is now hidden.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Creatures/EntityFilters.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/NpcWanderPoint.h"
#include "Game/Creatures/PatrolPoint.h"
#include "Game/Creatures/Pet.h"
#include "Game/Creatures/ScriptPoint.h"
#include "Game/Items/Player.h"
#include "Game/Items/PlayerSpawnPoint.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {
namespace {

// Marker actors placed by level designers, in play and in the editor.
class MarkerActorsTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.Start());
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        records.Record("Records/Markers/Patrol.dbr", {{"Class", std::string("PatrolPoint")}});
        records.Record("Records/Markers/Wander.dbr", {{"Class", std::string("NpcWanderPoint")}});
        // Its radius of 4 sets it apart from the plain wander point, which falls back to 1, and
        // the scale and the ray distances in the editor test follow from it.
        records.Record("Records/Markers/WideWander.dbr",
                       {{"Class", std::string("NpcWanderPoint")}, {"radius", 4.0f}});
        // This record leaves out sequenceNum and so shows the default of 0, while the next one
        // sets it to 2.
        records.Record("Records/Markers/Script.dbr",
                       {{"Class", std::string("ScriptPoint")}, {"scriptCharacter", std::string("Cyclops")}});
        records.Record("Records/Markers/Script2.dbr",
                       {{"Class", std::string("ScriptPoint")}, {"sequenceNum", 2}});
        records.Record("Records/Markers/FameCamera.dbr", {{"Class", std::string("HallOfFameCamera")}});
        records.Record("Records/Markers/FameStand.dbr", {{"Class", std::string("HallOfFameStand")}});
        records.Record("Records/Markers/Spawn.dbr", {{"Class", std::string("PlayerSpawnPoint")}});
        records.Record("Records/Creatures/Hero.dbr", {{"Class", std::string("Player")}, {"characterLife", 50.0f}});
        records.Record("Records/Creatures/Goblin.dbr", {{"Class", std::string("Monster")}, {"characterLife", 50.0f}});
        records.Record("Records/Creatures/Dog.dbr", {{"Class", std::string("Pet")}, {"characterLife", 50.0f}});
        Mount();
    }
    void TearDown() override
    {
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
        // The filter is a single shared object. It goes last, so it is still there while the base
        // class takes down the world, and no registration reaches the next test.
        EditorFilter::Destroy();
    }
    // Has to come before Place, so that creation, entry into the world and the first update all
    // see the editor mode.
    void EditorMode() { gEngine->SetEditorMode(true); }
    // Anything a marker sets up when it enters the world or on its first update is done when this
    // returns. The result is null if the object could not be created, so callers assert on it.
    template <class T>
    T* Place(const std::string& record, const Vec3& at)
    {
        auto* made = ObjectManager::Get()->CreateObjectFromFile<T>(record);
        if (made == nullptr)
            return nullptr;
        world.AddEntity(made, WorldCoords::Translation(WorldVec3(region, at)), false);
        static_cast<Entity*>(made)->Update(16);
        return made;
    }
    // Whether the editor filter knows the object under the category: only
    // registered objects are hidden when their category is filtered.
    bool RegisteredUnder(uint32_t id, int category)
    {
        EditorFilter* filter = EditorFilter::Get();
        // One more than the sync interval, so that the Sync below is due.
        Frame(EditorFilter::kSyncInterval + 1);
        // Clearing the filters first means that only the category asked about can hide the object,
        // and that earlier calls have no influence. The category stays filtered after the call.
        filter->SetFilterNone();
        filter->SetFilter(category, true);
        filter->Sync();
        return filter->IsObjectFiltered(id);
    }

    AnimationEngine engine;
};

TEST_F(MarkerActorsTest, InPlayMarkersAreHiddenAndAWanderPointIsNeverPicked)
{
    auto* patrol = Place<PatrolPoint>("Records/Markers/Patrol.dbr", Vec3(1, 0, 1));
    auto* wander = Place<NpcWanderPoint>("Records/Markers/Wander.dbr", Vec3(5, 0, 5));
    auto* camera = Place<HallOfFameCamera>("Records/Markers/FameCamera.dbr", Vec3(2, 0, 2));
    auto* stand = Place<HallOfFameStand>("Records/Markers/FameStand.dbr", Vec3(3, 0, 3));
    ASSERT_TRUE(patrol && wander && camera && stand);
    // The braces need one common type, hence the casts to Entity.
    for (const Entity* marker : {static_cast<const Entity*>(patrol), static_cast<const Entity*>(wander),
                                 static_cast<const Entity*>(camera), static_cast<const Entity*>(stand)})
        EXPECT_FALSE(marker->IsVisible()) << marker->GetRTTIClassInfo().GetName();
    EXPECT_FLOAT_EQ(wander->GetRadius(), 1.0f);
    EXPECT_FALSE(RegisteredUnder(patrol->GetObjectId(), PatrolPoint::kEditorFilterCategory));

    Intersection hit;
    // The distance starts at a value that looks like a hit, so the check passes only if a miss
    // overwrites it with kNoHitDistance.
    hit.distance = 3.0f;
    wander->GetIntersection(Ray(Vec3(5, 0, 0), Vec3(0, 0, 1)), hit, PhysicsSurface::None);
    EXPECT_EQ(hit.distance, kNoHitDistance) << "straight through its centre, yet no hit in play";
    EXPECT_FALSE(camera->CanCollide(stand));
    EXPECT_TRUE(camera->ShouldServerSpawn());
}

TEST_F(MarkerActorsTest, InTheEditorMarkersShowRegisterAndAWanderPointIsPickedOnItsSphere)
{
    EditorMode();
    auto* patrol = Place<PatrolPoint>("Records/Markers/Patrol.dbr", Vec3(1, 0, 1));
    auto* plain = Place<NpcWanderPoint>("Records/Markers/Wander.dbr", Vec3(15, 0, 15));
    auto* wander = Place<NpcWanderPoint>("Records/Markers/WideWander.dbr", Vec3(5, 0, 5));
    auto* camera = Place<HallOfFameCamera>("Records/Markers/FameCamera.dbr", Vec3(2, 0, 2));
    ASSERT_TRUE(patrol && plain && wander && camera);
    EXPECT_TRUE(patrol->IsVisible());
    EXPECT_TRUE(wander->IsVisible());
    EXPECT_TRUE(camera->IsVisible());
    EXPECT_EQ(plain->GetCurrentScale(), Vec3(1, 1, 1)) << "no radius: scale 1";
    EXPECT_EQ(wander->GetCurrentScale(), Vec3(4, 4, 4)) << "scaled to show the wander area";
    EXPECT_TRUE(RegisteredUnder(patrol->GetObjectId(), PatrolPoint::kEditorFilterCategory));
    EXPECT_TRUE(RegisteredUnder(wander->GetObjectId(), NpcWanderPoint::kEditorFilterCategory));
    // The same object must be unknown under another marker's category; without this a filter that
    // hid everything would pass the two checks above.
    EXPECT_FALSE(RegisteredUnder(wander->GetObjectId(), PatrolPoint::kEditorFilterCategory));

    struct Case
    {
        const char* name;
        Ray ray;
        PhysicsSurface surface;
        float distance;
    };
    // The sphere has its centre at (5, 0, 5) and radius 4, and the rays start at z = -5, 10 before
    // the centre. Straight through, the hit comes at 10 - 4 = 6. At x = 8 the ray passes 3 beside
    // the centre, so it enters sqrt(16 - 9) = sqrt(7) earlier, at about 7.35. At x = 9.5 it passes
    // 4.5 away and misses.
    const Case cases[] = {
            {"through the centre", Ray(Vec3(5, 0, -5), Vec3(0, 0, 1)), PhysicsSurface::None, 6.0f},
            {"grazing inside the radius", Ray(Vec3(8, 0, -5), Vec3(0, 0, 1)), PhysicsSurface::None,
             10.0f - std::sqrt(7.0f)},
            {"passing outside the radius", Ray(Vec3(9.5f, 0, -5), Vec3(0, 0, 1)), PhysicsSurface::None,
             kNoHitDistance},
            {"a query for surface 0", Ray(Vec3(5, 0, -5), Vec3(0, 0, 1)), PhysicsSurface{0}, kNoHitDistance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Intersection hit;
        // Starting from stone, the check for surface 0 below can pass only if the hit wrote it.
        hit.surface = PhysicsSurface::Stone;
        wander->GetIntersection(c.ray, hit, c.surface);
        // The exact comparison works because this value is a fixed marker for a miss and not a
        // computed distance. A miss has no point or surface to compare, so the case ends here.
        if (c.distance == kNoHitDistance) {
            EXPECT_EQ(hit.distance, kNoHitDistance);
            continue;
        }
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_EQ(hit.surface, PhysicsSurface{0});
        // The reported point must agree with the distance: in the first case z is -5 + 6 = 1, the
        // near side of the sphere.
        const Vec3 expected = c.ray.GetPoint(c.distance);
        EXPECT_NEAR(hit.point.x, expected.x, 1e-4f);
        EXPECT_NEAR(hit.point.z, expected.z, 1e-4f);
    }

    // The id is kept because the pointer is of no use after the destruction. The point first
    // leaves the world, then its destruction is requested, and DestroyPendingObjects carries it
    // out.
    const uint32_t id = patrol->GetObjectId();
    world.RemoveEntity(patrol);
    ObjectManager::Get()->DestroyObjectEx(patrol, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(100);
    EXPECT_FALSE(RegisteredUnder(id, PatrolPoint::kEditorFilterCategory)) << "gone from the filter with the point";
}

TEST_F(MarkerActorsTest, AScriptPointIsASphereThatNamesItsCharacterAndPlace)
{
    auto* first = Place<ScriptPoint>("Records/Markers/Script.dbr", Vec3(1, 0, 1));
    auto* second = Place<ScriptPoint>("Records/Markers/Script2.dbr", Vec3(2, 0, 2));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetMeshFileName(), ScriptPoint::kMeshFile);
    EXPECT_EQ(first->GetScriptCharacter(), "Cyclops");
    EXPECT_EQ(first->GetSequenceNum(), 0);
    EXPECT_EQ(second->GetSequenceNum(), 2);
    EXPECT_FALSE(first->CanCollide(second));
    EXPECT_EQ(first->GetCollisionBox(0).halfExtents, Vec3(0, 0, 0));
    // The radius becomes the half extent on each axis. The point stands at (1, 0, 1) but its box
    // is centred on (0, 0, 0), so the box is relative to the point and not a place in the world.
    first->SetRadius(1.5f);
    const ABBox box = first->GetScriptBoundingBox();
    EXPECT_EQ(box.centre, Vec3(0, 0, 0));
    EXPECT_EQ(box.halfExtents, Vec3(1.5f, 1.5f, 1.5f));
}

// The entity filters test by class, subclasses included; the action filters
// keep everything.
TEST_F(MarkerActorsTest, FiltersPickPlayersSpawnPointsAndServerSpawnedEntities)
{
    MakeGameEngine();
    Character* hero = PlaceCharacter("Records/Creatures/Hero.dbr", Vec3(1, 0, 1));
    Character* goblin = PlaceCharacter("Records/Creatures/Goblin.dbr", Vec3(2, 0, 2));
    Character* dog = PlaceCharacter("Records/Creatures/Dog.dbr", Vec3(3, 0, 3));
    auto* spawn = Place<PlayerSpawnPoint>("Records/Markers/Spawn.dbr", Vec3(4, 0, 4));
    auto* patrol = Place<PatrolPoint>("Records/Markers/Patrol.dbr", Vec3(5, 0, 5));
    ASSERT_TRUE(hero && goblin && dog && spawn && patrol);

    const FilterGetAllPlayers players;
    const FilterGetPlayerSpawnPoint spawns;
    const FilterGetSpawnObjects served;
    // There is no column for the server filter, since its answer is compared with the entity's own
    // ShouldServerSpawn.
    struct Row
    {
        const Entity* entity;
        bool player;
        bool spawnPoint;
    };
    // The goblin and the dog are characters too, so they show that the player filter asks for a
    // Player and not for just any Character.
    for (const Row& row : {Row{hero, true, false}, Row{goblin, false, false}, Row{dog, false, false},
                           Row{spawn, false, true}, Row{patrol, false, false}}) {
        SCOPED_TRACE(row.entity->GetRTTIClassInfo().GetName());
        EXPECT_EQ(players(row.entity), row.player);
        EXPECT_EQ(spawns(row.entity), row.spawnPoint);
        EXPECT_EQ(served(row.entity), row.entity->ShouldServerSpawn());
    }
    // These two filters accept null and answer false, so a caller need not check first.
    EXPECT_FALSE(players(nullptr));
    EXPECT_FALSE(served(nullptr));

    const FilterCharacterAction all;
    const FilterMountAction mount;
    const FilterMountedCharacterAction mounted;
    // The filters are called through their common base type, and with null, so the answer cannot
    // depend on any character.
    for (const CharacterActionFilterFunction* filter :
         {static_cast<const CharacterActionFilterFunction*>(&all), static_cast<const CharacterActionFilterFunction*>(&mount),
          static_cast<const CharacterActionFilterFunction*>(&mounted)})
        EXPECT_TRUE((*filter)(nullptr));
}

} // namespace
} // namespace GAME
