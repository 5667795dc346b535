// The program on the demo data set, in process: the menus' stand-in starts
// the demo character in the campaign world on the first frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Levels/Level.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Game/Control/ControllerCharacter.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/Image.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Game/Rules/GameCamera.h"
#include "Main/Hud/InGameUI.h"
#include "Support/NullDevice.h"
#include "Main/Menus/MenuManager.h"
#include "Support/ProgramFixture.h"
#include "Support/FakeClock.h"

namespace GAME {
namespace {

// The program on a copy of the demo data set, as scripts/run starts it.
using DemoWorldTest = ProgramFixture;

// Whether a record name is the satyr's, without regard to case or slash direction.
bool SatyrRecordNamed(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name == "records/demo/creatures/satyr.dbr";
}

// The patrolling satyr, by its record: the world holds other monsters too.
Monster* DemoWorldTestSatyr()
{
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities)
        if (auto* monster = DynamicCast<Monster>(entity);
            monster != nullptr && SatyrRecordNamed(monster->GetObjectName()))
            return monster;
    return nullptr;
}

TEST_F(DemoWorldTest, TheFirstFrameStartsTheDemoCharacterAtTheSpawnAndBothRegionsLoad)
{
    ASSERT_NE(EnterWorld(), nullptr);
    MenuManager* menus = game->GetMenuManager();
    ASSERT_NE(menus, nullptr);
    EXPECT_TRUE(menus->HasQuickPlayStarted());
    EXPECT_FALSE(menus->HasQuickPlayFailed());
    Player* player = game->GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerName(), u"Demo");
    EXPECT_TRUE(player->IsInMainQuest());
    EXPECT_EQ(gGameEngine->GetMainPlayer(), player);
    // Playing: the interface replaced the menus, the rules run.
    EXPECT_NE(game->GetInGameUI(), nullptr);
    EXPECT_TRUE(gGameEngine->IsGameEngineEnabled());

    World* world = gEngine->GetWorld();
    ASSERT_EQ(world->GetNumRegions(), 2);
    Region* first = world->GetRegion(0);
    Region* second = world->GetRegion(1);
    EXPECT_TRUE(first->IsLevelLoaded()) << "the spawn's level loads in the first frame";

    // At the world's spawn point, on the floor there.
    WorldVec3 expected = world->GetPlayerSpawnPoint(0).GetOrigin();
    ASSERT_EQ(expected.GetRegion(), first);
    expected.PutOnFloor();
    EXPECT_TRUE(player->IsInWorld());
    EXPECT_EQ(player->GetRegion(), first);
    const Vec3 at = player->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_FLOAT_EQ(at.x, expected.GetRegionPosition().x);
    EXPECT_FLOAT_EQ(at.y, expected.GetRegionPosition().y);
    EXPECT_FLOAT_EQ(at.z, expected.GetRegionPosition().z);

    // The second region, in view from the spawn, loads in the background.
    for (int frame = 0; frame < 10; ++frame)
        game->RunPass();
    second->WaitForLoadingToFinish();
    game->RunPass();
    EXPECT_TRUE(second->IsLevelLoaded());
    EXPECT_TRUE(first->IsLevelLoaded());
    EXPECT_EQ(game->GetPlayer(), player);

    // The demo character was saved for the campaign world.
    std::vector<SaveEntry> entries;
    game->ListCharacters(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].characterName, "Demo");
    EXPECT_EQ(entries[0].mapPath, "Levels/World/World01.map");
    EXPECT_TRUE(entries[0].modName.empty());
}

// The satyr west of the spawn point comes alive with the default monster
// controller, which takes its round of three posts from the world's groups.
TEST_F(DemoWorldTest, TheSatyrComesWithItsControllerAndItsRound)
{
    FakeClock clock;
    ASSERT_NE(EnterWorld(&clock), nullptr);
    for (int frame = 0; frame < 6; ++frame) {
        clock.Advance(100);
        game->RunPass();
    }
    Monster* satyr = DemoWorldTestSatyr();
    ASSERT_NE(satyr, nullptr);
    EXPECT_TRUE(satyr->IsAlive());
    const ControllerMonster* controller = satyr->GetMonsterController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetPatrolPoints().size(), 3u);
    EXPECT_EQ(controller->GetRoamBehavior(), ControllerMonster::Roam);
    ASSERT_NE(controller->GetExecutingStateName(), nullptr);
    EXPECT_STREQ(controller->GetExecutingStateName(), "Idle") << "risen and waiting to set out";
}

// Whether a monster's record name ends with the given file name, without regard to case.
bool DemoWorldTestNamed(std::string name, const std::string& tail)
{
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// Every monster killed falls with the death of its animation records and, where
// its record says so, dissolves: the patrolling satyr and the chief in its pen alike.
TEST_F(DemoWorldTest, EveryKilledMonsterFallsAndDissolvesAsItsRecordsSay)
{
    FakeClock clock;
    ASSERT_NE(EnterWorld(&clock), nullptr);
    for (int frame = 0; frame < 6; ++frame) {
        clock.Advance(100);
        game->RunPass();
    }
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    std::vector<Monster*> killed;
    for (Entity* entity : entities)
        if (auto* monster = DynamicCast<Monster>(entity); monster != nullptr &&
            (DemoWorldTestNamed(monster->GetObjectName(), "creatures/satyr.dbr") ||
             DemoWorldTestNamed(monster->GetObjectName(), "creatures/satyrchief.dbr")))
            killed.push_back(monster);
    ASSERT_EQ(killed.size(), 2u) << "the satyr and its chief";
    std::vector<uint32_t> ids;
    for (Monster* monster : killed) {
        ids.push_back(monster->GetObjectId());
        monster->GetMonsterController()->KillMe();
    }
    // A second in: falling, and fading where the record says so; long after: lying, faded.
    for (const int frames : {10, 80}) {
        for (int frame = 0; frame < frames; ++frame) {
            clock.Advance(100);
            game->RunPass();
        }
        for (const uint32_t id : ids) {
            auto* monster = ObjectManager::Get()->GetObject<Monster>(id);
            ASSERT_NE(monster, nullptr);
            SCOPED_TRACE(std::string(monster->GetObjectName()) + " after " + std::to_string(frames) + " frames");
            EXPECT_FALSE(monster->IsAlive());
            const GraphicsAnim* playing = monster->GetCurrentAnimation();
            ASSERT_NE(playing, nullptr);
            EXPECT_TRUE(DemoWorldTestNamed(playing->GetFileName(), "demo/satyrdie.anm")) << playing->GetFileName();
            EXPECT_EQ(monster->GetActionState(), Character_ActionStateDying);
            ASSERT_EQ(monster->GetDeleteBehavior(), "Dissolve") << "the demo's satyrs fade when dead";
            const GraphicsMeshInstance* mesh = monster->GetMeshInstance();
            ASSERT_NE(mesh, nullptr);
            if (frames == 10)
                EXPECT_TRUE(mesh->GetIsDissolving());
            else
                EXPECT_TRUE(mesh->GetIsDissolved());
        }
    }
}

// The demo hero comes into the world alive, with the life and attributes its
// record gives, and stays alive while nothing hurts it.
TEST_F(DemoWorldTest, TheHeroArrivesAliveWithTheLifeOfItsRecord)
{
    FakeClock clock;
    ASSERT_NE(EnterWorld(&clock), nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        clock.Advance(100);
        game->RunPass();
    }
    Player* player = game->GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsAlive());
    EXPECT_FLOAT_EQ(player->GetCurrentLife(), 300.0f);
    const auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId());
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->GetExecutingStateName(), nullptr);
    EXPECT_STRNE(controller->GetExecutingStateName(), "Dying");
}

// A click on the sword lying near the spawn: the hero stoops for it, and at
// the moment of its pick-up animation that the hand closes the sword leaves
// the world for the hero's keeping; the hero then stands idle again.
TEST_F(DemoWorldTest, AClickOnTheSwordHasTheHeroPickItUp)
{
    FakeClock clock;
    EnterWorld(&clock);
    Player* player = game->GetPlayer();
    ASSERT_NE(player, nullptr);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId());
    ASSERT_NE(controller, nullptr);
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    // The one item lying in the demo's world.
    Item* sword = nullptr;
    for (Entity* entity : entities)
        if (auto* item = DynamicCast<Item>(entity); item != nullptr)
            sword = item;
    ASSERT_NE(sword, nullptr);
    const std::string record = sword->GetObjectName();

    unsigned target = sword->GetObjectId();
    controller->HandleActionFromMouse(true, false, false, false, sword->GetCoords().GetOrigin(), target);
    // Within reach it is picked up at once, else the hero first walks to it.
    const std::string first = controller->GetExecutingStateName();
    EXPECT_TRUE(first == "PickupItem" || first == "MoveToItem") << first;
    for (int frame = 0; frame < 20; ++frame) {
        clock.Advance(100);
        game->RunPass();
    }
    EXPECT_FALSE(sword->IsInWorld());
    EXPECT_TRUE(player->HasItem(record)) << record;
    EXPECT_STREQ(controller->GetExecutingStateName(), "Idle");
}

// A hero whom another machine drives (a server's remote player, a client's
// other players) gets the stub controller: it carries the hero's equipment
// and takes the actions sent for it, and decides nothing itself.
TEST_F(DemoWorldTest, AHeroDrivenFromAnotherMachineGetsTheStubController)
{
    EnterWorld();
    ASSERT_NE(game->GetPlayer(), nullptr);
    ObjectManager* objects = ObjectManager::Get();
    Player* remote = objects->CreateObjectFromFile<Player>("Records/ZIrad/Creatures/PC/MalePC01.dbr", 0, false);
    ASSERT_NE(remote, nullptr);
    remote->SetIsControllingCharacter(false);
    const auto* controller = objects->GetObject<ControllerCharacter>(remote->GetControllerId());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetParentId(), remote->GetObjectId());
    EXPECT_EQ(DynamicCast<ControllerPlayer>(controller), nullptr);

    // The local hero keeps the controller that answers the player's clicks.
    EXPECT_NE(objects->GetObject<ControllerPlayer>(game->GetPlayer()->GetControllerId()), nullptr);
    objects->DestroyObjectEx(remote, __FILE__, __LINE__);
}

TEST_F(DemoWorldTest, LeavingReturnsToTheMenusAndASecondStartTakesTheSavedCharacter)
{
    EnterWorld();
    Player* player = game->GetPlayer();
    ASSERT_NE(player, nullptr);
    game->RequestExitToMainMenu("");
    game->RunPass();
    EXPECT_EQ(game->GetPlayer(), nullptr);
    EXPECT_EQ(gGameEngine->GetMainPlayer(), nullptr);
    EXPECT_EQ(game->GetInGameUI(), nullptr);
    EXPECT_EQ(gEngine->GetWorld()->GetNumRegions(), 0);
    // The session was backed up on the way out.
    EXPECT_TRUE(std::filesystem::exists(UserPath("SaveData/Main/_Demo/Backup/Player.chr")));

    // The stand-in starts once; the loading screen's calls start the saved
    // character again.
    std::vector<SaveEntry> entries;
    game->ListCharacters(entries);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(game->StartGame(entries[0], true));
    game->RemoveMenuWidget();
    game->EnterPlayingMode(true);
    ASSERT_NE(game->GetPlayer(), nullptr);
    EXPECT_TRUE(game->GetPlayer()->IsInWorld());
    game->RunPass();
}

// The render targets are among the largest objects a start makes: they are made
// for the size and quality the options ask, and not thrown away and made again
// before the first frame (by a device reset or a second pass over the options).
TEST_F(DemoWorldTest, AStartToTheFirstFrameMakesEachRenderTargetOnce)
{
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    control->ClearCalls();
    EnterWorld();
    ASSERT_NE(game->GetPlayer(), nullptr);
    ASSERT_TRUE(game->GetPlayer()->IsInWorld());

    EXPECT_TRUE(control->GetCalls("ResetDevice").empty());
    EXPECT_TRUE(control->GetCalls("DestroySurface").empty()) << "no surface is made twice";
    // The blend and see-through targets are the screen's size: one of each.
    const GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();
    int screenSized = 0;
    for (const NullDeviceCall& call : control->GetCalls("CreateTextureSurface"))
        if (call.values[0] == canvas.GetWidth() && call.values[1] == canvas.GetHeight())
            ++screenSized;
    EXPECT_EQ(screenSized, 2);
}

TEST_F(DemoWorldTest, TheInGameViewDrawsTheWorldThenFlushesTheDebugShapes)
{
    EnterWorld();
    for (int frame = 0; frame < 2; ++frame)
        game->RunPass();
    InGameUI* view = game->GetInGameUI();
    ASSERT_NE(view, nullptr);
    GameCamera* camera = gGameEngine->GetCamera();
    ASSERT_NE(camera, nullptr);
    Region* region = camera->GetRegion();
    ASSERT_NE(region, nullptr);
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();

    DebugRenderManager::Get()->RenderBox(region, ABBox(Vec3(40, 1, 0), Vec3(1, 1, 1)), Color(1, 0, 0, 1));
    control->ClearCalls();
    view->Render(canvas);
    EXPECT_FALSE(control->GetCalls("DrawIndexedPrimitives").empty()) << "the crates in view are drawn";
    EXPECT_FALSE(control->GetCalls("Clear").empty());
    EXPECT_EQ(0u, DebugRenderManager::Get()->GetQueuedCount()) << "flushed after the world";
    // The wall fading follows the camera's target, at the eye's distance.
    const GraphicsTransparencyManager& fading = view->GetTransparencyManager();
    EXPECT_EQ(fading.GetTargetPosition().GetRegion(), camera->GetTarget().GetRegion());
    EXPECT_EQ(fading.GetTargetPosition().GetRegionPosition(), camera->GetTarget().GetRegionPosition());
    const Vec3 eye = camera->GetRegionCamera().GetCoords().origin;
    EXPECT_FLOAT_EQ(fading.GetTransparencyHeight(), (camera->GetTarget().GetRegionPosition() - eye).Length());

    // A screenshot draws the world into an image of its own size, leaving
    // the debug shapes for the frame.
    DebugRenderManager::Get()->RenderBox(region, ABBox(Vec3(40, 1, 0), Vec3(1, 1, 1)), Color(1, 0, 0, 1));
    control->ClearCalls();
    Image shot;
    view->RenderScreenShot(200, 150, shot);
    EXPECT_EQ(shot.GetWidth(), 200u);
    EXPECT_EQ(shot.GetHeight(), 150u);
    EXPECT_FALSE(control->GetCalls("DrawIndexedPrimitives").empty());
    EXPECT_EQ(1u, DebugRenderManager::Get()->GetQueuedCount());
    DebugRenderManager::Get()->ClearQueue();

    // Without a region the camera sees nothing: nothing is drawn, the queue
    // waits.
    const WorldVec3 target = camera->GetTarget();
    camera->SetTarget(WorldVec3());
    DebugRenderManager::Get()->RenderBox(region, ABBox(Vec3(40, 1, 0), Vec3(1, 1, 1)), Color(1, 0, 0, 1));
    control->ClearCalls();
    view->Render(canvas);
    EXPECT_TRUE(control->GetCalls("DrawIndexedPrimitives").empty());
    EXPECT_EQ(1u, DebugRenderManager::Get()->GetQueuedCount());
    DebugRenderManager::Get()->ClearQueue();
    camera->SetTarget(target);
}

// The demo's levels come without path meshes; each gets one from its ground
// as it loads. A click on open ground five units west of the spawn then walks
// the hero there, frame by frame, and it stands idle where it was sent.
TEST_F(DemoWorldTest, AClickOnTheGroundWalksTheHeroThere)
{
    FakeClock clock;
    EnterWorld(&clock);
    Player* player = game->GetPlayer();
    ASSERT_NE(player, nullptr);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId());
    ASSERT_NE(controller, nullptr);
    Level* level = gEngine->GetWorld()->GetRegion(0)->GetLevel(false);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(PathFinder::Get()->HasMesh(&level->GetPathMesh())) << "the spawn's level has a path mesh";

    const WorldVec3 start = player->GetCoords().GetOrigin();
    WorldVec3 goal(start.GetRegion(), start.GetRegionPosition() + Vec3(-5.0f, 0.0f, 0.0f));
    ASSERT_TRUE(goal.PutOnFloor());
    std::unique_ptr<Path> path(PathFinder::Get()->FindPath(player->GetSize(), start, goal, Vec3(1, 0, 0), 0.0f, 0.0f,
                                                           0.0f, 1.0f, 1000));
    ASSERT_NE(path, nullptr) << "a path across the open ground";
    EXPECT_NEAR(path->GetLength(), 5.0f, 0.5f);
    EXPECT_TRUE(player->CanMoveTo(goal, 0.5f));

    unsigned target = 0;
    ASSERT_TRUE(controller->HandleActionFromMouse(true, false, false, false, goal, target));
    EXPECT_STREQ(controller->GetExecutingStateName(), "MoveTo");
    float furthest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        clock.Advance(100);
        game->RunPass();
        furthest = std::max(furthest, (player->GetCoords().GetOrigin() - start).Length());
    }
    const WorldVec3 end = player->GetCoords().GetOrigin();
    EXPECT_GT(furthest, 4.0f) << "it walked";
    EXPECT_LT((end - goal).Length(), 1.0f) << "and stands where it was sent";
    const std::string state = controller->GetExecutingStateName();
    EXPECT_TRUE(state == "Idle" || state == "LongIdle") << state;
}

// Out of the hero's view the satyr still lives: it rises, and a few seconds
// later sets out for the posts of its round, frame by frame of the program.
// It carries a sword, so it walks by its one-handed animations.
TEST_F(DemoWorldTest, TheSatyrSetsOutOnItsRoundWhileTheHeroStands)
{
    FakeClock clock;
    EnterWorld(&clock);
    Monster* satyr = DemoWorldTestSatyr();
    ASSERT_NE(satyr, nullptr);
    const WorldVec3 start = satyr->GetCoords().GetOrigin();
    std::vector<std::string> states;
    float furthest = 0.0f;
    // Twenty seconds at ten frames a second: long enough for the longest wait before a round.
    for (int frame = 0; frame < 200; ++frame) {
        clock.Advance(100);
        game->RunPass();
        const ControllerMonster* controller = satyr->GetMonsterController();
        const char* state = controller != nullptr ? controller->GetExecutingStateName() : nullptr;
        if (state != nullptr && (states.empty() || states.back() != state))
            states.emplace_back(state);
        furthest = std::max(furthest, (satyr->GetCoords().GetOrigin() - start).Length());
    }
    // It rises, waits, then sets out.
    const auto idle = std::find(states.begin(), states.end(), "Idle");
    ASSERT_NE(idle, states.end()) << "the satyr never stood idle";
    EXPECT_NE(std::find(idle, states.end(), "Patrol"), states.end()) << "nor set out on its round after";
    EXPECT_GT(furthest, 3.0f) << "it walked towards a post";
}

// A hero who walks up to the satyr's round is seen as a foe: the satyr turns
// from its round, comes for the hero with its default attack and stands to
// fight it.
TEST_F(DemoWorldTest, TheSatyrComesForTheHeroWhoWalksNear)
{
    FakeClock clock;
    EnterWorld(&clock);
    Player* player = game->GetPlayer();
    ASSERT_NE(player, nullptr);
    auto* hero = ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId());
    ASSERT_NE(hero, nullptr);
    Monster* satyr = DemoWorldTestSatyr();
    ASSERT_NE(satyr, nullptr);
    // The hero walks to a spot between the satyr's posts, within its sight.
    const WorldVec3 start = player->GetCoords().GetOrigin();
    WorldVec3 goal(start.GetRegion(), start.GetRegionPosition() + Vec3(-12.0f, 0.0f, -6.0f));
    ASSERT_TRUE(goal.PutOnFloor());
    unsigned target = 0;
    ASSERT_TRUE(hero->HandleActionFromMouse(true, false, false, false, goal, target));
    std::vector<std::string> states;
    float nearest = 1000.0f;
    for (int frame = 0; frame < 150; ++frame) {
        clock.Advance(100);
        game->RunPass();
        const ControllerMonster* controller = satyr->GetMonsterController();
        const char* state = controller != nullptr ? controller->GetExecutingStateName() : nullptr;
        if (state != nullptr && (states.empty() || states.back() != state))
            states.emplace_back(state);
        nearest = std::min(nearest, (satyr->GetCoords().GetOrigin() - player->GetCoords().GetOrigin()).Length());
    }
    std::string seen;
    for (const std::string& state : states)
        seen += state + " ";
    EXPECT_NE(std::find(states.begin(), states.end(), "Pursue"), states.end()) << seen;
    EXPECT_NE(std::find(states.begin(), states.end(), "Attack"), states.end()) << seen;
    EXPECT_LT(nearest, 2.5f) << "it came up to the hero: " << seen;
}

} // namespace
} // namespace GAME
