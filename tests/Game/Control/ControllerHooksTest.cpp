/*
 * Checks two behaviours of the AI controllers: the interruption flag set by quest orders, and the
 * low-health sound of a combat controller. The first needs only a bare controller with no world.
 * The second places wolves of 100 life, wounds them step by step and counts the sounds in a list
 * shared through RecordingSoundPak.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Items/PlayStats.h"
#include "Support/GameRecordWriter.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

TEST(ControllerAIQuestOrdersTest, TheLastOrderDecidesWhetherItMayBeInterrupted)
{
    ControllerAI controller;
    EXPECT_FALSE(controller.GetAllowQuestInterruptions());
    const WorldVec3 point;
    // The orders take different arguments, so each is wrapped to take the flag alone and one loop
    // can check them all.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> orders = {
        {"move", [&](bool flag) { controller.QuestCommandMove("tag", 1, point, flag); }},
        {"walk", [&](bool flag) { controller.QuestCommandWalk(1, point, flag); }},
        {"animation", [&](bool flag) { controller.QuestCommandPlayAnimation("tag", AnimationSet_TypeNone, true, flag); }},
        {"skill", [&](bool flag) { controller.QuestCommandUseSkill(4, 1, 0, flag); }},
        {"orient", [&](bool flag) { controller.QuestCommandOrient(1, point, flag); }},
    };
    for (const auto& [name, order] : orders) {
        // True comes first and false last, so each order starts from false and its true cannot be
        // left over from the order before.
        order(true);
        EXPECT_TRUE(controller.GetAllowQuestInterruptions()) << name;
        order(false);
        EXPECT_FALSE(controller.GetAllowQuestInterruptions()) << name;
    }
}

// A combat controller's frame watches its character's life for the
// low-health sound.
class ControllerCombatLifeTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The list is reached through a static function and outlives a single test, so it is
        // emptied here.
        RecordingSoundPak::Played().clear();
        records.Record("Records/Sounds/Low.dbr", {Text("Class", "RecordingSoundPak")});
        records.Record("Records/Creatures/Wolf.dbr", {Text("Class", "Character"),
                                                      {"characterLife", 100.0f},
                                                      Text("lowHealthSound", "Records/Sounds/Low.dbr"),
                                                      {"lowHealthTriggerLevel", 30.0f},
                                                      {"lowHealthResetLevel", 50.0f}});
    }

    Character* Spawn()
    {
        Character* character = PlaceCharacter("Records/Creatures/Wolf.dbr", Vec3(2, 0, 2));
        if (character == nullptr)
            return nullptr;
        auto* controller =
            DynamicCast<ControllerCombat>(ObjectManager::Get()->CreateObjectFromClassName("ControllerCombat"));
        // The link is made in both directions: the controller learns its parent's id and the
        // character its controller's id. The frame that follows runs at full life, before any
        // wound.
        controller->AttachParent(character->GetObjectId());
        character->SetControllerId(controller->GetObjectId());
        Frame(10);
        return character;
    }

    // Takes life and then runs an update, because the sound is decided in the frame and not by the
    // loss itself.
    void Wound(Character& character, float amount)
    {
        character.SubtractLife(amount, PlayStatsDamageType{}, true);
        character.PreAnimationUpdate(10);
    }
};

TEST_F(ControllerCombatLifeTest, TheSoundPlaysAsLifeFallsLowAndNotForTheInvincible)
{
    Character* wolf = Spawn();
    Character* tough = Spawn();
    ASSERT_TRUE(wolf && tough);
    tough->SetInvincible(true);
    // 100 - 60 leaves 40, still above the trigger level of 30, so nothing may play yet. The next
    // 15 take the wolf to 25.
    for (Character* who : {wolf, tough})
        Wound(*who, 60.0f);
    EXPECT_TRUE(RecordingSoundPak::Played().empty());
    for (Character* who : {wolf, tough})
        Wound(*who, 15.0f);
    EXPECT_EQ(RecordingSoundPak::Played().size(), 1u) << "the vulnerable wolf at 25 of 100";
    // At 24 life is still low and has not climbed back to the reset level of 50, so the sound must
    // not repeat.
    Wound(*wolf, 1.0f);
    EXPECT_EQ(RecordingSoundPak::Played().size(), 1u);
}

} // namespace
} // namespace GAME
