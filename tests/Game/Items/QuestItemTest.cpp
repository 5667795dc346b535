/*
 * Checks the two things a QuestItem adds to an item: a trail effect created from its record and a
 * closing line in its display text. The fixture writes both records, mounts them and makes its own
 * world current before any item is created. Each test then builds the ring from an ItemReplicaInfo
 * that names just the base record.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Game/Items/QuestItem.h"
#include "Game/Rules/GameText.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"

namespace GAME {

namespace {

constexpr const char* kQuestRing = "Records/Items/QuestRing.dbr";
constexpr const char* kQuestTrail = "Records/Fx/QuestTrail.dbr";

class QuestItemTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function alone; the wrapper
        // stops this one too.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        records.Record(kQuestRing, {Text("Class", "QuestItem"),
                                    Text("description", "tagRing"),
                                    Text("trailEffect", kQuestTrail)});
        records.Record(kQuestTrail, {Text("Class", "EffectEntity")});
        ASSERT_TRUE(records.Mount());
        // The current world is global, so the old one is kept here and put back in TearDown.
        previousWorld = World::GetCurrent();
        World::SetCurrent(&world);
        region = build.Loaded("here", IntVec3(0, 0, 0));
        ASSERT_NE(region, nullptr);
    }
    void TearDown() override
    {
        // The world is unloaded and the objects destroyed while this world is still current; only
        // then is the old one restored and the engine taken down.
        world.Unload();
        DestroyAllObjects();
        World::SetCurrent(previousWorld);
        InitializedEngineFixture::TearDown();
    }

    GameRecordWriter records;
    World* previousWorld = nullptr;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
};

} // namespace

// The record's trail is made with the item, attached and silent; an item
// that is carried (not simulated in the world) leaves it silent.
TEST_F(QuestItemTest, ItsTrailIsAttachedAndSilentWhileCarried)
{
    ItemReplicaInfo info;
    info.baseName = kQuestRing;
    auto* ring = DynamicCast<QuestItem>(Item::CreateItem(info));
    ASSERT_NE(ring, nullptr);
    EffectEntity* trail = ring->GetTrailEffect();
    ASSERT_NE(trail, nullptr);
    EXPECT_STREQ(trail->GetObjectName(), kQuestTrail);
    EXPECT_EQ(trail->GetParent(), ring);
    EXPECT_FALSE(trail->IsEmitting());
    ASSERT_FALSE(ring->IsSimulationEnabled());
    // The update runs with simulation off and must leave the trail silent.
    ring->UpdateSelf(10);
    EXPECT_FALSE(trail->IsEmitting());
    EXPECT_FALSE(ring->IsTrailEmitting());
}

TEST_F(QuestItemTest, ItsTextEndsWithTheQuestItemLine)
{
    RecordingLocalization texts({{"tagRing", ""}, {"tagQuestItem", ""}, {"SimpleStringFormat", "s"}});
    ItemReplicaInfo info;
    info.baseName = kQuestRing;
    Item* ring = Item::CreateItem(info);
    ASSERT_NE(ring, nullptr);
    std::vector<GameTextLine> lines;
    ring->GetUIDisplayText(nullptr, lines);
    // The size is checked before indexing from the end. The last two lines are a blank spacer and
    // the quest line, and at least one line precedes them.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2].textClass, static_cast<GameTextClass>(0));
    EXPECT_EQ(lines[lines.size() - 2].text, u" ");
    EXPECT_EQ(lines.back().textClass, static_cast<GameTextClass>(28));
    EXPECT_EQ(lines.back().text, u"tagQuestItem");
}

} // namespace GAME
