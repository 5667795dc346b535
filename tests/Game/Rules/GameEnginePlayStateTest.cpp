/*
 * Checks how the rules answer while play is paused, requested or torn down: when the game waits,
 * what becomes of requests for entities and items, and what unloading the world clears. Players
 * come from the object manager and are handed to a local GameEngine, while items go out through a
 * recording interface put in its place. Both are only borrowed by the engine, so the tests take
 * them back before they are destroyed.
 */
#include <gtest/gtest.h>

#include "Engine/World/Region.h"
#include "Engine/World/RegionId.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Support/EntityTestPeer.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingInboundInterface.h"

namespace GAME {

TEST(GameEnginePlayStateTest, TheGameWaitsWhileLoadingWithoutALivingPlayerOrWhileItTeleports)
{
    struct Case
    {
        bool loading;
        bool withPlayer;
        bool teleporting;
        Character_LifeState life;
        bool alive;
        bool waiting;
    };
    // Each of the first five rows has one reason to wait: loading, no player, teleporting, dying,
    // dead. The last has none, and the game runs. A missing player counts as not alive, whatever
    // the life column says.
    const Case cases[] = {{true, true, false, Character_LifeStateAlive, true, true},
                          {false, false, false, Character_LifeStateAlive, false, true},
                          {false, true, true, Character_LifeStateAlive, true, true},
                          {false, true, false, Character_LifeStateDying, false, true},
                          {false, true, false, Character_LifeStateDead, false, true},
                          {false, true, false, Character_LifeStateAlive, true, false}};
    for (const Case& c : cases) {
        GameEngine rules;
        auto* player = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
        ASSERT_NE(player, nullptr);
        // Set in every case because a new engine starts out loading, which alone would make the
        // game wait.
        rules.SetGameLoading(c.loading);
        player->SetTeleporting(c.teleporting);
        player->SetLifeState(c.life);
        rules.SetPlayer(c.withPlayer ? player : nullptr);
        EXPECT_EQ(rules.IsPlayerAlive(), c.alive) << c.withPlayer << c.life;
        EXPECT_EQ(rules.IsGameWaiting(), c.waiting) << c.loading << c.withPlayer << c.teleporting << c.life;
        // The engine must drop its pointer before the player it refers to is destroyed.
        rules.SetPlayer(nullptr);
        DestroyAllObjects();
    }
}

TEST(GameEnginePlayStateTest, EntityRequestsKeepTheirPlaceAndSkipAnEmptyRecord)
{
    // Declared before the engine because the stored request keeps pointing at it.
    Region region(nullptr, 0, "region", ABBox(Vec3(), Vec3(100, 100, 100)), IntVec3(), RegionId(), 0, 0);
    GameEngine rules;
    rules.CreateEntity(WorldCoords::Translation(WorldVec3(&region, Vec3(1, 2, 3))), "records\\item\\sword.dbr");
    // An empty record name adds no request, so the size below is 1 and not 2.
    rules.CreateEntity(WorldCoords::Translation(WorldVec3(&region, Vec3(4, 5, 6))), "");
    ASSERT_EQ(rules.GetEntityRequests().size(), 1u);
    EXPECT_EQ(rules.GetEntityRequests()[0].record, "records\\item\\sword.dbr");
    EXPECT_EQ(rules.GetEntityRequests()[0].coords.GetRegion(), &region);
    // The three coordinates differ, so 2 can only be the y of the first request; the skipped one
    // had 5.
    EXPECT_FLOAT_EQ(rules.GetEntityRequests()[0].coords.GetOrigin().GetRegionPosition().y, 2.0f);
}

TEST(GameEnginePlayStateTest, ItemsForACharacterGoToTheInterfaceWithoutTheirIdAndWithTheMessage)
{
    GameEngine rules;
    RecordingInboundInterface made;
    GameEngineTestPeer::SetNetworkInterface(rules, &made);
    ItemReplicaInfo item;
    item.objectId = 77;
    item.baseName = "records\\item\\sword.dbr";
    item.seed = 1000;
    const std::u16string message = u"found";
    // The message is passed by pointer, and null means there is none. The recorder keeps that
    // apart in hasMessage.
    rules.CreateItemForCharacter(5, WorldCoords(), item, nullptr);
    rules.CreateItemForCharacter(6, WorldCoords(), item, &message);
    ASSERT_EQ(made.createdItems.size(), 2u);
    EXPECT_EQ(made.createdItems[0].characterId, 5u);
    // The id is reset to 0 on the way out, while the record name and the seed pass through
    // unchanged.
    EXPECT_EQ(made.createdItems[0].item.objectId, 0u);
    EXPECT_EQ(made.createdItems[0].item.baseName, item.baseName);
    EXPECT_EQ(made.createdItems[0].item.seed, 1000u);
    EXPECT_FALSE(made.createdItems[0].hasMessage);
    EXPECT_TRUE(made.createdItems[1].hasMessage);
    EXPECT_EQ(made.createdItems[1].message, u"found");
    EXPECT_EQ(item.objectId, 77u) << "the caller's identity stays";
    // The recorder was declared after the engine and so is destroyed first. Without this the
    // engine would be left with a pointer to a dead object.
    GameEngineTestPeer::SetNetworkInterface(rules, nullptr);
}

TEST(GameEnginePlayStateTest, UnloadingTheWorldDisablesTheRulesAndForgetsTheCameraTarget)
{
    Region region(nullptr, 0, "region", ABBox(Vec3(), Vec3(100, 100, 100)), IntVec3(), RegionId(), 0, 0);
    GameEngine rules;
    // The target gives the camera a region, so the null found at the end is the work of
    // UnloadWorld.
    rules.GetCamera()->SetTarget(WorldVec3(&region, Vec3(1, 0, 1)));
    rules.EnableGameEngine();
    rules.UnloadWorld();
    EXPECT_FALSE(rules.IsGameEngineEnabled());
    EXPECT_EQ(rules.GetCamera()->GetRegion(), nullptr);
}

} // namespace GAME
