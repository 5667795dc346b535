#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Item.h"
#include "Game/Protocol/GameEngineInboundInterface.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/ItemRecords.h"
#include "Support/Game/RulesEngineFixture.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
namespace InboundInterfaceTestLocal {

class GameEngineInboundInterfaceTest : public RulesEngineFixture
{
protected:
    void TearDown() override
    {
        DestroyAllObjects();
        RulesEngineFixture::TearDown();
    }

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

    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    const unsigned before = ObjectManager::Get()->GetNumObjects();
    std::u16string text = u"unchanged";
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
    const bool before = monster->AreSkillsEnabled();
    In().QuestCommandEnableMonsterSkills(monster->GetObjectId(), !before);
    EXPECT_EQ(monster->AreSkillsEnabled(), !before);
    In().QuestCommandEnableMonsterSkills(monster->GetObjectId(), before);
    EXPECT_EQ(monster->AreSkillsEnabled(), before);

    // Ids that name nothing or something else, and controller types past the last: nothing.
    const uint32_t missing = 0x3000FFFFu;
    In().QuestCommandEnableMonsterSkills(missing, false);
    for (int type : {3, 255, -1, 256 + 7})
        In().MonsterUseController(monster->GetObjectId(), type);
    In().MonsterUseController(missing, 1);
    std::string skill = "records/skills/none.dbr";
    In().QuestCommandMove("tag", missing, 0, WorldVec3(), true);
    In().QuestCommandWalk(missing, 0, WorldVec3(), true);
    In().QuestCommandPlayAnimation("tag", missing, 1, false, true);
    In().QuestCommandUseSkill(missing, skill, 0, 0, true);
    In().QuestCommandLockFixedItem(monster->GetObjectId(), true);
    In().QuestCommandOpenDynGridEntrance(monster->GetObjectId(), true);
    EXPECT_EQ(monster->AreSkillsEnabled(), before);
}

} // namespace InboundInterfaceTestLocal
} // namespace GAME
