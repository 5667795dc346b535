/*
 * Spawns trigger actions and conditions by class name and checks what the two factories hand back.
 * Two name tables drive the first two tests: each name is spawned with a fresh id, then the
 * object's class info, id and base class are compared with what was asked for. The same loops
 * offer an upper-case spelling, and the name in the other factory, and expect nothing. Objects
 * that do get made are held in smart pointers whose deleters return them to the factory they came
 * from.
 */
#include <cctype>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Engine/Triggers/TriggerFactory.h"

namespace GAME {
namespace {

// Each string is both the key given to the factory and the class name expected back, so an entry
// has to match the class's own spelling letter for letter.
const char* const kActionNames[] = {
        "Action_GiveMoney", "Action_GiveItem", "Action_DispenseItemFromNpc", "Action_DropItemFromNpc",
        "Action_OrientNPC", "Action_DispenseItemFromChest", "Action_TaskCreatureToLocation",
        "Action_SpawnEntityAtLocation", "Action_BoatDialog", "Action_OpenDoor", "Action_CloseDoor",
        "Action_LockFixedItem", "Action_UnlockFixedItem", "Action_OpenDynGridEntrance",
        "Action_GiveAttributePoints", "Action_GiveSkillPoints", "Action_KillCreature", "Action_GiveExp",
        "Action_BestowTriggerToken", "Action_RemoveTriggerToken", "Action_RemoveItemFromInventory",
        "Action_UpdateNPCDialog", "Action_TalkNPC", "Action_ClearNPCDialog", "Action_LoadAmbientPlaylist",
        "Action_LoadMusicPlaylist", "Action_FadeInMusic", "Action_FadeOutMusic", "Action_LoadEventMusic",
        "Action_PlaySoundEffect", "Action_Play3DSound", "Action_SetCharacterInvincible",
        "Action_NpcPlayAnimation", "Action_IlluminateNpc", "Action_HideNpc", "Action_ShowNpc",
        "Action_DisableProxy", "Action_RunDelayedProxy", "Action_ScreenFade", "Action_TeleportPlayer",
        "Action_SetTimeOfDay", "Action_FadeOutEventMusic", "Action_DebugText", "Action_UpdateMapMarker",
        "Action_ClearMapMarker", "Action_UpdateDialogTab", "Action_UpdateJournalEntry", "Action_BestowQuest",
        "Action_CompleteQuestNow", "Action_SendTutorialEvent", "Action_ScreenShake", "Action_FireSkill",
        "Action_CounterUpdate", "Action_MonsterSkills", "Action_MakeCreaturePet", "Action_ResetTrigger",
};

// Holds the condition names apart from the action names, because each table is also run against
// the opposite factory, where all its entries must fail.
const char* const kConditionNames[] = {
        "Condition_EnterVolume", "Condition_ExitVolume", "Condition_KillCreature",
        "Condition_KillAllCreaturesFromProxy", "Condition_UseFixedItem", "Condition_PickupItem",
        "Condition_KillCreatureHerd", "Condition_ConversationStart", "Condition_OwnsTriggerToken",
        "Condition_GotToken", "Condition_CharacterHasItem", "Condition_OnLevelLoad", "Condition_OnQuestComplete",
        "Condition_MoveCompleted", "Condition_AnimationCompleted", "Condition_CounterState",
        "Condition_MonsterState",
};

// Builds the wrong-case spelling for the exact-match checks, for example "Action_OpenDoor" becomes
// "ACTION_OPENDOOR".
std::string Upper(const char* name)
{
    // Works on a copy, as the name tables are constant.
    std::string out(name);
    // The cast to unsigned char matters because std::toupper is undefined for negative values
    // other than EOF, which a plain char can hold.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Gives an action back through its factory's Destroy instead of a plain delete. unique_ptr skips
// its deleter when it holds null, so a failed Spawn does not lead to a Destroy call.
struct ActionDeleter
{
    void operator()(TriggerAction* action) const { TriggerActionFactory::Get().Destroy(action); }
};
// Same arrangement for conditions. The deleters are separate types because each factory's Destroy
// takes its own base class.
struct ConditionDeleter
{
    void operator()(TriggerCondition* condition) const { TriggerConditionFactory::Get().Destroy(condition); }
};

} // namespace

TEST(TriggerProducerTest, EveryActionNameSpawnsItsOwnClassWithTheGivenId)
{
    // Guards against a name slipping out of the table unnoticed: a class added or removed needs
    // both the table and this number changed.
    ASSERT_EQ(std::size(kActionNames), 56u);
    // Incremented before each use, so the 56 actions get 101 to 156. Differing ids show that the
    // argument is stored and not a constant.
    unsigned id = 100;
    for (const char* name : kActionNames) {
        SCOPED_TRACE(name);
        std::unique_ptr<TriggerAction, ActionDeleter> action(TriggerActionFactory::Get().Spawn(name, ++id));
        // Stops the test here on null, since the following checks call through the pointer.
        ASSERT_NE(action, nullptr);
        EXPECT_STREQ(action->GetRTTIClassInfo().GetName(), name);
        EXPECT_STREQ(action->GetNameOfClass(), name);
        EXPECT_TRUE(action->GetRTTIClassInfo().IsA(TriggerAction::GetStaticClassInfo()));
        EXPECT_EQ(action->GetId(), id);
        // Spawning alone attaches the action to no trigger.
        EXPECT_EQ(action->GetParent(), nullptr);
        // Names match exactly: another case makes nothing, in either factory.
        EXPECT_EQ(TriggerActionFactory::Get().Spawn(Upper(name).c_str(), 1), nullptr);
        EXPECT_EQ(TriggerConditionFactory::Get().Spawn(name, 1), nullptr);
    }
}

TEST(TriggerProducerTest, EveryConditionNameSpawnsItsOwnClassWithTheGivenId)
{
    ASSERT_EQ(std::size(kConditionNames), 17u);
    // The 17 conditions get 501 to 517, a range apart from the action ids.
    unsigned id = 500;
    for (const char* name : kConditionNames) {
        SCOPED_TRACE(name);
        std::unique_ptr<TriggerCondition, ConditionDeleter> condition(
                TriggerConditionFactory::Get().Spawn(name, ++id));
        ASSERT_NE(condition, nullptr);
        EXPECT_STREQ(condition->GetRTTIClassInfo().GetName(), name);
        EXPECT_STREQ(condition->GetNameOfClass(), name);
        EXPECT_TRUE(condition->GetRTTIClassInfo().IsA(TriggerCondition::GetStaticClassInfo()));
        EXPECT_EQ(condition->GetId(), id);
        EXPECT_EQ(TriggerConditionFactory::Get().Spawn(Upper(name).c_str(), 1), nullptr);
        EXPECT_EQ(TriggerActionFactory::Get().Spawn(name, 1), nullptr);
    }
}

TEST(TriggerProducerTest, KillCreatureIsTwoClassesInTwoFactories)
{
    std::unique_ptr<TriggerAction, ActionDeleter> action(TriggerActionFactory::Get().Spawn("Action_KillCreature", 1));
    std::unique_ptr<TriggerCondition, ConditionDeleter> condition(
            TriggerConditionFactory::Get().Spawn("Condition_KillCreature", 2));
    ASSERT_NE(action, nullptr);
    ASSERT_NE(condition, nullptr);
    // Compares addresses: the action and the condition must each have their own class info object,
    // even though their names share an ending.
    EXPECT_NE(&action->GetRTTIClassInfo(), &condition->GetRTTIClassInfo());
    // The prefix is part of the name, so the bare ending finds nothing. Empty and null names must
    // also give null rather than crash.
    EXPECT_EQ(TriggerActionFactory::Get().Spawn("KillCreature", 1), nullptr);
    EXPECT_EQ(TriggerConditionFactory::Get().Spawn("", 1), nullptr);
    EXPECT_EQ(TriggerActionFactory::Get().Spawn(nullptr, 1), nullptr);
}

} // namespace GAME
