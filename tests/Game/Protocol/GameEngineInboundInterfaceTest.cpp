/*
 * Drives the interface that applies network calls to the local game, with real rules, a real
 * object manager and, for the drop test, a loaded region. Items and monsters are created by record
 * name, so each test mounts its records before it calls through In(). Results are read back from
 * the object count, a monster's skill flag or the placed entity, because the calls' own results
 * are not used. Destroyed objects may linger until pending destruction is flushed, so a count
 * means something only right after DestroyPendingObjects.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsRigidBody.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Item.h"
#include "Game/Protocol/GameEngineInboundInterface.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/ItemRecords.h"
#include "Support/Game/RulesEngineFixture.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace InboundInterfaceTestLocal {

class GameEngineInboundInterfaceTest : public RulesEngineFixture
{
protected:
    // Objects go first, while the rules and engine that the base fixture holds are still in place
    // for their destructors.
    void TearDown() override
    {
        DestroyAllObjects();
        RulesEngineFixture::TearDown();
    }

    // Looks the interface up on each call, so it stays right after the drop test replaces the
    // rules engine; a reference kept from before would dangle.
    GameEngineNetworkInterface& In() { return *rulesOwned->GetInboundNetworkInterface(); }

    GameRecordWriter records;
};

TEST_F(GameEngineInboundInterfaceTest, AnItemForACharacterThatIsNotHereIsDestroyed)
{
    ItemRecords items(records);
    items.Ring();
    ASSERT_TRUE(records.Mount());
    ItemReplicaInfo ring;
    ring.baseName = ItemRecords::kRing;
    ring.seed = 9;

    // Objects already waiting for destruction must go before counting. Otherwise the later flush
    // would remove them too and the count would fall below the starting value.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    const unsigned before = ObjectManager::Get()->GetNumObjects();
    std::u16string text = u"unchanged";
    // No character with this id was created here, and the text starts with a marker value so that
    // any write to it can be noticed.
    In().CreateItem(0x30000042u, WorldCoords(), ring, &text);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before) << "the item went again";
    EXPECT_NE(text, u"unchanged") << "the text was filled before the owner was looked for";

    // No world to drop it into: nothing is left behind either.
    In().CreateItem(0, WorldCoords(), ring, nullptr);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before);
}

TEST_F(GameEngineInboundInterfaceTest, MonsterSkillsAndControllersReachOnlyAMonsterThatIsHere)
{
    records.Record("records/test/imp.dbr", {Text("Class", "Monster")});
    ASSERT_TRUE(records.Mount());
    auto* monster = ObjectManager::Get()->CreateObjectFromFile<Monster>("records/test/imp.dbr");
    ASSERT_NE(monster, nullptr);
    // The test toggles away from whatever state the record gives and back again, so both
    // directions are checked without assuming a default.
    const bool before = monster->AreSkillsEnabled();
    In().QuestCommandEnableMonsterSkills(monster->GetObjectId(), !before);
    EXPECT_EQ(monster->AreSkillsEnabled(), !before);
    In().QuestCommandEnableMonsterSkills(monster->GetObjectId(), before);
    EXPECT_EQ(monster->AreSkillsEnabled(), before);

    // Ids that name nothing or something else, and controller types past the last: nothing.
    const uint32_t missing = 0x3000FFFFu;
    In().QuestCommandEnableMonsterSkills(missing, false);
    // The values also probe a type cut to one byte: -1 would become 255 and 263 would become 7.
    for (int type : {3, 255, -1, 256 + 7})
        In().MonsterUseController(monster->GetObjectId(), type);
    In().MonsterUseController(missing, 1);
    std::string skill = "records/skills/none.dbr";
    In().QuestCommandMove("tag", missing, 0, WorldVec3(), true);
    In().QuestCommandWalk(missing, 0, WorldVec3(), true);
    In().QuestCommandPlayAnimation("tag", missing, 1, false, true);
    In().QuestCommandUseSkill(missing, skill, 0, 0, true);
    // These two calls get an id that exists but names a monster, which is neither a fixed item nor
    // a grid entrance.
    In().QuestCommandLockFixedItem(monster->GetObjectId(), true);
    In().QuestCommandOpenDynGridEntrance(monster->GetObjectId(), true);
    EXPECT_EQ(monster->AreSkillsEnabled(), before);
}

// Where and how a dropped item lands comes from its seed alone: two lives of
// the rules drop the same replica alike, at the numbers its seed draws.
TEST_F(GameEngineInboundInterfaceTest, ADroppedItemFallsByItsSeedAlone)
{
    ItemRecords items(records);
    items.Ring();
    ASSERT_TRUE(records.Mount());
    Region* field = WorldBuilder(*engine->GetWorld()).Loaded("field", IntVec3(0, 0, 0));
    ASSERT_NE(field, nullptr);
    PhysicsEngine* physics = engine->GetPhysicsEngine();
    ASSERT_NE(physics, nullptr);
    physics->Update(WorldVec3(field, Vec3()));

    ItemReplicaInfo ring;
    ring.baseName = ItemRecords::kRing;
    ring.seed = 1234;
    const WorldVec3 spot(field, Vec3(3.0f, 0.0f, 4.0f));

    // The draws in the order the drop takes them.
    RandomUniform pinned;
    // The same seed as the ring's. The order of the two draws matters: the first angle places the
    // item, the second turns it, and swapping them would predict another landing.
    pinned.Seed(1234);
    const float a = pinned.FGenerate(0.0f, 6.28318530717958647692f);
    const float b = pinned.FGenerate(0.0f, 6.28318530717958647692f);
    // Half a unit out on the ground at angle a, and one unit up. With a = 0 the offset is (0.5, 1,
    // 0), so a drop at (3, 0, 4) starts at (3.5, 1, 4).
    const Vec3 offset(0.5f * std::cos(a), 1.0f, 0.5f * std::sin(a));

    // Plain copies of what is measured, since the item itself is destroyed at the end of each
    // pass.
    struct Landing
    {
        Vec3 origin;
        Vec3 xAxis;
        Vec3 velocity;
        bool simulated;
        float fastestFall;
    };
    std::vector<Landing> landings;
    for (int life = 0; life < 2; ++life) {
        // The assignment deletes the previous rules, so the global pointer has to be set again
        // before anything uses it.
        rulesOwned = std::make_unique<GameEngine>();
        gGameEngine = rulesOwned.get();
        // Owner 0 with a place in a loaded region drops the item into the world there.
        In().CreateItem(0, WorldCoords::Translation(spot), ring, nullptr);
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        Item* dropped = nullptr;
        // The call hands back no item, so it is found by looking for the one Item that is in the
        // world; the cleanup below keeps the first life's item from being found in the second.
        for (Object* object : objects)
            if (auto* item = DynamicCast<Item>(object); item != nullptr && item->IsInWorld())
                dropped = item;
        ASSERT_NE(dropped, nullptr) << "life " << life;
        const WorldCoords placed = dropped->GetCoords();
        EXPECT_EQ(placed.GetRegion(), field);
        EXPECT_EQ(dropped->GetPhysicsType(), PhysicsTypeRigidBody);
        const auto* body = dynamic_cast<const PhysicsRigidBody*>(dropped->GetPhysicsObject());
        landings.push_back({placed.GetOrigin().GetRegionPosition(), placed.GetXAxis(),
                            physics->GetEntityLinearVelocity(dropped), dropped->GetPhysicsObject() != nullptr,
                            body != nullptr ? body->GetMaxFallVelocity() : 0.0f});
        // The item leaves physics and the world before it is destroyed, so neither is left holding
        // a deleted entity when the next life starts.
        physics->RemoveAllEntities();
        engine->GetWorld()->RemoveEntity(dropped);
        ObjectManager::Get()->DestroyObjectEx(dropped, __FILE__, __LINE__);
    }
    for (const Landing& landing : landings) {
        EXPECT_NEAR((landing.origin - (Vec3(3.0f, 0.0f, 4.0f) + offset)).Length(), 0.0f, 1e-4f);
        // Turned by b about the vertical: the x axis stays level, at angle b.
        EXPECT_NEAR(landing.xAxis.y, 0.0f, 1e-5f);
        // Only the size of the x component is compared, so the sense of the turn is not pinned:
        // with b at 60 degrees both 0.5 and -0.5 pass.
        EXPECT_NEAR(std::fabs(landing.xAxis.x), std::fabs(std::cos(b)), 1e-4f);
        ASSERT_TRUE(landing.simulated) << "a rigid body in the world's simulation";
        EXPECT_NEAR((landing.velocity - Vec3(0.0f, 4.0f, 1.0f)).Length(), 0.0f, 1e-4f);
        EXPECT_EQ(landing.fastestFall, -25.0f) << "the largest speed it may fall at";
    }
    // Two lives must agree exactly, while the comparison with the computed numbers above allows
    // for rounding.
    EXPECT_EQ(landings[0].origin, landings[1].origin);
    EXPECT_EQ(landings[0].xAxis, landings[1].xAxis);
}

} // namespace InboundInterfaceTestLocal
} // namespace GAME
