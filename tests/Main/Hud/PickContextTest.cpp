#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Display/InputDevice.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/Camera.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/PickContext.h"
#include "Support/Game/FightWorld.h"
#include "Engine/Math/Triangle.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCamera.h"
#include "Support/EntityTestPeer.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// The hero in the fight world under the game camera, which looks down at it
// from above and behind; the tests point the mouse where the camera shows
// things and gather what lies under it.
class PickContextTest : public FightWorldTest
{
protected:
    static constexpr const char* kControllerRecord = "Records/Controllers/Player/PlayerController.dbr";
    static constexpr const char* kPebble = "Records/Items/Pebble.dbr";
    static constexpr const char* kDoor = "Records/Items/Door.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        controllerRecords.Controller(kControllerRecord, "ControllerPlayer");
        records.Record(kPebble, {{"Class", std::string("Item")}, {"unloadedBoundingBoxExtents", 0.3f}});
        records.Record(kDoor, {{"Class", std::string("FixedItemDoor")}, {"unloadedBoundingBoxExtents", 1.0f}});
        hero = DynamicCast<Player>(Spawn(kHero, Vec3(10, 0, 10)));
        ASSERT_NE(hero, nullptr);
        Mount();
        hero->SetIsControllingCharacter(true);
        hero->SetTeam(TeamManager::DefaultPlayerTeam());
        controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
        ASSERT_NE(controller, nullptr);
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        camera = gGameEngine->GetCamera();
        ASSERT_NE(camera, nullptr);
        camera->SetPlayer(hero);
        camera->SetTarget(hero->GetPathPosition());
        camera->SetCameraDistance(20.0f);
        Camera eye;
        eye.SetType(Camera::Perspective);
        eye.SetFOV(0.8f);
        eye.SetCoords(Coords::LookAt(Vec3(10, 12, 2), Vec3(10, 0, 10), Vec3(0, 1, 0)));
        camera->SetRegionCamera(eye);
        ASSERT_EQ(camera->GetRegion(), region);
        StepFrames(1, 16);
        gGameEngine->SetGameLoading(false);
        // The screen learns its world view from its first update.
        ui.Update();
        const GraphicsCanvas* canvas = gEngine->GetGraphicsEngine()->GetCanvas();
        ASSERT_NE(canvas, nullptr);
        viewport = Viewport(0, 0, canvas->GetWidth(), canvas->GetHeight());
    }

    Character* Foe(float x, float z)
    {
        Character* goblin = Spawn(kGoblin, Vec3(x, 0, z));
        if (goblin != nullptr)
            goblin->SetTeam(TeamManager::DefaultMonsterTeam());
        return goblin;
    }
    Character* Friend(float x, float z)
    {
        Character* goblin = Spawn(kGoblin, Vec3(x, 0, z));
        if (goblin != nullptr)
            goblin->SetTeam(TeamManager::DefaultPlayerTeam());
        return goblin;
    }
    Item* Pebble(float x, float z)
    {
        auto* pebble = ObjectManager::Get()->CreateObjectFromFile<Item>(kPebble);
        if (pebble != nullptr &&
            !world.AddEntity(pebble, WorldCoords(region, Coords::FromOrigin(Vec3(x, 0, z))), true))
            return nullptr;
        return pebble;
    }
    // Where an entity's middle shows on the screen.
    Vec2 ScreenOf(const Entity& entity, float lift = 0.3f) const
    {
        WorldVec3 at = entity.GetCoords().GetOrigin();
        at.TranslateInRegion(Vec3(0, lift, 0));
        return camera->Project(at, viewport);
    }
    // A context gathered with the mouse at the point.
    void Gather(PickContext& pick, const Vec2& mouse) const
    {
        pick.SetViewport(viewport);
        pick.SetMouse(mouse.x, mouse.y);
        pick.SetTeam(hero->GetTeam());
        pick.SetRay(camera->GetRayThroughImagePoint(
            Vec2(mouse.x / static_cast<float>(viewport.width), mouse.y / static_cast<float>(viewport.height)),
            viewport));
        pick.Gather();
    }
    bool Press(const Vec2& at)
    {
        InputDevice::MouseEvent event;
        event.type = InputDevice::MouseEvent::TypeLeftDown;
        event.left = 1;
        event.x = at.x;
        event.y = at.y;
        return ui.HandleMouseEvent(event);
    }

    // The pointer moved with the left button still down.
    bool DragTo(const Vec2& at)
    {
        InputDevice::MouseEvent event;
        event.type = InputDevice::MouseEvent::TypeState;
        event.left = 1;
        event.x = at.x;
        event.y = at.y;
        return ui.HandleMouseEvent(event);
    }

    InGameUI ui{nullptr};
    Viewport viewport;
    Player* hero = nullptr;
    ControllerPlayer* controller = nullptr;
    GameCamera* camera = nullptr;
};

// Foes are found in a cone around the cursor and sorted by their distance to
// the ray; the ray need not touch them.
TEST_F(PickContextTest, AFoeNearTheCursorIsPickedAndTheNearestToTheRayWins)
{
    Character* far = Foe(13, 8);
    Character* near = Foe(13.6f, 8);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    // Between the two, nearer the second, a few pixels off both bodies.
    const Vec2 a = ScreenOf(*far);
    const Vec2 b = ScreenOf(*near);
    const Vec2 mouse(a.x + (b.x - a.x) * 0.7f, a.y + (b.y - a.y) * 0.7f);
    PickContext pick;
    Gather(pick, mouse);
    EXPECT_EQ(pick.GetFoes().size(), 2u);
    Entity* foe = nullptr;
    Entity* friendly = nullptr;
    EXPECT_EQ(pick.PickCharacter(foe, friendly), near);
    EXPECT_EQ(foe, near);
    EXPECT_EQ(friendly, nullptr);

    pick.Clear();
    EXPECT_TRUE(pick.GetPickables().empty());
    EXPECT_TRUE(Press(mouse));
    EXPECT_EQ(controller->GetCombatEnemy(), near->GetObjectId()) << "the click goes for the foe";
}

// A view that does not start at the window's corner: the mouse is in window pixels, so the
// cone for foes is cast from the mouse's place inside the view, where the ray goes.
TEST_F(PickContextTest, TheConeFollowsTheMouseInAViewAwayFromTheWindowCorner)
{
    Character* goblin = Foe(13, 8);
    ASSERT_NE(goblin, nullptr);
    const struct
    {
        const char* what;
        Viewport view;
    } cases[] = {{"at the corner", viewport},
                 {"slid right and down", Viewport(160, 90, viewport.width - 160, viewport.height - 90)},
                 {"a band in the middle", Viewport(0, 120, viewport.width, viewport.height - 240)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorldVec3 body = goblin->GetCoords().GetOrigin();
        body.TranslateInRegion(Vec3(0, 0.3f, 0));
        const Vec2 inView = camera->Project(body, c.view);
        const Vec2 mouse(static_cast<float>(c.view.x) + inView.x, static_cast<float>(c.view.y) + inView.y);
        PickContext pick;
        pick.SetViewport(c.view);
        pick.SetMouse(mouse.x, mouse.y);
        pick.SetTeam(hero->GetTeam());
        pick.SetRay(camera->GetRayThroughImagePoint(
            Vec2(inView.x / static_cast<float>(c.view.width), inView.y / static_cast<float>(c.view.height)), c.view));
        pick.Gather();
        Entity* foe = nullptr;
        Entity* friendly = nullptr;
        EXPECT_EQ(pick.PickCharacter(foe, friendly), goblin);
        EXPECT_EQ(foe, goblin);
        pick.Clear();
    }
}

// The button held on a foe keeps that foe while the pointer goes elsewhere: the pick under
// a pointer the foe has walked from, or that lies on another foe, does not take the press's foe
// from it. A foe that falls is let go, and the pick decides again.
TEST_F(PickContextTest, AHeldPressKeepsItsFoeWhereverThePointerGoes)
{
    ASSERT_NE(build.Block(region, Vec3(10, -0.5f, 10), Vec3(40, 0.5f, 40)), nullptr) << "the ground";
    Character* held = Foe(13, 8);
    Character* other = Foe(7, 8);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(other, nullptr);
    StepFrames(1, 16);
    ASSERT_TRUE(Press(ScreenOf(*held)));
    ASSERT_EQ(controller->GetCombatEnemy(), held->GetObjectId());
    ASSERT_EQ(ui.GetHoveredId(), held->GetObjectId());

    WorldVec3 ground = held->GetCoords().GetOrigin();
    ground.TranslateInRegion(Vec3(0, 0, 3));
    const struct
    {
        const char* what;
        Vec2 at;
    } cases[] = {{"the ground the foe left", camera->Project(ground, viewport)},
                 {"another foe", ScreenOf(*other)},
                 {"back on the foe", ScreenOf(*held)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(DragTo(c.at));
        EXPECT_EQ(controller->GetCombatEnemy(), held->GetObjectId());
        EXPECT_EQ(ui.GetHoveredId(), held->GetObjectId());
    }

    held->SetLifeState(Character_LifeStateDead);
    DragTo(ScreenOf(*other));
    EXPECT_EQ(controller->GetCombatEnemy(), other->GetObjectId()) << "a fallen foe is not kept";
}

// With no foe in the cone, a friend or an item needs the exact ray hit.
TEST_F(PickContextTest, WithoutAFoeAFriendOrItemNeedsTheExactHit)
{
    // From far above, so that the cone (10 pixels each way) is wider than a
    // body.
    Camera eye;
    eye.SetType(Camera::Perspective);
    eye.SetFOV(0.8f);
    eye.SetCoords(Coords::LookAt(Vec3(10, 160, -110), Vec3(10, 0, 10), Vec3(0, 1, 0)));
    camera->SetRegionCamera(eye);
    camera->SetCameraDistance(200.0f);
    Character* ally = Friend(13, 8);
    Item* pebble = Pebble(7, 12);
    ASSERT_NE(ally, nullptr);
    ASSERT_NE(pebble, nullptr);
    const struct
    {
        const char* name;
        Entity* entity;
        float lift;
        Vec2 miss;
    } cases[] = {{"friend", ally, 0.3f, Vec2(9, 0)}, {"item", pebble, 0.0f, Vec2(9, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 on = ScreenOf(*c.entity, c.lift);
        PickContext pick;
        Entity* foe = nullptr;
        Entity* friendly = nullptr;
        Entity* got = nullptr;
        Gather(pick, on);
        EXPECT_EQ(pick.PickCharacter(foe, friendly), nullptr) << "no foe in the cone";
        EXPECT_EQ(pick.PickAny(got), c.entity);
        EXPECT_EQ(got, DynamicCast<Character>(c.entity) != nullptr ? c.entity : nullptr);
        pick.Clear();

        const Vec2 beside(on.x + c.miss.x, on.y + c.miss.y);
        Gather(pick, beside);
        ASSERT_FALSE(pick.GetPickables().empty()) << "in the cone";
        EXPECT_EQ(pick.PickAny(got), nullptr) << "but not under the exact ray";
        pick.Clear();
    }
}

TEST_F(PickContextTest, AMonsterBehindADoorIsNeitherPickedNorAttacked)
{
    Character* goblin = Foe(10, 16);
    ASSERT_NE(goblin, nullptr);
    auto* door = ObjectManager::Get()->CreateObjectFromFile<Entity>(kDoor);
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(world.AddEntity(door, WorldCoords::Translation(WorldVec3(region, Vec3(10, 0.5f, 13))), true));
    StepFrames(1, 16);

    PickContext pick;
    Gather(pick, ScreenOf(*goblin));
    EXPECT_TRUE(pick.GetFoes().empty());
    EXPECT_EQ(std::count(pick.GetCharacters().begin(), pick.GetCharacters().end(), goblin), 0);
    pick.Clear();

    Press(ScreenOf(*goblin));
    EXPECT_EQ(controller->GetCombatEnemy(), 0u);
}

// The world's rays of a click pass the boxes of meshes without a physics mesh (here actors whose
// mesh is not loaded, which stand in as a box 2 units each way) and meet the ground: a click
// on a wall's box gives the ground behind it as the place to walk to, and a foe behind the box
// still lies in the cone.
TEST_F(PickContextTest, ClicksPassTheBoxesOfMeshesWithoutAPhysicsMesh)
{
    constexpr const char* kWall = "Records/Demo/Wall.dbr";
    records.Record(kWall, {{"Class", std::string("Actor")},
                           {"mesh", std::string("Meshes/NotWritten.msh")},
                           {"unloadedBoundingBoxExtents", 2.0f}});
    Mount();
    ASSERT_NE(build.Block(region, Vec3(10, -0.5f, 10), Vec3(40, 0.5f, 40)), nullptr) << "the ground";
    auto* wall = ObjectManager::Get()->CreateObjectFromFile<Entity>(kWall);
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(world.AddEntity(wall, WorldCoords::Translation(WorldVec3(region, Vec3(10, 0.5f, 15))), true));
    Character* goblin = Foe(10, 18);
    ASSERT_NE(goblin, nullptr);
    StepFrames(1, 16);

    // The wall's top as shown: the ground behind the wall is the point of the click.
    WorldVec3 top = wall->GetCoords().GetOrigin();
    top.TranslateInRegion(Vec3(0, 2.4f, 0));
    ASSERT_TRUE(Press(camera->Project(top, viewport)));
    const Vec3 picked = ui.GetPickedPosition().GetRegionPosition();
    EXPECT_NEAR(picked.y, 0.0f, 0.01f) << "on the wall's box at " << picked.x << ", " << picked.y << ", " << picked.z;
    EXPECT_GT(picked.z, 17.0f) << "the ground beyond the wall";

    // The goblin behind the wall's box is a foe under the cursor.
    PickContext pick;
    Gather(pick, ScreenOf(*goblin));
    Entity* foe = nullptr;
    Entity* friendly = nullptr;
    EXPECT_EQ(pick.PickCharacter(foe, friendly), goblin);
    EXPECT_EQ(foe, goblin);
    pick.Clear();
}

TEST_F(PickContextTest, AnItemStillRollingIsNotPicked)
{
    Item* pebble = Pebble(13, 8);
    ASSERT_NE(pebble, nullptr);
    PickContext pick;
    Gather(pick, ScreenOf(*pebble, 0.0f));
    EXPECT_EQ(pick.PickItem(), pebble) << "lying still";
    pick.Clear();

    pebble->SetPhysicsType(PhysicsTypeRigidBody);
    pebble->CreatePhysicsObject();
    ASSERT_TRUE(pebble->IsSimulationEnabled());
    Gather(pick, ScreenOf(*pebble, 0.0f));
    EXPECT_EQ(pick.PickItem(), nullptr);
    EXPECT_TRUE(pick.GetItems().empty());
    pick.Clear();
}

TEST_F(PickContextTest, LabelKeysAndTheLockOptionDecideWhichItemsCount)
{
    Item* pebble = Pebble(13, 8);
    ASSERT_NE(pebble, nullptr);
    const struct
    {
        const char* name;
        bool broken, common, items;
        bool kept;
    } cases[] = {{"nothing excluded", false, false, false, true},
                 {"broken ones out (a common pebble stays)", true, false, false, true},
                 {"common ones out", false, true, false, false},
                 {"all items out", false, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PickContext pick;
        pick.SetExcludeBroken(c.broken);
        pick.SetExcludeCommon(c.common);
        pick.SetExcludeItems(c.items);
        Gather(pick, ScreenOf(*pebble, 0.0f));
        EXPECT_EQ(pick.PickItem() == pebble, c.kept);
        pick.Clear();
    }
}

// What a click may act on: not the hero this machine controls, nor a dead
// character, nor a plain entity; other players, living characters, items
// and fixed items of interest.
TEST_F(PickContextTest, ThePickableFilterKeepsWhatAClickMayActOn)
{
    Player* other = DynamicCast<Player>(Spawn(kHero, Vec3(5, 0, 5)));
    Character* living = Foe(13, 8);
    Character* dead = Foe(7, 13);
    Item* pebble = Pebble(14, 12);
    auto* door = ObjectManager::Get()->CreateObjectFromFile<Entity>(kDoor);
    WorldBlock* block = WorldBuilder(world).Block(region, Vec3(3, 1, 3));
    ASSERT_TRUE(other != nullptr && living != nullptr && dead != nullptr && pebble != nullptr && door != nullptr &&
                block != nullptr);
    ASSERT_TRUE(world.AddEntity(door, WorldCoords::Translation(WorldVec3(region, Vec3(16, 0.5f, 16))), true));
    dead->SetLifeState(Character_LifeStateDead);
    ASSERT_FALSE(dead->IsAlive());

    const PickableFilter pickable;
    const struct
    {
        const char* name;
        const Entity* entity;
        bool kept;
    } cases[] = {{"the hero this machine controls", hero, false},
                 {"another player", other, true},
                 {"a living foe", living, true},
                 {"a dead one", dead, false},
                 {"an item", pebble, true},
                 {"a door", door, true},
                 {"a plain entity", block, false},
                 {"nothing", nullptr, false}};
    for (const auto& c : cases)
        EXPECT_EQ(pickable(c.entity), c.kept) << c.name;
    EXPECT_TRUE(AcceptAllFilter()(block));
}

// The centre nearest the first 10000 units of the ray: a point behind the
// origin is measured to the origin, one beyond the end to the end; ties go to
// the one listed first; an empty list gives none.
TEST_F(PickContextTest, NearestToRayMeasuresToTheSegmentAndKeepsTheFirstOfEquals)
{
    WorldBuilder builder(world);
    const WorldRay ray(WorldVec3(region, Vec3(15, 5, 1)), Vec3(-1, 0, 0));
    WorldBlock* side = builder.Block(region, Vec3(5, 8, 1));
    WorldBlock* otherSide = builder.Block(region, Vec3(3, 2, 1));
    WorldBlock* behind = builder.Block(region, Vec3(19, 5, 1));
    WorldBlock* close = builder.Block(region, Vec3(8, 6, 1));
    ASSERT_TRUE(side != nullptr && otherSide != nullptr && behind != nullptr && close != nullptr);
    EXPECT_EQ(NearestToRay(ray, {}), nullptr);
    EXPECT_EQ(NearestToRay(ray, {side, otherSide}), side) << "both 3 off the ray";
    EXPECT_EQ(NearestToRay(ray, {otherSide, side}), otherSide);
    EXPECT_EQ(NearestToRay(ray, {behind, side}), side) << "on the line, but 4 behind the origin";
    EXPECT_EQ(NearestToRay(ray, {side, close}), close);
    // The segment ends at x = 15: a centre on the line 10 beyond its end
    // loses to one 8 off it.
    WorldBlock* pastTheEnd = builder.Block(region, Vec3(5, 5, 1));
    WorldBlock* offTheSegment = builder.Block(region, Vec3(17, 13, 1));
    ASSERT_TRUE(pastTheEnd != nullptr && offTheSegment != nullptr);
    const WorldRay longRay(WorldVec3(region, Vec3(10015, 5, 1)), Vec3(-1, 0, 0));
    EXPECT_EQ(NearestToRay(longRay, {pastTheEnd, offTheSegment}), offTheSegment);
}


// A camera on a fixed target: the eye at (0, 1, 30) of the outside region,
// looking down -z.
class FixedWorldCamera : public WorldCamera
{
public:
    explicit FixedWorldCamera(const WorldVec3& target) : target(target)
    {
        Camera eye;
        eye.SetType(Camera::Perspective);
        eye.SetFOV(1.6f);
        eye.SetCoords(Coords::LookAt(Vec3(0, 1, 30), Vec3(0, 1, 0), Vec3(0, 1, 0)));
        SetRegionCamera(eye);
    }
    WorldVec3 GetTarget() const override { return target; }

protected:
    void UpdateFromInputImpl() override {}

private:
    WorldVec3 target;
};

// Two doorways of the outside region face away from the camera, beside the
// ray, each into a cave of its own; the ray meets nothing outside, so the
// ground point is looked for behind each doorway.
class GroundThroughPortalsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        world.Unload();
        DestroyAllObjects();
    }

    // A 4 x 4 doorway at x in the outside region, facing -z at z = 10, into
    // the cave, where its partner stands at (x, 0, 0).
    void Doorway(float x, Region* cave)
    {
        const std::vector<Triangle> away = {Triangle(Vec3(-2, 0, 0), Vec3(2, 4, 0), Vec3(2, 0, 0)),
                                            Triangle(Vec3(-2, 0, 0), Vec3(-2, 4, 0), Vec3(2, 4, 0))};
        Portal* front = outside->CreatePortal();
        Portal* back = cave->CreatePortal();
        front->SetTriangles(away);
        back->SetTriangles(away);
        front->SetCoords(Coords::FromOrigin(Vec3(x, 0, 10)));
        back->SetCoords(Coords::FromOrigin(Vec3(x, 0, 0)));
        front->SetConnectedRegionId(cave->GetId());
        front->SetConnectedPortalId(back->GetId());
        back->SetConnectedRegionId(outside->GetId());
        back->SetConnectedPortalId(front->GetId());
    }

    World world;
    WorldBuilder build{world};
    Region* outside = build.Loaded("outside", IntVec3(0, 0, 0));
    Region* nearCave = build.Loaded("near", IntVec3(0, -1000, 0));
    Region* farCave = build.Loaded("far", IntVec3(0, -2000, 0));
};

// Behind each doorway the ray starts 10 nearer; the nearer of the two hits is
// the point under the cursor, whichever doorway is looked through last.
TEST_F(GroundThroughPortalsTest, TheNearestHitBehindTheDoorwaysIsKept)
{
    Doorway(10, nearCave);
    Doorway(-10, farCave);
    ASSERT_NE(build.Block(nearCave, Vec3(0, 1, 15)), nullptr);
    ASSERT_NE(build.Block(farCave, Vec3(0, 1, 5)), nullptr);
    const FixedWorldCamera camera(WorldVec3(outside, Vec3(0, 1, 0)));
    const Viewport viewport(0, 0, 1024, 768);
    const WorldRay ray(WorldVec3(outside, Vec3(0, 1, 30)), Vec3(0, 0, -1));

    WorldIntersection direct;
    world.GetIntersection(ray, direct, PhysicsSurface::None, false);
    ASSERT_FALSE(direct.IsHit()) << "nothing outside on the ray";

    WorldIntersection ground;
    ASSERT_TRUE(PickGroundThroughPortals(ray, camera, viewport, ground));
    EXPECT_EQ(ground.point.GetRegion(), nearCave);
    EXPECT_NEAR(ground.distance, 4.0f, 1e-3f);

    const WorldRay beside(WorldVec3(outside, Vec3(0, 30, 30)), Vec3(0, 0, -1));
    EXPECT_FALSE(PickGroundThroughPortals(beside, camera, viewport, ground)) << "above both caves' blocks";
    EXPECT_FALSE(ground.IsHit());
}

} // namespace
} // namespace GAME
