// The demo's quest across a save and the next start of the program: what the keeper's first
// talk changed in the world (its words, the pen's gate) is there again when the hero plays on,
// and what the quest has already done is not done a second time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <string>
#include <vector>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/FixedItemDoorBase.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Npcs/Dialog.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Framework/Engine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Support/FakeClock.h"
#include "Support/ProgramFixture.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/WorldByRecord.h"

namespace GAME {
namespace {

constexpr const char* kDemoQuestKeeper = "Records/Demo/Creatures/Keeper.dbr";
constexpr const char* kDemoQuestGate = "Records/Demo/Gate/PenGate.dbr";


constexpr const char* kDemoQuestSword = "Records/Items/Sword.dbr";

// The swords lying on the slab by the spawn point, in the vale.
std::vector<Item*> DemoQuestSwordsOnTheSlab()
{
    std::vector<Item*> found;
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities) {
        Item* item = DynamicCast<Item>(entity);
        if (item == nullptr || !item->IsInWorld() || item->GetCoords().GetRegion() != gEngine->GetWorld()->GetRegion(0))
            continue;
        const Vec3 at = item->GetCoords().GetOrigin().GetRegionPosition();
        std::string name = item->GetObjectName();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name == "records/items/sword.dbr" && std::abs(at.x - 106.0f) < 3.0f && std::abs(at.z - 60.0f) < 3.0f)
            found.push_back(item);
    }
    return found;
}

std::string DemoQuestWords(const Npc& npc)
{
    const auto* pack = dynamic_cast<const NpcDialogPak*>(npc.GetDialogPak());
    const Dialog* primary = pack != nullptr ? pack->GetPrimaryDialog() : nullptr;
    return primary != nullptr ? primary->GetTextTag() : std::string();
}

class DemoQuestRestartTest : public ProgramFixture
{
protected:
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            game->RunPass();
        }
    }

    // The hero asks the keeper through its controller, as a click on the keeper ends.
    void Talk(Player& hero, Npc& keeper)
    {
        auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero.GetControllerId());
        ASSERT_NE(controller, nullptr);
        controller->ChatWithNPC(keeper.GetObjectId());
        // What waits for the keeper's words happens once the window closes; the test is the
        // sound card, and the keeper's voice ends a few seconds on.
        for (int frame = 0; frame < 600 && QuestRepository::Get()->IsDialogWindowOpen(); ++frame) {
            Frames(1);
            if (frame == 30)
                RecordingAudioBackend::EndEngineSamplesFrom("/Voice/");
        }
        Frames(5);
    }

    FakeClock clock;
};

TEST_F(DemoQuestRestartTest, TheErrandGivenBeforeASaveHoldsOnTheNextStart)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    Frames(5);
    Npc* keeper = FirstOfRecord<Npc>(kDemoQuestKeeper);
    ASSERT_NE(keeper, nullptr);
    ASSERT_NO_FATAL_FAILURE(Talk(*hero, *keeper));
    const Quest* quest = QuestRepository::Get()->GetQuest(0u);
    ASSERT_TRUE(quest->GetQuestStepAtIndx(0)->IsComplete()) << "the errand is given";
    ASSERT_EQ(FirstOfRecord<FixedItemDoorBase>(kDemoQuestGate)->GetFixedItemState(), FixedItemState_DoorOpen);
    const unsigned money = hero->GetCurrentMoney();
    ASSERT_TRUE(game->SaveGame());
    StopGame();

    // The next start, on the same installation and user folders.
    hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    Frames(10);
    keeper = FirstOfRecord<Npc>(kDemoQuestKeeper);
    auto* gate = FirstOfRecord<FixedItemDoorBase>(kDemoQuestGate);
    ASSERT_TRUE(keeper != nullptr && gate != nullptr);
    quest = QuestRepository::Get()->GetQuest(0u);
    EXPECT_FALSE(quest->IsComplete());
    EXPECT_TRUE(quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->HasFired()) << "the talk is remembered";
    EXPECT_FALSE(quest->GetQuestStepAtIndx(1)->GetTriggerOfIdx(0)->HasFired());
    EXPECT_EQ(gate->GetFixedItemState(), FixedItemState_DoorOpen) << "the gate stays open";
    EXPECT_EQ(DemoQuestWords(*keeper), "tagDemoKeeperErrand") << "the keeper still speaks of the errand";

    // A talk now, with the chief alive, pays nothing and completes nothing.
    ASSERT_NO_FATAL_FAILURE(Talk(*hero, *keeper));
    EXPECT_EQ(hero->GetCurrentMoney(), money);
    EXPECT_FALSE(quest->IsComplete());
}

// What the hero took from the world stays taken: the slab's sword, once in the bag and saved, does
// not lie on the slab again when the hero plays on.
TEST_F(DemoQuestRestartTest, TheSlabsSwordTakenBeforeASaveIsNotThereOnTheNextStart)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    Frames(10);
    std::vector<Item*> swords = DemoQuestSwordsOnTheSlab();
    ASSERT_EQ(swords.size(), 1u) << "the slab's sword lies there on the first start";
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    controller->PickUp(swords[0]->GetObjectId());
    for (int frame = 0; frame < 300 && !hero->HasItem(kDemoQuestSword); ++frame)
        Frames(1);
    ASSERT_TRUE(hero->HasItem(kDemoQuestSword)) << "the hero took the sword";
    ASSERT_TRUE(DemoQuestSwordsOnTheSlab().empty());
    Frames(5);
    ASSERT_TRUE(game->SaveGame());
    StopGame();

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 2));
        hero = EnterWorld(&clock);
        ASSERT_NE(hero, nullptr);
        Frames(20);
        EXPECT_TRUE(DemoQuestSwordsOnTheSlab().empty()) << "the slab is empty";
        EXPECT_TRUE(hero->HasItem(kDemoQuestSword)) << "the hero still has its sword";
        ASSERT_TRUE(game->SaveGame());
        StopGame();
    }
}

// A sword left lying when the game was saved lies on the slab again on the next start.
TEST_F(DemoQuestRestartTest, TheSlabsSwordLeftLyingAtASaveIsThereOnTheNextStart)
{
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        Player* hero = EnterWorld(&clock);
        ASSERT_NE(hero, nullptr);
        Frames(20);
        EXPECT_EQ(DemoQuestSwordsOnTheSlab().size(), 1u) << "one sword on the slab";
        EXPECT_FALSE(hero->HasItem(kDemoQuestSword));
        ASSERT_TRUE(game->SaveGame());
        StopGame();
    }
}

} // namespace
} // namespace GAME
