#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Graphics/Resource.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Engine/World/World.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/GameRecordWriter.h"
#include "Support/TestSceneRenderer.h"
#include "Support/WaitUntil.h"
#include "Support/WorldBuilder.h"
#include "Writers/AnmWriter.h"
#include "Writers/MshWriter.h"

namespace GAME {

// An item that a level places: its identity is made on the spot.
class PlacedItem : public Item
{
    GAME_DECLARE_CLASS(PlacedItem)

public:
    using Item::RandomizeItem;
};

GAME_REGISTER_CLASS(PlacedItem, Item)

// A kind whose own check refuses everyone and whose strength getter names no
// need: only the quick test, on the record's values, can let it through.
class StrictItem : public Item
{
    GAME_DECLARE_CLASS(StrictItem)

public:
    bool AreRequirementsMet(const Character* /*character*/) const override { return false; }
    unsigned GetStrengthRequirement() const override { return 0; }
};

GAME_REGISTER_CLASS(StrictItem, Item)

// A kind that idles: its record names the animation.
class IdlingItem : public Item
{
    GAME_DECLARE_CLASS(IdlingItem)

public:
    void Load(const LoadTable& table) override
    {
        Item::Load(table);
        SetIdleAnimationName(table.GetValue("idleAnimation", ""));
    }
    using Item::GetIdleAnimation;
};

GAME_REGISTER_CLASS(IdlingItem, Item)

// A kind larger than a plain item, made in blocks of its own size.
class BallastItem : public Item
{
    GAME_DECLARE_CLASS(BallastItem)

public:
    char ballast[64] = {};
};

GAME_REGISTER_CLASS(BallastItem, Item)

namespace {

constexpr const char* kPlaced = "Records/Items/Placed.dbr";
constexpr const char* kPlain = "Records/Items/Plain.dbr";
constexpr const char* kPriced = "Records/Items/Priced.dbr";
constexpr const char* kNotAnItem = "Records/Items/Sound.dbr";
constexpr const char* kWater = "Records/Sounds/Splash.dbr";
constexpr const char* kLanding = "Records/Sounds/Clunk.dbr";
constexpr const char* kBallast = "Records/Items/Ballast.dbr";

class ItemTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        RecordingSoundPak::Played().clear();
        records.Record(kPlain, {Text("Class", "Item")});
        records.Record(kPriced, {Text("Class", "Item"),
                                 {"itemCost", std::vector<int32_t>{200, 7}},
                                 {"itemCostScalePercent", 12.5f},
                                 {"levelRequirement", 10},
                                 Text("itemClassification", "Rare"),
                                 Text("dropSoundWater", kWater),
                                 Text("dropSound3D", kLanding)});
        records.Record(kPlaced, {Text("Class", "PlacedItem"), Text("description", "tagPlaced"),
                                 Text("itemText", "tagPlacedText"), Text("itemClassification", "Quest")});
        records.Record(kNotAnItem, {Text("Class", "RecordingSoundPak")});
        records.Record(kWater, {Text("Class", "RecordingSoundPak")});
        records.Record(kLanding, {Text("Class", "RecordingSoundPak")});
        records.Record(kBallast, {Text("Class", "BallastItem")});
        ASSERT_TRUE(records.Mount());
    }

    static ItemReplicaInfo Named(const char* base, uint32_t id = 0)
    {
        ItemReplicaInfo info;
        info.objectId = id;
        info.baseName = base;
        info.prefixName = "Records/Items/Prefix.dbr";
        info.seed = 77;
        info.var1 = 2;
        return info;
    }

    static void Destroy(Object* object) { ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__); }

    GameRecordWriter records;
};

// A destroyed item's block makes the next item of its size made on the same thread, and that
// item is made afresh: nothing of the one before it shows. An item of another size does not
// take the block.
TEST_F(ItemTest, ADestroyedItemsBlockMakesTheNextItemOfItsSizeAfresh)
{
#if defined(TESTS_UNDER_ADDRESS_SANITIZER)
    GTEST_SKIP() << "under the address checker every block goes back to the heap";
#endif
    Item* first = Item::CreateItem(Named(kPriced));
    ASSERT_NE(first, nullptr);
    first->SetPickupOk(false);
    first->SuppressTextDirections(true);
    first->SetGender(Character_GenderFemale);
    first->SetAltPickUpLocation(WorldVec3(nullptr, Vec3(1, 2, 3)));
    const void* block = first;
    const std::size_t kept = ItemBlocks::KeptHere(sizeof(Item));
    Destroy(first);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(ItemBlocks::KeptHere(sizeof(Item)), kept + 1);

    Item* heavier = Item::CreateItem(Named(kBallast));
    ASSERT_NE(heavier, nullptr);
    EXPECT_NE(static_cast<const void*>(heavier), block);
    Item* second = Item::CreateItem(Named(kPlain));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<const void*>(second), block) << "the kept block is taken again";
    EXPECT_EQ(ItemBlocks::KeptHere(sizeof(Item)), kept);
    EXPECT_TRUE(second->IsPickupOk());
    EXPECT_FALSE(second->AreTextDirectionsSuppressed());
    EXPECT_EQ(second->GetGender(), Character_GenderNone);
    EXPECT_EQ(second->GetAltPickUpLocation().GetRegionPosition(), Vec3());
    EXPECT_EQ(second->GetItemCost(false), 0u);
    EXPECT_EQ(second->GetLevelRequirement(), 0u);
    EXPECT_EQ(second->GetItemClassification(), ItemClassificationCommon);
    EXPECT_STREQ(second->GetObjectName(), kPlain);
    ItemReplicaInfo info;
    second->GetItemReplicaInfo(info);
    EXPECT_EQ(info.objectId, second->GetObjectId());
    EXPECT_EQ(info.baseName, kPlain);
    Destroy(heavier);
    Destroy(second);
}

// What one thread keeps: at most kMaxKept blocks of a size, handed out again only for that
// size, and no more than kMaxSizes sizes; whatever is not kept goes back to the heap.
TEST(ItemBlocksTest, AThreadKeepsABoundedShareOfEachSize)
{
#if defined(TESTS_UNDER_ADDRESS_SANITIZER)
    GTEST_SKIP() << "under the address checker every block goes back to the heap";
#endif
    // A thread of its own starts with no blocks kept.
    std::thread([] {
        constexpr std::size_t kSize = 200;
        std::set<void*> given;
        for (std::size_t i = 0; i < ItemBlocks::kMaxKept + 3; ++i)
            given.insert(ItemBlocks::Take(kSize));
        for (void* block : given)
            ItemBlocks::Give(block, kSize);
        EXPECT_EQ(ItemBlocks::KeptHere(kSize), ItemBlocks::kMaxKept);
        EXPECT_EQ(ItemBlocks::KeptHere(kSize + 8), 0u);
        // (The heap may hand back one of the blocks it took back above: the kept list is what
        // tells.)
        void* other = ItemBlocks::Take(kSize + 8);
        EXPECT_EQ(ItemBlocks::KeptHere(kSize), ItemBlocks::kMaxKept) << "a block of another size taken from this list";
        ItemBlocks::Give(other, kSize + 8);
        std::vector<void*> taken;
        for (std::size_t i = 0; i < ItemBlocks::kMaxKept; ++i) {
            taken.push_back(ItemBlocks::Take(kSize));
            EXPECT_EQ(given.count(taken.back()), 1u) << i;
        }
        EXPECT_EQ(ItemBlocks::KeptHere(kSize), 0u);
        for (void* block : taken)
            ItemBlocks::Give(block, kSize);

        // Two sizes are in use; the lists take kMaxSizes - 2 more and no further one.
        for (std::size_t i = 0; i < ItemBlocks::kMaxSizes - 1; ++i) {
            const std::size_t size = 1000 + 16 * i;
            ItemBlocks::Give(ItemBlocks::Take(size), size);
            EXPECT_EQ(ItemBlocks::KeptHere(size), i < ItemBlocks::kMaxSizes - 2 ? 1u : 0u) << size;
        }
    }).join();
}

// The one factory: a record of another class gives nothing, the info is kept
// under the item's own id and record, and a taken id is not shared.
TEST_F(ItemTest, CreateItemKeepsTheIdentityUnderItsOwnIdAndRecord)
{
    ObjectManager* objects = ObjectManager::Get();
    EXPECT_EQ(Item::CreateItem(Named(kNotAnItem, 0x0000F001u)), nullptr);
    EXPECT_EQ(objects->GetObject(0x0000F001u), nullptr);
    EXPECT_EQ(Item::CreateItem(Named("Records/Items/Missing.dbr")), nullptr);

    Item* item = Item::CreateItem(Named(kPlain, 0x0000F002u));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsInitialized());
    EXPECT_EQ(item->GetObjectId(), 0x0000F002u);
    ItemReplicaInfo kept;
    item->GetItemReplicaInfo(kept);
    EXPECT_TRUE(kept.Matches(Named(kPlain)));
    EXPECT_EQ(kept.objectId, 0x0000F002u);

    // Another item's identity still leaves this one's id and record.
    item->SetItemReplicaInfo(Named(kPriced, 0x0000F0FFu));
    item->GetItemReplicaInfo(kept);
    EXPECT_EQ(kept.objectId, 0x0000F002u);
    EXPECT_EQ(kept.baseName, item->GetObjectName());
    EXPECT_EQ(kept.prefixName, "Records/Items/Prefix.dbr");

    // A damaged save naming the id again gets an item of its own.
    Item* second = Item::CreateItem(Named(kPlain, 0x0000F002u));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetObjectId(), 0x0000F002u);
    EXPECT_EQ(objects->GetObject(0x0000F002u), item);
    EXPECT_EQ(objects->GetObject(second->GetObjectId()), second);
    Destroy(second);
    Destroy(item);
}

TEST_F(ItemTest, CostRequirementsAndClassificationComeFromTheRecord)
{
    Item* priced = Item::CreateItem(Named(kPriced));
    Item* plain = Item::CreateItem(Named(kPlain));
    ASSERT_NE(priced, nullptr);
    ASSERT_NE(plain, nullptr);
    // 200 + 25 + 0.5 truncates to 225; the second array element is ignored.
    EXPECT_EQ(priced->GetItemCost(false), 225u);
    EXPECT_EQ(plain->GetItemCost(true), 0u);
    EXPECT_EQ(priced->GetLevelRequirement(), 10u);
    EXPECT_EQ(priced->GetItemClassification(), ItemClassificationRare);
    EXPECT_EQ(plain->GetItemClassification(), ItemClassificationCommon);
    EXPECT_TRUE(plain->IsOfInterest());
    EXPECT_FALSE(priced->AreRequirementsMet(nullptr));
    EXPECT_TRUE(plain->AreRequirementsMet(nullptr));
    float level = -1.0f;
    EXPECT_TRUE(plain->GetDesignerVariable("itemLevel", level));
    EXPECT_EQ(level, 0.0f);
    EXPECT_FALSE(plain->GetDesignerVariable("itemCost", level));
    Destroy(priced);
    Destroy(plain);
}

TEST(ItemRequirementTest, ReductionRoundsHalfUp)
{
    const struct
    {
        float have, need, reduction;
        bool met;
    } cases[] = {
        {0, 0, 0, true},   {7, 10, 25, false}, {8, 10, 25, true},  {9, 10, 0, false},
        {10, 10, 0, true}, {0, 1, 60, true},   {0, 1, 40, false}, {3, 10, 100, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Item::MeetsRequirements(c.have, c.need, c.reduction), c.met)
            << c.have << " of " << c.need << " less " << c.reduction << "%";
}

TEST_F(ItemTest, RequirementTextFollowsTheFourCases)
{
    RecordingLocalization texts({{"LevelRequirement", ""},
                                 {"MeetsRequirement", "sf"},
                                 {"MeetsRequirementWithReduction", "sfff"},
                                 {"FailsRequirementWithReduction", "sfff"},
                                 {"FailsRequirement", "sf"}});
    const struct
    {
        float have, need, reduction;
        const char16_t* text; // empty: no line
    } cases[] = {
        {5, 0, 25, u""},
        {10, 10, 25, u"MeetsRequirement(LevelRequirement,10.0)"},
        {8, 10, 25, u"MeetsRequirementWithReduction(LevelRequirement,8.0,10.0,25.0)"},
        {9, 10, 25, u"MeetsRequirementWithReduction(LevelRequirement,8.0,10.0,25.0)"},
        {7, 10, 25, u"FailsRequirementWithReduction(LevelRequirement,8.0,10.0,25.0)"},
        {7, 10, 0, u"FailsRequirement(LevelRequirement,10.0)"},
    };
    for (const auto& c : cases) {
        std::vector<GameTextLine> lines;
        Item::GenerateRequirementText(c.have, c.need, c.reduction, "LevelRequirement", lines);
        if (c.text[0] == u'\0') {
            EXPECT_TRUE(lines.empty()) << c.have;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.have;
        EXPECT_EQ(lines[0].text, c.text) << c.have;
        EXPECT_EQ(lines[0].textClass, GameTextClassItemRequirements);
    }
}

// The first landing plays the pak of its surface; later ones stay silent until
// the item is about to be thrown again.
TEST_F(ItemTest, LandingPlaysItsSurfaceSoundOncePerThrow)
{
    Item* item = Item::CreateItem(Named(kPriced));
    ASSERT_NE(item, nullptr);
    CollisionData water;
    water.surface = PhysicsSurface::Water;
    CollisionData ground;
    ground.surface = static_cast<PhysicsSurface>(1);

    item->CollisionCallback(water);
    item->CollisionCallback(ground);
    EXPECT_EQ(RecordingSoundPak::Played(), (std::vector<std::string>{kWater}));
    item->SetDropSoundToPlay();
    item->CollisionCallback(ground);
    EXPECT_EQ(RecordingSoundPak::Played(), (std::vector<std::string>{kWater, kLanding}));
    Destroy(item);
}

// Which drop sounds an item record makes is read once per record, so it follows the records
// mounted: a sound record that is added later is heard by the items made after the new mount,
// under its own name and as the water stand-in, and items made before keep what they had.
TEST_F(ItemTest, DropSoundsFollowTheRecordsMountedAgain)
{
    constexpr const char* kQuiet = "Records/Items/Quiet.dbr";
    constexpr const char* kLate = "Records/Sounds/Late.dbr";
    records.Record(kQuiet, {Text("Class", "Item"), Text("dropSound3D", kLate)});
    ASSERT_TRUE(records.Mount());
    CollisionData water;
    water.surface = PhysicsSurface::Water;
    CollisionData ground;
    ground.surface = static_cast<PhysicsSurface>(1);
    // A landing in water, then one on the ground: the sounds heard.
    const auto landings = [&](Item& item) {
        RecordingSoundPak::Played().clear();
        item.SetDropSoundToPlay();
        item.CollisionCallback(water);
        item.SetDropSoundToPlay();
        item.CollisionCallback(ground);
        return RecordingSoundPak::Played();
    };

    Item* first = Item::CreateItem(Named(kQuiet));
    Item* second = Item::CreateItem(Named(kQuiet));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(landings(*first).empty());
    EXPECT_TRUE(landings(*second).empty());

    records.Record(kLate, {Text("Class", "RecordingSoundPak")});
    records.Record(Item::kDefaultWaterDropSound, {Text("Class", "RecordingSoundPak")});
    ASSERT_TRUE(records.Mount());
    Item* later = Item::CreateItem(Named(kQuiet));
    Item* plain = Item::CreateItem(Named(kPlain));
    ASSERT_NE(later, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(landings(*later), (std::vector<std::string>{Item::kDefaultWaterDropSound, kLate}));
    EXPECT_EQ(landings(*plain), (std::vector<std::string>{Item::kDefaultWaterDropSound}));
    EXPECT_TRUE(landings(*first).empty());
    for (Item* item : {first, second, later, plain})
        Destroy(item);
}

TEST_F(ItemTest, SparkleCountdownIsPickedFromTheSharedGenerator)
{
    for (const unsigned seed : {1u, 5u, 12345u}) {
        ScopedRand15Seed seeded(seed);
        Item* item = Item::CreateItem(Named(kPriced));
        ASSERT_NE(item, nullptr);
        SeedRand15(seed);
        const int expected = 3000 + Rand15() % 2000;
        EXPECT_EQ(item->GetSparkleCountdown(), expected) << seed;
        EXPECT_GE(item->GetSparkleCountdown(), 3000);
        EXPECT_LT(item->GetSparkleCountdown(), 5000);
        Destroy(item);
    }
}

// Without a game engine the seed is 1; an item with an identity keeps it.
TEST_F(ItemTest, RandomizeGivesOnlyAnUninitialisedItemItsIdentity)
{
    auto* placed = ObjectManager::Get()->CreateObjectFromFile<PlacedItem>(kPlaced);
    ASSERT_NE(placed, nullptr);
    ItemReplicaInfo stale = Named(kPlain);
    placed->SetItemReplicaInfo(stale);
    placed->RandomizeItem();
    EXPECT_TRUE(placed->IsInitialized());
    ItemReplicaInfo info;
    placed->GetItemReplicaInfo(info);
    ItemReplicaInfo expected;
    expected.baseName = kPlaced;
    expected.seed = 1;
    EXPECT_TRUE(info.Matches(expected));
    EXPECT_EQ(info.objectId, placed->GetObjectId());

    auto* created = static_cast<PlacedItem*>(Item::CreateItem(Named(kPlaced)));
    ASSERT_NE(created, nullptr);
    created->RandomizeItem();
    created->GetItemReplicaInfo(info);
    EXPECT_TRUE(info.Matches(Named(kPlaced)));
    Destroy(created);
    Destroy(placed);
}

TEST_F(ItemTest, TextsAndMapMarkerFollowTheRecord)
{
    RecordingLocalization texts({{"tagPlaced", ""}, {"tagPlacedText", ""}, {"SimpleStringFormat", "s"}});
    Item* placed = Item::CreateItem(Named(kPlaced));
    Item* plain = Item::CreateItem(Named(kPlain));
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(placed->GetGameDescription(true, false), u"SimpleStringFormat(tagPlaced)");
    std::vector<GameTextLine> lines;
    placed->GetUIDisplayText(nullptr, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"SimpleStringFormat(tagPlaced)");
    EXPECT_FALSE(lines[0].flag);
    EXPECT_EQ(lines[1].textClass, GameTextClassItemDescription);
    EXPECT_EQ(lines[1].text, u"tagPlacedText");
    EXPECT_TRUE(lines[1].flag);
    lines.clear();
    plain->GetUIDisplayText(nullptr, lines);
    EXPECT_EQ(lines.size(), 1u);

    // Only quest items show on the map.
    EXPECT_TRUE(placed->IncludeInMinimap());
    EXPECT_FALSE(plain->IncludeInMinimap());
    std::vector<MinimapGameNugget> nuggets;
    plain->AppendDetailMapData(nuggets);
    EXPECT_TRUE(nuggets.empty());
    placed->AppendDetailMapData(nuggets);
    ASSERT_EQ(nuggets.size(), 1u);
    EXPECT_EQ(nuggets[0].kind, 8);
    Destroy(placed);
    Destroy(plain);
}

// The copy on another machine takes the identity but keeps its own id and record.
TEST_F(ItemTest, ReplicationHandsTheIdentityToTheCopy)
{
    ItemReplicaInfo sent = Named(kPriced);
    sent.prefixName.clear(); // names travel as string-table indexes
    sent.seed = 0x4321;
    Item* item = Item::CreateItem(sent);
    Item* copy = ObjectManager::Get()->CreateObjectFromFile<Item>(kPriced);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(copy, nullptr);
    NetPacket packet(static_cast<PACKET_TYPE>(5));
    NetPacketOutBuffer out(&packet);
    item->WriteReplicationData(out);
    const unsigned size = out.Done();
    NetPacketHeader header;
    NetPacketInBuffer in(&header, reinterpret_cast<const unsigned char*>(packet.GetOutBuffer()),
                         static_cast<int>(size));
    copy->ReadReplicationData(in);
    EXPECT_TRUE(in.IsValid());
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_FALSE(copy->IsInitialized());
    copy->ApplyReplicationData();
    EXPECT_TRUE(copy->IsInitialized());
    ItemReplicaInfo received;
    copy->GetItemReplicaInfo(received);
    EXPECT_TRUE(received.Matches(sent));
    EXPECT_EQ(received.objectId, copy->GetObjectId());
    Destroy(copy);
    Destroy(item);
}

// Level state carries the identity; a restored item applies it under its own id.
TEST_F(ItemTest, LevelStateRestoresTheIdentity)
{
    Item* item = Item::CreateItem(Named(kPriced));
    ASSERT_NE(item, nullptr);
    item->SetAltPickUpLocation(WorldVec3());
    BinaryWriter writer(4096);
    item->SaveState(writer);
    ItemReplicaInfo saved;
    item->GetItemReplicaInfo(saved);

    Item* copy = ObjectManager::Get()->CreateObjectFromFile<Item>(kPriced);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsInitialized());
    BinaryReader reader(writer.GetBytes());
    copy->RestoreState(reader);
    EXPECT_FALSE(reader.Failed());
    ItemReplicaInfo restored;
    copy->GetItemReplicaInfo(restored);
    EXPECT_TRUE(restored.Matches(saved));
    EXPECT_EQ(restored.objectId, copy->GetObjectId());
    EXPECT_TRUE(copy->IsInitialized());
    Destroy(copy);
    Destroy(item);
}

// The quick test compares the given values with the record's needs (not the
// kind's getters) and the level; short anywhere, the kind's own check decides.
TEST_F(ItemTest, AvailabilityTakesTheQuickTestOrTheKindsCheck)
{
    constexpr const char* kStrict = "Records/Items/Strict.dbr";
    constexpr const char* kStrictLevel = "Records/Items/StrictLevel.dbr";
    const GameRecordWriter::Field needs[] = {{"strengthRequirement", 10}, {"dexterityRequirement", 5},
                                             {"intelligenceRequirement", 3}};
    records.Record(kStrict, {Text("Class", "StrictItem"), needs[0], needs[1], needs[2]});
    records.Record(kStrictLevel, {Text("Class", "StrictItem"), needs[0], needs[1], needs[2], {"levelRequirement", 2}});
    ASSERT_TRUE(records.Mount());
    const struct
    {
        const char* record;
        unsigned strength, dexterity, intelligence;
        bool available;
    } cases[] = {
        {kStrict, 10, 5, 3, true},        {kStrict, 200, 200, 200, true},
        {kStrict, 9, 5, 3, false},        // the record's 10 counts, not the getter's 0
        {kStrict, 10, 4, 3, false},       {kStrict, 10, 5, 2, false},
        {kStrictLevel, 99, 99, 99, false}, // no character: level 0
        {kPriced, 0, 0, 0, false},         // level 10 unmet by the base's own check too
        {kPlain, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        Item* item = Item::CreateItem(Named(c.record));
        ASSERT_NE(item, nullptr) << c.record;
        EXPECT_EQ(item->IsItemAvailable(nullptr, c.strength, c.dexterity, c.intelligence), c.available)
            << c.record << " " << c.strength << "/" << c.dexterity << "/" << c.intelligence;
        Destroy(item);
    }
}

// With a game engine the seed is its next one (1 .. 0x7fff); an item that
// already has its identity draws nothing.
TEST_F(ItemTest, RandomizeDrawsTheSeedFromTheGameEngine)
{
    GameEngine rules;
    struct Publish
    {
        explicit Publish(GameEngine* rules) { gGameEngine = rules; }
        ~Publish() { gGameEngine = nullptr; }
    } published(&rules);
    for (const uint32_t pinned : {1u, 4242u, 987654321u}) {
        ScopedGameSeed seeded(pinned);
        const uint32_t start = rules.GetRandomGen().GetState();
        const unsigned expected = rules.GetRandomSeed();
        rules.GetRandomGen().SetState(start);

        auto* created = static_cast<PlacedItem*>(Item::CreateItem(Named(kPlaced)));
        auto* placed = ObjectManager::Get()->CreateObjectFromFile<PlacedItem>(kPlaced);
        ASSERT_NE(created, nullptr);
        ASSERT_NE(placed, nullptr);
        created->RandomizeItem();
        EXPECT_EQ(rules.GetRandomGen().GetState(), start) << "an item with an identity draws nothing";
        placed->RandomizeItem();
        ItemReplicaInfo info;
        placed->GetItemReplicaInfo(info);
        EXPECT_EQ(info.seed, expected) << pinned;
        EXPECT_GE(info.seed, 1u);
        EXPECT_LE(info.seed, 0x7fffu);
        EXPECT_TRUE(info.prefixName.empty());
        Destroy(created);
        Destroy(placed);
    }
}

// Items lying in a world of the test's own, on an engine with a device.
class ItemInWorldTest : public ItemTest
{
protected:
    static constexpr const char* kSparkle = "Records/Fx/Sparkle.dbr";
    static constexpr const char* kIdling = "Records/Items/Idling.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ItemTest::SetUp());
        previousWorld = World::GetCurrent();
        World::SetCurrent(&world);
        region = build.Loaded("here", IntVec3(0, 0, 0));
        ASSERT_NE(region, nullptr);
        AnmFile idle;
        idle.tracks.push_back(AnmTrack{"root", std::vector<AnmKey>(10)});
        WriteData("Items/Idle.anm", WriteAnm(idle));
        records.Record(GameEngine::kRecordPath, {Text("rareItemSparkle", kSparkle)});
        records.Record(kSparkle, {Text("Class", "EffectEntity")});
        records.Record(kIdling, {Text("Class", "IdlingItem"), Text("idleAnimation", "Items/Idle.anm")});
        ASSERT_TRUE(records.Mount());
    }
    void TearDown() override
    {
        world.Unload();
        DestroyAllObjects();
        World::SetCurrent(previousWorld);
        ItemTest::TearDown();
    }

    Item* Lay(const char* record, const Vec3& position)
    {
        Item* item = Item::CreateItem(Named(record));
        if (item != nullptr) {
            EXPECT_TRUE(world.AddEntity(item, WorldCoords::Translation(WorldVec3(region, position)), true));
        }
        return item;
    }

    std::vector<EffectEntity*> Effects() const
    {
        std::vector<Entity*> entities;
        world.GetEntities(entities, EntityListAll);
        std::vector<EffectEntity*> effects;
        for (Entity* entity : entities)
            if (auto* effect = DynamicCast<EffectEntity>(entity))
                effects.push_back(effect);
        return effects;
    }

    World* previousWorld = nullptr;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
};

// When the countdown falls below zero a rare item puts its classification's
// effect, emitting, somewhere in its mesh's box and picks the next countdown;
// a common one never sparkles.
TEST_F(ItemInWorldTest, ASparkleAppearsInsideTheItemsBoxWhenTheCountdownRunsOut)
{
    GameEngine rules;
    struct Publish
    {
        explicit Publish(GameEngine* rules) { gGameEngine = rules; }
        ~Publish() { gGameEngine = nullptr; }
    } published(&rules);
    ScopedRand15Seed seeded(9);
    Item* rare = Lay(kPriced, Vec3(20, 3, -10));
    Item* common = Lay(kPlain, Vec3(-20, 3, 10));
    ASSERT_NE(rare, nullptr);
    ASSERT_NE(common, nullptr);
    // As a frame drawing them would: their boxes stand where they lie.
    for (Item* item : {rare, common})
        item->GetMeshInstance()->SetObjectToRegionCoords(item->GetCoords().GetRegionCoords());

    const int countdown = rare->GetSparkleCountdown();
    const int commonCountdown = common->GetSparkleCountdown();
    rare->UpdateSelf(countdown);
    common->UpdateSelf(countdown + 1);
    EXPECT_TRUE(Effects().empty()) << "a countdown at zero has not run out";
    rare->UpdateSelf(1);
    const std::vector<EffectEntity*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_STREQ(effects[0]->GetObjectName(), kSparkle);
    EXPECT_TRUE(effects[0]->IsEmitting());
    EXPECT_TRUE(effects[0]->GetSelfRemove());
    EXPECT_EQ(effects[0]->GetRegion(), region);
    const OBBox& box = rare->GetMeshInstance()->GetRegionSpaceOBBox();
    const Vec3 offset = effects[0]->GetCoords().GetOrigin().GetRegionPosition() - box.placement.origin;
    EXPECT_LE(std::fabs(offset.x), box.halfExtents.x + 0.001f);
    EXPECT_LE(std::fabs(offset.y), box.halfExtents.y + 0.001f);
    EXPECT_LE(std::fabs(offset.z), box.halfExtents.z + 0.001f);
    EXPECT_GT(box.halfExtents.x, 0.0f);
    EXPECT_GE(rare->GetSparkleCountdown(), 3000);
    EXPECT_LT(rare->GetSparkleCountdown(), 5000);
    EXPECT_EQ(common->GetSparkleCountdown(), commonCountdown) << "common items do not count down";
}

// An item read into a bag makes no mesh instance; laid in the world afterwards it shows,
// answers its box and collides as an item whose instance was made when it was loaded.
TEST_F(ItemInWorldTest, AnItemFromABagShowsAndCollidesAsOneMadeWithItsMesh)
{
    MshMesh rock;
    rock.AddPositions({Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(0, 2, 0)});
    rock.indices = {0, 1, 2};
    MshFaceSet faces;
    faces.faceCount = 1;
    rock.faceSets = {faces};
    rock.materials = {MshMaterial{"Shaders/none.ssh", {}}};
    rock.hasBounds = true;
    rock.boundsMin = Vec3(-1, 0, -0.5f);
    rock.boundsMax = Vec3(1, 2, 0.5f);
    WriteData("Items/Rock.msh", WriteMsh(rock));
    constexpr const char* kRock = "Records/Items/Rock.dbr";
    records.Record(kRock, {Text("Class", "Item"), Text("mesh", "Items/Rock.msh"), {"scale", 1.5f},
                           {"unloadedBoundingBoxExtents", 0.75f}, {"shadowBias", 0.2f}});
    ASSERT_TRUE(records.Mount());

    Item* loaded = Item::CreateItem(Named(kRock));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetMeshInstance(), nullptr) << "made with the item, as every item's was";
    Item* bagged = Item::CreateItem(Named(kRock));
    ASSERT_NE(bagged, nullptr);
    const Vec3 here(3, 0, 4), there(-5, 0, 2);
    ASSERT_TRUE(world.AddEntity(loaded, WorldCoords::Translation(WorldVec3(region, here)), true));
    ASSERT_TRUE(world.AddEntity(bagged, WorldCoords::Translation(WorldVec3(region, there)), true));

    const auto expectNear = [](const Vec3& a, const Vec3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    };
    const auto expectSameBox = [&](const char* what) {
        SCOPED_TRACE(what);
        const ABBox& a = loaded->GetRegionBoundingBox(false);
        const ABBox& b = bagged->GetRegionBoundingBox(false);
        EXPECT_EQ(a.halfExtents, b.halfExtents);
        expectNear(a.centre - here, b.centre - there);
        EXPECT_GT(b.halfExtents.x, 0.0f);
        EXPECT_FLOAT_EQ(loaded->GetExtents(), bagged->GetExtents());
    };
    expectSameBox("the mesh not loaded yet");
    for (Item* item : {loaded, bagged}) {
        const GraphicsMeshInstance* instance = item->GetMeshInstance();
        ASSERT_NE(instance->GetMesh(), nullptr);
        EXPECT_EQ(instance->GetMesh()->GetFileName(), "Items/Rock.msh");
        EXPECT_EQ(instance->GetScale(), Vec3(1.5f, 1.5f, 1.5f));
        EXPECT_FLOAT_EQ(instance->GetShadowBias(), 0.2f);
        instance->GetMesh()->GetNumBones(); // loads the mesh now
        item->Update(10);
    }
    expectSameBox("the mesh loaded");

    OBBox loadedProxy, baggedProxy;
    ASSERT_TRUE(loaded->GetCollisionProxy(loadedProxy));
    ASSERT_TRUE(bagged->GetCollisionProxy(baggedProxy));
    EXPECT_EQ(loadedProxy.halfExtents, baggedProxy.halfExtents);
    expectNear(loadedProxy.placement.origin - here, baggedProxy.placement.origin - there);
    EXPECT_EQ(loaded->GetNumCollisionBoxes(), bagged->GetNumCollisionBoxes());

    for (Item* item : {loaded, bagged}) {
        EXPECT_EQ(item->GetVisibility(), VisibilityFull);
        TestSceneRenderer renderer;
        renderer.Admit(region);
        renderer.SetFlags(RenderFlagMeshes);
        item->AddToScene(renderer, nullptr);
        ASSERT_EQ(renderer.GetNumRenderables(), 1);
        EXPECT_EQ(renderer.GetElements()[0].renderable, item->GetMeshInstance());
    }
}

// A fall past the physics' top speed puts the item back onto the floor below.
TEST_F(ItemInWorldTest, AFastFallLandsOnTheFloorBelow)
{
    ASSERT_NE(build.Block(region, Vec3(0, -1, 0), Vec3(30, 1, 30)), nullptr); // top at y = 0
    Item* item = Lay(kPlain, Vec3(4, -0.5f, 6));
    ASSERT_NE(item, nullptr);
    item->HitMaxFallVelocityCallback();
    const Vec3 landed = item->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_FLOAT_EQ(landed.y, 0.0f);
    EXPECT_FLOAT_EQ(landed.x, 4.0f);
    EXPECT_FLOAT_EQ(landed.z, 6.0f);
}

// The idle animation: queued by the preload, played on the first update in
// the world only.
TEST_F(ItemInWorldTest, AnIdlingItemPreloadsAndPlaysItsAnimationInTheWorld)
{
    auto* carried = static_cast<IdlingItem*>(Item::CreateItem(Named(kIdling)));
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetIdleAnimation(), nullptr) << "loaded on first use";
    carried->PreLoad(0, true);
    const GraphicsAnim* animation = carried->GetIdleAnimation();
    ASSERT_NE(animation, nullptr);
    // The loader thread owns the queue: what the test can see is the data
    // arriving without anything else asking for it.
    EXPECT_TRUE(WaitUntil([&] { return animation->GetIsLoaded(false); }));
    // Out of the world it neither idles nor takes an identity of its own.
    carried->InitialUpdate();
    EXPECT_FALSE(carried->GetMeshInstance()->GetIsPlayingAnimation());

    auto* lying = static_cast<IdlingItem*>(Lay(kIdling, Vec3(1, 0, 1)));
    ASSERT_NE(lying, nullptr);
    lying->InitialUpdate();
    EXPECT_TRUE(lying->GetMeshInstance()->GetIsPlayingAnimation());
}

} // namespace
} // namespace GAME
