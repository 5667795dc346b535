#include <cstdint>
#include <string>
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
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameText.h"
#include "Support/EngineFixture.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/GameRecordWriter.h"

namespace GAME {

// An item that a level places: its identity is made on the spot.
class PlacedItem : public Item
{
    GAME_DECLARE_CLASS(PlacedItem)

public:
    using Item::RandomizeItem;
};

GAME_REGISTER_CLASS(PlacedItem, Item)

namespace {

constexpr const char* kPlaced = "Records/Items/Placed.dbr";
constexpr const char* kPlain = "Records/Items/Plain.dbr";
constexpr const char* kPriced = "Records/Items/Priced.dbr";
constexpr const char* kNotAnItem = "Records/Items/Sound.dbr";
constexpr const char* kWater = "Records/Sounds/Splash.dbr";
constexpr const char* kLanding = "Records/Sounds/Clunk.dbr";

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

} // namespace
} // namespace GAME
