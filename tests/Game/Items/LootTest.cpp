/*
 * Checks how monsters turn the loot fields of their records into worn items, from the weighted
 * pick of a record up to the attached item. The fixture writes three monsters that differ only in
 * their left-hand weapon, and installs a game engine whose network role decides whether a
 * character rolls loot while it loads. Tests then roll from a seed, replay a finished roll, or
 * call the table functions directly with their own generator. WornBy flattens the result into Worn
 * values, so whole outfits compare in one step. The last test takes LootLoader alone and scripts
 * its draws.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Items/LootLoader.h"
#include "Game/Rules/GameStrings.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/LootDoubles.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {
namespace {

using Fields = std::vector<GameRecordWriter::Field>;

// Draws the integers it is given, in turn.
class ScriptedRandom : public RandomUniform
{
public:
    // The list must not be empty, since IGenerate takes the position modulo its size.
    explicit ScriptedRandom(std::vector<int> draws) : draws(std::move(draws)) {}
    // Returns the scripted value whatever the bounds are, and starts over after the last one. The
    // bounds are kept in asked, so a test can check both the range and the number of draws.
    int IGenerate(int low, int high) override
    {
        asked.push_back({low, high});
        return draws[next++ % draws.size()];
    }
    std::vector<std::pair<int, int>> asked;

private:
    std::vector<int> draws;
    std::size_t next = 0;
};

// One worn item as the tests compare it.
struct Worn
{
    // Equality covers all five fields. Two outfits therefore match only if items, prefixes, seeds
    // and object ids agree, and, being compared as vectors, their order too.
    EquipLocations location;
    std::string record;
    std::string prefix;
    uint32_t seed;
    uint32_t id;
    bool operator==(const Worn&) const = default;
};

// Lets a failed comparison print the item readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Worn& worn)
{
    return out << worn.location << " " << worn.record << " " << worn.prefix << " " << worn.seed << " #" << worn.id;
}

// Monsters whose records name their loot: a head from a loot table or a
// plain cap, a weapon in each hand and a ring; the torso never rolls.
class LootTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The doubles supply the TestLootTable and TypedWeapon classes that the records below
        // name, so this comes before any character is made from them.
        UseLootDoubles();
        for (const char* item : {"Helm", "Cap", "Chest", "Ring"})
            records.Record(std::string("Records/Items/") + item + ".dbr", {{"Class", std::string("Item")}});
        for (const auto& [name, type] : {std::pair{"Bow", 6}, {"Staff", 7}, {"Sword", 3}})
            records.Record(std::string("Records/Items/") + name + ".dbr",
                           {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", type}});
        // A roll is written as parts split by semicolons: the item, then the prefix, with the last
        // part left empty here.
        records.Record("Records/Loot/HelmTable.dbr",
                       {{"Class", std::string("TestLootTable")},
                        {"rolls", std::vector<std::string>{"Records/Items/Helm.dbr;Records/Affixes/Sturdy.dbr;"}}});
        Monster("Records/Test/Archer.dbr", "Bow");
        Monster("Records/Test/Mage.dbr", "Staff");
        Monster("Records/Test/Fighter.dbr", "Sword");
        // The fixture keeps ownership and the global only borrows the pointer. It is set before a
        // test makes a character, because loading a monster depends on the engine's network role.
        rules = std::make_unique<GameEngine>();
        gGameEngine = rules.get();
    }

    // Only the left hand varies. The right hand always offers a sword, so whether it ends up
    // filled shows the effect of the left-hand weapon. Head weights 3 and 1 add up to 4; by the
    // running sum checked in the last test, draws 0 to 3 take the table and 4 takes the cap.
    void Monster(const std::string& path, const std::string& leftHand)
    {
        const auto item = [](const std::string& name) {
            return std::vector<std::string>{"Records/Items/" + name + ".dbr"};
        };
        records.Record(path, Fields{{"Class", std::string("Monster")},
                                    {"chanceToEquipHead", 100.0f},
                                    {"chanceToEquipHeadItem1", 3},
                                    {"lootHeadItem1", std::vector<std::string>{"Records/Loot/HelmTable.dbr"}},
                                    {"chanceToEquipHeadItem2", 1},
                                    {"lootHeadItem2", item("Cap")},
                                    {"chanceToEquipTorso", 0.0f},
                                    {"chanceToEquipTorsoItem1", 1},
                                    {"lootTorsoItem1", item("Chest")},
                                    {"chanceToEquipLeftHand", 100.0f},
                                    {"chanceToEquipLeftHandItem1", 1},
                                    {"lootLeftHandItem1", item(leftHand)},
                                    {"chanceToEquipRightHand", 100.0f},
                                    {"chanceToEquipRightHandItem1", 1},
                                    {"lootRightHandItem1", item("Sword")},
                                    {"chanceToEquipFinger1", 100.0f},
                                    {"chanceToEquipFinger1Item1", 1},
                                    {"lootFinger1Item1", item("Ring")}});
    }

    // Reads the outfit in the order the items were attached, which the tests rely on. Paths are
    // normalized to lower case with backslashes, so expected values are written as
    // records\items\helm.dbr whatever the record's spelling.
    static std::vector<Worn> WornBy(const Character& character)
    {
        std::vector<Worn> worn;
        for (const EquipManagerContainer& c : character.GetAttachedItems()) {
            const Item* item = ObjectManager::Get()->GetObject<Item>(c.itemId);
            // An attached id that no longer resolves to an Item is left out rather than reported.
            if (item == nullptr)
                continue;
            ItemReplicaInfo info;
            item->GetItemReplicaInfo(info);
            worn.push_back({c.location, GetNormalizedPath(info.baseName), GetNormalizedPath(info.prefixName), info.seed,
                            c.itemId});
        }
        return worn;
    }

    static bool Has(const std::vector<Worn>& worn, EquipLocations location)
    {
        for (const Worn& w : worn)
            if (w.location == location)
                return true;
        return false;
    }
};

TEST_F(LootTest, TheRollIsPinnedBySeedAndReplaysWithTheSameIds)
{
    // The role is set before the character is made. Otherwise loading would already roll an
    // outfit, and the items compared below would not come from the seed alone.
    rules->SetAsNetworkClient();
    Character* archer = MakeCharacter("Records/Test/Archer.dbr");
    ASSERT_NE(archer, nullptr);
    EXPECT_TRUE(archer->GetAttachedItems().empty()) << "a client rolls no loot of its own";

    archer->LoadLootFromSeed(1, 9);
    // Taken as a copy, so the description remains usable for the replay after the rolled items are
    // destroyed.
    const Character::LootStruct loot = archer->GetLootStruct();
    EXPECT_EQ(loot.seed, 1);
    EXPECT_EQ(loot.level, 9);
    // The table receives two levels: the monster's own as the parent level, and the 9 passed with
    // the seed as the average level.
    EXPECT_EQ(TestLootTable::lastParentLevel, static_cast<int>(archer->GetCharLevel()));
    EXPECT_EQ(TestLootTable::lastAverageLevel, 9);
    const std::vector<Worn> rolled = WornBy(*archer);
    // Ids are the description's, by slot: head 0, left hand 3, finger 1 at 7.
    // Seeds are the 3rd, 10th and 13th draws of the generator: every slot
    // draws its chance, a slot that rolls then its pick and the seed, and the
    // right hand beside the bow draws nothing.
    const std::vector<Worn> pinned = {
        {EquipLocations_Head, "records\\items\\helm.dbr", "records\\affixes\\sturdy.dbr", 4413, loot.objectIds[0]},
        {EquipLocations_LeftHand, "records\\items\\bow.dbr", "", 9318, loot.objectIds[3]},
        {EquipLocations_Finger, "records\\items\\ring.dbr", "", 7083, loot.objectIds[7]},
    };
    // Counting by that rule: the head uses draws 1 to 3, four slots that stay empty use one each
    // (4 to 7), the left hand uses 8 to 10 and the ring 11 to 13. An extra or missing draw shifts
    // every later seed. The ids are not pinned but taken from the description.
    EXPECT_EQ(rolled, pinned);

    // Another machine replays the description: the same items under the same ids.
    for (const Worn& worn : rolled)
        ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject(worn.id), __FILE__, __LINE__);
    // The first outfit is destroyed beforehand so that its ids are free for the replayed items.
    // The engine is still a client, so this monster starts bare and everything it wears comes from
    // the struct.
    Character* replay = MakeCharacter("Records/Test/Archer.dbr");
    ASSERT_NE(replay, nullptr);
    replay->LoadLootFromStruct(loot);
    EXPECT_EQ(WornBy(*replay), rolled);
    // Replaying must also bring the hands into the bow state, not just attach the items, or the
    // monster would use the wrong animations.
    EXPECT_EQ(replay->GetAnimationSet(), replay->GetAnimationSet(EquipManager_HandStateBow));
}

TEST_F(LootTest, TheAuthorityRollsOnLoadAndABowOrStaffKeepsTheRightHandEmpty)
{
    // The engine is left in its default role here, so making the monster is enough to roll. The
    // test gives no seed and checks only what the chances of 100 and 0 guarantee: which slots are
    // filled, not which head item was picked.
    const struct
    {
        const char* record;
        bool rightHand;
    } cases[] = {{"Records/Test/Archer.dbr", false}, {"Records/Test/Mage.dbr", false},
                 {"Records/Test/Fighter.dbr", true}};
    for (const auto& c : cases) {
        Character* monster = MakeCharacter(c.record);
        ASSERT_NE(monster, nullptr);
        const std::vector<Worn> worn = WornBy(*monster);
        EXPECT_TRUE(Has(worn, EquipLocations_Head)) << c.record;
        EXPECT_TRUE(Has(worn, EquipLocations_LeftHand)) << c.record;
        EXPECT_EQ(Has(worn, EquipLocations_RightHand), c.rightHand) << c.record;
        EXPECT_FALSE(Has(worn, EquipLocations_UpperBody)) << c.record;
        // The ring comes last in the outfit, after the hands, which holds the slot order in place.
        EXPECT_EQ(worn.back().location, EquipLocations_Finger) << c.record;
        for (const Worn& w : worn)
            EXPECT_LE(w.seed, 10000u);
    }
    // A plain character never rolls.
    records.Record("Records/Test/Plain.dbr", {{"Class", std::string("Character")}, {"chanceToEquipHead", 100.0f}});
    Character* plain = MakeCharacter("Records/Test/Plain.dbr");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->GetAttachedItems().empty());
}

TEST_F(LootTest, AChanceOfNoneNeverRollsAndAFullOneAlwaysDoes)
{
    // As a client the fighter brings no loot of its own, so the items made here come from the
    // direct calls below.
    rules->SetAsNetworkClient();
    Character* fighter = MakeCharacter("Records/Test/Fighter.dbr");
    ASSERT_NE(fighter, nullptr);
    const LoadTable* table = ObjectManager::Get()->LoadTableFile("Records/Test/Fighter.dbr");
    ASSERT_NE(table, nullptr);
    int heads = 0;
    // Many seeds are tried because a wrong comparison at either end of the chance range would show
    // up only on rare draws.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        RandomUniform random;
        random.Seed(seed);
        unsigned id = 0;
        // The torso does name an item with weight 1, so only its chance of 0 prevents the roll.
        // The neck has no chance field in the record, and a missing field must act like 0.
        EXPECT_EQ(fighter->CreateItemFromLootTable(*table, "chanceToEquipTorso", LootLoader::Torso, id, random),
                  nullptr);
        EXPECT_EQ(fighter->CreateItemFromLootTable(*table, "chanceToEquipNeck", LootLoader::Neck, id, random),
                  nullptr);
        Item* head = fighter->CreateItemFromLootTable(*table, "chanceToEquipHead", LootLoader::Head, id, random);
        ASSERT_NE(head, nullptr) << seed;
        // The id is handed back through the reference parameter and must be that of the new item.
        // The assertion above leaves the test on null, so head can be used here.
        EXPECT_EQ(id, head->GetObjectId());
        ++heads;
    }
    EXPECT_EQ(heads, 200);
}

TEST_F(LootTest, LoaderCollectsWeightedRecordsOfTheDifficultyAndDrawsByRunningSum)
{
    // Each entry covers one rule: two names to choose from by difficulty, a weight of 0, a single
    // name for all difficulties, a weight without any names, and an entry beyond the sixth.
    records.Record("Records/Test/Table.dbr",
                   {{"chanceToEquipHeadItem1", 1},
                    {"lootHeadItem1", std::vector<std::string>{"Records/A.dbr", "Records/A2.dbr"}},
                    {"chanceToEquipHeadItem2", 0},
                    {"lootHeadItem2", std::vector<std::string>{"Records/Never.dbr"}},
                    {"chanceToEquipHeadItem3", 3},
                    {"lootHeadItem3", std::vector<std::string>{"Records/B.dbr"}},
                    {"chanceToEquipHeadItem4", 5},
                    {"chanceToEquipHeadItem7", 5},
                    {"lootHeadItem7", std::vector<std::string>{"Records/Seventh.dbr"}}});
    Mount();
    const LoadTable* found = ObjectManager::Get()->LoadTableFile("Records/Test/Table.dbr");
    ASSERT_NE(found, nullptr);
    const LoadTable& table = *found;

    LootLoader loader;
    // The third argument is the number of entries to read and the fourth the difficulty. Seven is
    // over the limit and yields nothing at all, not the first six.
    loader.Load(table, LootLoader::Head, 7, 0);
    EXPECT_TRUE(loader.GetCandidates().empty()) << "more than six entries collect nothing";
    // Difficulty 1 takes the second name of entry 1, A2, while entry 3 has just one name and still
    // gives B. The weight of entry 4 must not count, since it names no loot: the total is 1 + 3 =
    // 4, not 9.
    loader.Load(table, LootLoader::Head, 6, 1);
    ASSERT_EQ(loader.GetCandidates().size(), 2u);
    EXPECT_EQ(loader.GetCandidates()[0].record, "Records/A2.dbr");
    EXPECT_EQ(loader.GetCandidates()[1].record, "Records/B.dbr");

    // Total weight 4: draws 0 and 1 reach the first entry, 2 to 4 the second.
    const std::pair<int, const char*> draws[] = {
        {0, "Records/A2.dbr"}, {1, "Records/A2.dbr"}, {2, "Records/B.dbr"}, {4, "Records/B.dbr"}};
    // The first entry whose running sum (1, then 4) is at least the draw wins. Both bounds are
    // included, so there are five possible draws and the weights 1 and 3 get two and three of
    // them.
    for (const auto& [draw, record] : draws) {
        ScriptedRandom random({draw});
        std::string base, prefix, suffix;
        loader.GetLootName(base, prefix, suffix, random);
        EXPECT_EQ(random.asked, (std::vector<std::pair<int, int>>{{0, 4}}));
        EXPECT_EQ(base, record) << draw;
    }

    // With no candidates the output strings stay untouched and no number is drawn, so an empty
    // loader does not shift the sequence of a shared generator.
    LootLoader empty;
    ScriptedRandom random({0});
    std::string base = "kept", prefix, suffix;
    empty.GetLootName(base, prefix, suffix, random);
    EXPECT_EQ(base, "kept");
    EXPECT_TRUE(random.asked.empty());
}

} // namespace
} // namespace GAME
