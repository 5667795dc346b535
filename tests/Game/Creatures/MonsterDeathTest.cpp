/*
 * Kills, destroys and restores monsters in a fight world and checks where their worn gear and gold
 * end up. The fixture writes records whose chances are all certain, so a spawned monster wears one
 * sword and one ring. KillInCombat() spawns a monster, notes its gear, deals a fatal hit and runs
 * frames until death has played out; ItemsInWorld() then finds what fell, by record name. Items
 * are compared by object id to tell the worn item itself from a new one of the same record.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/World.h"
#include "Game/Items/PlayStats.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

constexpr const char* kDeathSword = "Records/Items/DeathSword.dbr";
constexpr const char* kDeathRing = "Records/Items/DeathRing.dbr";
constexpr const char* kDeathGold = "Records/Items/Loot/DeathGoldPile.dbr";
constexpr const char* kDeathPurse = "Records/Items/Loot/DeathPurse.dbr";
constexpr const char* kDeathSatyr = "Records/Creatures/DeathSatyr.dbr";
constexpr const char* kDeathGhost = "Records/Creatures/DeathGhost.dbr";
constexpr const char* kDeathAlive = "Records/Sounds/DeathAlive.dbr";

// A satyr made from its record wearing a rolled sword and ring, with a gold
// generator that always drops 30 gold; a ghost like it whose gear dissolves.
class MonsterDeathTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp() returns from that function alone, so the macro is
        // needed to stop here as well.
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kDeathAlive, {Text("Class", "RecordingSoundPak")});
        for (const char* item : {kDeathSword, kDeathRing, kDeathGold})
            records.Record(item, {Text("Class", "Item")});
        // Equal minimum and maximum leave 30 as the one amount that can be rolled, and kDeathGold
        // is the one pile record it can use.
        records.Record(kDeathPurse, {{"goldValueMin", 30}, {"goldValueMax", 30},
                                     {"goldActors", std::vector<std::string>{kDeathGold}}});
        // Both monsters share every value but dropItems, which is true for the satyr alone. A
        // chance of 100 with a single candidate of weight 1 makes each slot's roll certain.
        for (const char* record : {kDeathSatyr, kDeathGhost})
            records.Record(record, {Text("Class", "Monster"),
                                    {"characterLife", 50.0f},
                                    {"unloadedBoundingBoxExtents", 0.5f},
                                    Text("goldGenerator", kDeathPurse), Text("aliveSound", kDeathAlive),
                                    {"goldGeneratorChance", 100.0f},
                                    {"dropItems", std::string(record) == kDeathSatyr},
                                    {"chanceToEquipRightHand", 100.0f},
                                    {"chanceToEquipRightHandItem1", 1},
                                    {"lootRightHandItem1", std::vector<std::string>{kDeathSword}},
                                    {"chanceToEquipFinger1", 100.0f},
                                    {"chanceToEquipFinger1Item1", 1},
                                    {"lootFinger1Item1", std::vector<std::string>{kDeathRing}}});
        Mount();
    }

    // The ids come in the order of the attached items. Callers rely on that order: the sword in
    // the right hand is first, the ring second.
    std::vector<uint32_t> Worn(const Character& character) const
    {
        std::vector<uint32_t> ids;
        for (const EquipManagerContainer& worn : character.GetAttachedItems())
            ids.push_back(worn.itemId);
        return ids;
    }

    // The items lying in the world, by record.
    std::vector<Item*> ItemsInWorld(const char* record) const
    {
        // The gold comes through the game engine, which drops it into the
        // engine's world; the gear falls into the monster's.
        std::vector<Entity*> entities;
        world.GetEntities(entities, EntityListAll);
        // The engine's world is added when it is a different one. Listing the same world twice
        // would return each item twice and break the checks for exactly one.
        if (gEngine != nullptr && gEngine->GetWorld() != nullptr && gEngine->GetWorld() != &world)
            gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        std::vector<Item*> items;
        for (Entity* entity : entities)
            if (Item* item = DynamicCast<Item>(entity); item != nullptr && std::string(item->GetObjectName()) == record)
                items.push_back(item);
        return items;
    }

    // Spawned with a combat controller, hit far past its life, and given
    // frames until it has died.
    Monster* KillInCombat(const char* record, std::vector<uint32_t>* gear = nullptr)
    {
        // ASSERT macros return nothing and so cannot be used in a function with a result. This one
        // records the failure and returns null, and callers assert on that.
        auto* monster = DynamicCast<Monster>(Spawn(record, Vec3(5, 0, 5)));
        EXPECT_NE(monster, nullptr);
        if (monster == nullptr)
            return nullptr;
        // The gear is noted before the hit, since a slain monster wears nothing and the ids could
        // not be had later.
        if (gear != nullptr)
            *gear = Worn(*monster);
        // The log of played sounds is shared by all sound paks, so it is emptied to count what
        // this one frame plays.
        RecordingSoundPak::Played().clear();
        StepFrames(1, 16);
        EXPECT_NE(std::count(RecordingSoundPak::Played().begin(), RecordingSoundPak::Played().end(),
                             std::string(kDeathAlive)),
                  0)
            << "the alive sound plays while the monster lives";
        // The records name no controller, so one is attached unless the spawned monster already
        // has a combat controller.
        if (DynamicCast<ControllerCombat>(monster->GetBaseController()) == nullptr) {
            EXPECT_NE(Attach(*monster, "ControllerAI"), nullptr);
        }
        // A hit of 1000 against a life of 50 kills whatever resistances the monster may have
        // gained from its ring or level.
        monster->SubtractLife(1000.0f, PlayStatsDamageType(), true);
        // Death takes some frames to finish. The limit of 200 frames, or 3200 ms, ends the wait
        // even if the dead state does not come, and the return value does not tell which happened.
        for (int frame = 0; frame < 200 && monster->GetLifeState() != Character_LifeStateDead; ++frame)
            StepFrames(1, 16);
        return monster;
    }
};

TEST_F(MonsterDeathTest, ASlainMonstersGearFallsAndItsGoldLiesBesideIt)
{
    ScopedGameSeed seed(11);
    std::vector<uint32_t> gear;
    Monster* slain = KillInCombat(kDeathSatyr, &gear);
    ASSERT_NE(slain, nullptr);
    ASSERT_EQ(gear.size(), 2u) << "a sword and a ring rolled";
    EXPECT_NE(slain->GetLifeState(), Character_LifeStateAlive);
    std::vector<Item*> swords = ItemsInWorld(kDeathSword);
    std::vector<Item*> rings = ItemsInWorld(kDeathRing);
    // The counts are asserted before the first elements are used, because indexing an empty vector
    // is undefined.
    ASSERT_EQ(swords.size(), 1u);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(swords[0]->GetObjectId(), gear[0]) << "the very item it wore";
    EXPECT_TRUE(Worn(*slain).empty()) << "nothing is worn any more";
    // Falling has two sides: the item may be picked up from the ground, and the monster's own
    // inventory has let go of it.
    for (Item* item : {swords[0], rings[0]}) {
        EXPECT_TRUE(item->IsPickupOk());
        EXPECT_FALSE(slain->HasItem(item->GetObjectId()));
    }
    const std::vector<Item*> piles = ItemsInWorld(kDeathGold);
    ASSERT_EQ(piles.size(), 1u) << "the gold generator's pile, made through the game engine";
    ItemReplicaInfo pile;
    piles[0]->GetItemReplicaInfo(pile);
    // For a gold pile var1 carries the amount, here the 30 that the purse record fixes.
    EXPECT_EQ(pile.var1, 30u);

    // Emptied again, so that the sounds from before the death do not count in the five frames that
    // follow.
    RecordingSoundPak::Played().clear();
    StepFrames(5, 16);
    EXPECT_EQ(std::count(RecordingSoundPak::Played().begin(), RecordingSoundPak::Played().end(),
                         std::string(kDeathAlive)),
              0)
        << "and stops with its death";
}

// A monster that leaves alive (its level unloads, the game ends) takes the gear it wears with it:
// nothing else holds that gear, and it would outlive everything.
TEST_F(MonsterDeathTest, AMonsterDestroyedAliveTakesTheGearItWearsWithIt)
{
    ScopedGameSeed seed(11);
    auto* satyr = DynamicCast<Monster>(Spawn(kDeathSatyr, Vec3(5, 0, 5)));
    ASSERT_NE(satyr, nullptr);
    const std::vector<uint32_t> gear = Worn(*satyr);
    ASSERT_EQ(gear.size(), 2u);
    // The monster is destroyed without losing life first, so this takes the path of an unloading
    // level and not that of a death with its drops.
    ObjectManager::Get()->DestroyObjectEx(satyr, __FILE__, __LINE__);
    // The frames give pending destruction time to finish. From here on the gear is looked up by
    // id, as the pointers may be gone.
    StepFrames(2, 16);
    for (uint32_t id : gear)
        EXPECT_EQ(ObjectManager::Get()->GetObject(id), nullptr) << id;
}

// Gear taken from the hand falls like the rest: it enters the simulation with its upward toss,
// rather than hanging in the air where the hand held it.
TEST_F(MonsterDeathTest, AWornWeaponFallsToTheGroundFromTheHand)
{
    ScopedGameSeed seed(11);
    Monster* slain = KillInCombat(kDeathSatyr);
    ASSERT_NE(slain, nullptr);
    const std::vector<Item*> swords = ItemsInWorld(kDeathSword);
    ASSERT_EQ(swords.size(), 1u);
    Item* sword = swords[0];
    EXPECT_TRUE(sword->IsSimulationEnabled()) << "the sword has a body in the simulation";
    // The heights are measured from the monster's origin, so the check holds wherever the ground
    // lies.
    const float feet = slain->GetCoords().GetOrigin().GetRegionPosition().y;
    // The peak starts from the present height because the sword may have begun to fall during the
    // frames that KillInCombat() ran.
    float highest = sword->GetCoords().GetOrigin().GetRegionPosition().y;
    // 120 frames of 16 ms are 1920 ms, which has to cover both the toss and the landing checked
    // below.
    for (int frame = 0; frame < 120; ++frame) {
        StepFrames(1, 16);
        highest = std::max(highest, sword->GetCoords().GetOrigin().GetRegionPosition().y);
    }
    EXPECT_GT(highest, feet + 1.05f) << "tossed up from the hand";
    EXPECT_LT(sword->GetCoords().GetOrigin().GetRegionPosition().y, feet + 0.5f) << "and fallen to the ground";
}

TEST_F(MonsterDeathTest, GearOfAMonsterThatDropsNothingFallsButCannotBeTaken)
{
    Monster* ghost = KillInCombat(kDeathGhost);
    ASSERT_NE(ghost, nullptr);
    for (const char* record : {kDeathSword, kDeathRing}) {
        const std::vector<Item*> fallen = ItemsInWorld(record);
        ASSERT_EQ(fallen.size(), 1u) << record;
        // Fallen gear is still in the world and found there; what dropItems set to false changes
        // is whether it can be picked up.
        EXPECT_FALSE(fallen[0]->IsPickupOk()) << record;
    }
}

TEST_F(MonsterDeathTest, ADeadMonsterRestoredFromItsLevelMakesNoGear)
{
    auto* satyr = DynamicCast<Monster>(Spawn(kDeathSatyr, Vec3(5, 0, 5)));
    ASSERT_NE(satyr, nullptr);
    // The state is set directly, so no death runs and no gear falls. The saved record simply says
    // dead.
    satyr->SetLifeState(Character_LifeStateDead);
    BinaryWriter writer(64u);
    satyr->SaveState(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    // The count is compared with this one and not with zero, so it does not matter what the first
    // satyr has put into the world.
    const std::size_t swordsBefore = ItemsInWorld(kDeathSword).size();

    // As the level restores it: made, marked restored, then loaded.
    Monster* restored = ObjectManager::Get()->CreateObjectFromFile<Monster>(kDeathSatyr, 0, false);
    ASSERT_NE(restored, nullptr);
    // The flag must be set before LoadObjectData(), because loading is where a monster would
    // otherwise roll its gear. That is why the object is created with loading held back.
    restored->SetRestored(true);
    ObjectManager::Get()->LoadObjectData(restored);
    EXPECT_TRUE(Worn(*restored).empty()) << "a restored monster does not roll in Load";
    // The reader works on the memory of bytes, which therefore has to stay alive until
    // RestoreState() returns.
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    restored->RestoreState(reader);
    EXPECT_TRUE(Worn(*restored).empty());
    EXPECT_EQ(ItemsInWorld(kDeathSword).size(), swordsBefore);
    // This monster was not placed in the world, so the test destroys it itself.
    ObjectManager::Get()->DestroyObjectEx(restored, __FILE__, __LINE__);
}

} // namespace
} // namespace GAME
