// The demo's chest, shrines and door as a player meets them, in the test's own process: a
// click on the chest opens it and its loot lies on the ground beside it; a hero that has
// walked up to the respawn shrine and is then killed by the satyr rises again at the shrine;
// clicks wake the healing shrine and open and shut the door; the pen's barred gate stays shut
// to a click and the hero says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/Audio/SoundManager.h"
#include "Game/Creatures/FixedItemDoorBase.h"
#include "Game/Creatures/FixedItems/FixedItemContainer.h"
#include "Game/Creatures/FixedItems/FixedItemDoorSwapping.h"
#include "Game/Creatures/FixedItems/FixedItemShrine.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/StrategicMovementRespawnShrine.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/WindowPointer.h"

namespace GAME {
namespace {

// A record name without regard to case or slash direction.
std::string ChestStepNormal(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The first entity of the world made from the record, as the class asked for.
template <typename T>
T* ChestStepFind(const char* record)
{
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities)
        if (auto* found = DynamicCast<T>(entity);
            found != nullptr && ChestStepNormal(found->GetObjectName()) == ChestStepNormal(record))
            return found;
    return nullptr;
}

// Distance on the ground between two entities of the same region; far when their regions differ.
float ChestStepDistance(const Entity& a, const Entity& b)
{
    if (a.GetCoords().GetRegion() != b.GetCoords().GetRegion())
        return 1.0e6f;
    Vec3 between = a.GetCoords().GetOrigin().GetRegionPosition() - b.GetCoords().GetOrigin().GetRegionPosition();
    between.y = 0.0f;
    return between.Length();
}

class PlayThroughChestTest : public InProcessPlayTest
{
protected:
    // The names of the items lying in the world within the distance of the entity.
    static std::vector<std::string> ItemsLyingNear(const Entity& near, float distance)
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        std::vector<std::string> names;
        for (Entity* entity : entities)
            if (const auto* item = DynamicCast<Item>(entity);
                item != nullptr && item->IsInWorld() && ChestStepDistance(*item, near) < distance)
                names.push_back(ChestStepNormal(item->GetObjectName()));
        std::sort(names.begin(), names.end());
        return names;
    }

    // Clicks on the ground, three units at a time, towards the place until the hero is within
    // the distance of it, or until `done` says so.
    void WalkUntilNear(Player& hero, const WorldVec3& place, float distance,
                       const std::function<bool()>& done = {})
    {
        const auto arrived = [&] {
            if (done)
                return done();
            Vec3 left = place.GetRegionPosition() - hero.GetCoords().GetOrigin().GetRegionPosition();
            left.y = 0.0f;
            return left.Length() < distance;
        };
        for (int step = 0; step < 20 && !arrived(); ++step) {
            const WorldVec3 from = hero.GetCoords().GetOrigin();
            Vec3 towards = place.GetRegionPosition() - from.GetRegionPosition();
            towards.y = 0.0f;
            WorldVec3 ground(from.GetRegion(),
                             from.GetRegionPosition() + towards.Unit() * std::min(3.0f, towards.Length()));
            ASSERT_TRUE(InWindow(OnScreen(ground)));
            Click(OnScreen(ground));
            Frames(30);
        }
    }
    void WalkUntilNear(Player& hero, const Entity& place, float distance, const std::function<bool()>& done = {})
    {
        WalkUntilNear(hero, place.GetCoords().GetOrigin(), distance, done);
    }

    // Where a point the height above an entity's foot shows.
    Vec2 AboveOnScreen(const Entity& entity, float height) const
    {
        WorldVec3 point = entity.GetCoords().GetOrigin();
        point.TranslateInRegion(Vec3(0.0f, height, 0.0f));
        return OnScreen(point);
    }

    // Towards the respawn shrine until it shows, then a click on it: the hero walks up and
    // touches it.
    void TouchRespawnShrine(Player& hero, StrategicMovementRespawnShrine& shrine)
    {
        ASSERT_NO_FATAL_FAILURE(
            WalkUntilNear(hero, shrine, 1.0e6f, [&] { return InWindow(AboveOnScreen(shrine, 1.2f)); }));
        ASSERT_TRUE(InWindow(AboveOnScreen(shrine, 1.2f)));
        Click(AboveOnScreen(shrine, 1.2f));
        for (int frame = 0; frame < 200 && !hero.IsCurrentRespawnPoint(shrine.GetUniqueID()); ++frame)
            Frame();
    }
};

// The chest stands closed by the slab with nothing beside it; a click on it walks the hero up
// and opens it, and its loot (three things from its tables: potions, rings, relic shards or
// charms; and a pile of gold) lies on the ground beside it. Open, it is no longer of interest,
// and a second click gives nothing more.
TEST_F(PlayThroughChestTest, AClickOpensTheChestAndItsLootLiesBesideIt)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    ScopedGameSeed gameRolls(41);
    Frames(5);
    FixedItemContainer* chest = ChestStepFind<FixedItemContainer>("Records/Demo/Chest.dbr");
    ASSERT_NE(chest, nullptr) << "the chest stands in the world";
    EXPECT_EQ(chest->GetFixedItemState(), FixedItemState_Closed);
    EXPECT_TRUE(chest->IsOfInterest());
    EXPECT_TRUE(ItemsLyingNear(*chest, 3.0f).empty());

    WorldVec3 lid = chest->GetCoords().GetOrigin();
    lid.TranslateInRegion(Vec3(0.0f, 0.6f, 0.0f));
    ASSERT_TRUE(InWindow(OnScreen(lid))) << "the chest shows from the spawn";
    Click(OnScreen(lid));
    const auto looted = [&] { return ItemsLyingNear(*chest, 3.0f).size() >= 4; };
    for (int frame = 0; frame < 200 && !looted(); ++frame)
        Frame();
    Frames(10);
    EXPECT_EQ(chest->GetFixedItemState(), FixedItemState_Open);
    EXPECT_FALSE(chest->IsOfInterest());
    EXPECT_LT(ChestStepDistance(*hero, *chest), 4.0f) << "the hero walked up to it";

    const std::vector<std::string> loot = ItemsLyingNear(*chest, 3.0f);
    const auto count = [&loot](const char* record) {
        return std::count(loot.begin(), loot.end(), ChestStepNormal(record));
    };
    const auto things = count("Records/Items/HealthPotion.dbr") + count("Records/Items/Ring.dbr") +
                        count("Records/Items/Relics/StormShard.dbr") + count("Records/Items/Relics/WolfCharm.dbr");
    EXPECT_EQ(things, 3) << "three things from its tables";
    EXPECT_EQ(count("Records/Items/Loot/GoldPile.dbr"), 1) << "and its gold";
    EXPECT_EQ(loot.size(), 4u);

    Click(OnScreen(lid));
    Frames(60);
    EXPECT_EQ(ItemsLyingNear(*chest, 3.0f).size(), loot.size()) << "an open chest gives nothing more";
}

// The hero walks up to the respawn shrine and touches it, which so becomes its place to rise;
// then it goes to the satyr and stands while the satyr strikes it down. It rises again at the shrine, alive,
// far from where it fell.
TEST_F(PlayThroughChestTest, AHeroKilledOnceRisesAtTheRespawnShrineItTouched)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    ScopedRand15Seed aiRolls(17);
    ScopedGameSeed gameRolls(17);
    Frames(5);
    auto* shrine = ChestStepFind<StrategicMovementRespawnShrine>("Records/Demo/RespawnShrine.dbr");
    ASSERT_NE(shrine, nullptr) << "the respawn shrine stands in the world";
    EXPECT_FALSE(hero->IsRespawnUIDKnown(shrine->GetUniqueID()));
    EXPECT_GT(ChestStepDistance(*hero, *shrine), 10.0f) << "the spawn lies away from the shrine";

    ASSERT_NO_FATAL_FAILURE(TouchRespawnShrine(*hero, *shrine));
    EXPECT_TRUE(hero->IsCurrentRespawnPoint(shrine->GetUniqueID())) << "touching it made it the hero's";
    EXPECT_EQ(shrine->GetState(), StrategicMovementState_Active);
    EXPECT_LT(ChestStepDistance(*hero, *shrine), 5.0f);

    // Then to the satyr's round, by the open ground west of the traders.
    Monster* satyr = ChestStepFind<Monster>("Records/Demo/Creatures/Satyr.dbr");
    ASSERT_NE(satyr, nullptr);
    const WorldVec3 heroAt = hero->GetCoords().GetOrigin();
    WorldVec3 west(heroAt.GetRegion(), Vec3(98.0f, 0.0f, 76.0f));
    ASSERT_NO_FATAL_FAILURE(WalkUntilNear(*hero, west, 2.0f));
    ASSERT_NO_FATAL_FAILURE(WalkUntilNear(*hero, satyr->GetCoords().GetOrigin(), 4.0f, [&] {
        return ChestStepDistance(*hero, *satyr) < 4.0f;
    }));
    // The hero stands and takes the satyr's blows until it falls.
    int frame = 0;
    for (; frame < 6000 && hero->IsAlive(); ++frame)
        Frame();
    ASSERT_FALSE(hero->IsAlive()) << "the satyr never struck the hero down: life " << hero->GetCurrentLife();
    const WorldVec3 fell = hero->GetCoords().GetOrigin();
    for (frame = 0; frame < 600 && !(hero->IsAlive() && !gGameEngine->IsGameWaiting()); ++frame)
        Frame();
    Frames(10);
    ASSERT_TRUE(hero->IsAlive()) << "the hero never rose";
    EXPECT_LT(ChestStepDistance(*hero, *shrine), 4.0f) << "it rose at the shrine";
    Vec3 fromFall = hero->GetCoords().GetOrigin().GetRegionPosition() - fell.GetRegionPosition();
    fromFall.y = 0.0f;
    EXPECT_GT(fromFall.Length(), 6.0f) << "away from where it fell";
}

// From the respawn shrine the hero goes on to the healing shrine and the door. A click on the shrine
// walks the hero up and wakes it: it turns active, then rests. A click on the shut door walks
// the hero up and opens it (its open look), and a second click shuts it again.
TEST_F(PlayThroughChestTest, AClickWakesTheHealingShrineAndOpensAndShutsTheDoor)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(5);
    auto* respawn = ChestStepFind<StrategicMovementRespawnShrine>("Records/Demo/RespawnShrine.dbr");
    auto* healing = ChestStepFind<FixedItemShrine>("Records/Demo/HealingShrine.dbr");
    auto* door = ChestStepFind<FixedItemDoorSwapping>("Records/Demo/Door.dbr");
    ASSERT_TRUE(respawn != nullptr && healing != nullptr && door != nullptr) << "they stand in the world";
    EXPECT_EQ(healing->GetFixedItemState(), FixedItemState_Idle);
    EXPECT_EQ(door->GetFixedItemState(), FixedItemState_DoorClosed);
    ASSERT_NO_FATAL_FAILURE(TouchRespawnShrine(*hero, *respawn));

    ASSERT_NO_FATAL_FAILURE(
        WalkUntilNear(*hero, *healing, 1.0e6f, [&] { return InWindow(AboveOnScreen(*healing, 0.8f)); }));
    ASSERT_TRUE(InWindow(AboveOnScreen(*healing, 0.8f))) << "the healing shrine shows";
    Click(AboveOnScreen(*healing, 0.8f));
    std::vector<FixedItem_State> seen;
    for (int frame = 0; frame < 200 && healing->GetFixedItemState() != FixedItemState_Dormant; ++frame) {
        if (seen.empty() || seen.back() != healing->GetFixedItemState())
            seen.push_back(healing->GetFixedItemState());
        Frame();
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), FixedItemState_Active), seen.end()) << "it woke";
    EXPECT_EQ(healing->GetFixedItemState(), FixedItemState_Dormant) << "and rests after its time";
    EXPECT_LT(ChestStepDistance(*hero, *healing), 5.0f) << "the hero walked up to it";

    ASSERT_NO_FATAL_FAILURE(WalkUntilNear(*hero, *door, 1.0e6f, [&] { return InWindow(AboveOnScreen(*door, 1.2f)); }));
    ASSERT_TRUE(InWindow(AboveOnScreen(*door, 1.2f))) << "the door shows";
    Click(AboveOnScreen(*door, 1.2f));
    for (int frame = 0; frame < 200 && door->GetFixedItemState() != FixedItemState_DoorOpen; ++frame)
        Frame();
    EXPECT_EQ(door->GetFixedItemState(), FixedItemState_DoorOpen);
    EXPECT_LT(ChestStepDistance(*hero, *door), 6.0f) << "the hero walked up to it";
    Frames(10);
    Click(AboveOnScreen(*door, 1.2f));
    for (int frame = 0; frame < 200 && door->GetFixedItemState() != FixedItemState_DoorClosed; ++frame)
        Frame();
    EXPECT_EQ(door->GetFixedItemState(), FixedItemState_DoorClosed) << "a second click shuts it";
}

// Before the keeper's errand the pen's gate is barred: a click on it walks the hero up, the gate
// stays shut and barred, and the hero's own remark on a locked thing is heard.
TEST_F(PlayThroughChestTest, TheBarredPenGateStaysShutToAClickAndTheHeroSaysItIsLocked)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(5);
    auto* gate = ChestStepFind<FixedItemDoorBase>("Records/Demo/Gate/PenGate.dbr");
    ASSERT_NE(gate, nullptr) << "the pen's gate stands in the world";
    ASSERT_TRUE(gate->IsLocked());
    const auto heard = [] {
        SoundManager* sounds = gEngine->GetSoundManager();
        auto* card = sounds != nullptr ? dynamic_cast<RecordingAudioBackend*>(sounds->GetBackend()) : nullptr;
        if (card == nullptr)
            return false;
        const std::vector<AudioCall> calls = card->GetCalls("SetSampleFile");
        return std::any_of(calls.begin(), calls.end(),
                           [](const AudioCall& call) { return call.text.find("HeroLocked.wav") != std::string::npos; });
    };
    ASSERT_FALSE(heard()) << "nothing locked was met yet";

    ASSERT_NO_FATAL_FAILURE(WalkUntilNear(*hero, *gate, 1.0e6f, [&] { return InWindow(AboveOnScreen(*gate, 1.0f)); }));
    ASSERT_TRUE(InWindow(AboveOnScreen(*gate, 1.0f))) << "the gate shows";
    Click(AboveOnScreen(*gate, 1.0f));
    bool said = false;
    for (int frame = 0; frame < 200 && !said; ++frame) {
        Frame();
        said = heard();
    }
    EXPECT_TRUE(said) << "the hero's locked remark was not heard";
    EXPECT_LT(ChestStepDistance(*hero, *gate), 6.0f) << "the hero walked up to it";
    EXPECT_EQ(gate->GetFixedItemState(), FixedItemState_DoorClosed);
    EXPECT_TRUE(gate->IsLocked());
}

} // namespace
} // namespace GAME
