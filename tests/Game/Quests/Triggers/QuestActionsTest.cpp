/*
 * Checks quest trigger actions from loading to firing, saving and describing themselves. Most
 * tests build a trigger holding one action from a class name and a list of keys, then look at the
 * action the trigger made from it. Tables covering 56 action classes check the default answers and
 * that writing gives back the bytes that were read. Other tests follow an action that fires before
 * its entity exists: it stays pending until an event or message supplies a matching name and a
 * live object, and only then marks the quest as changed. The rest cover reward announcements,
 * re-firing after a load, unknown classes, description texts and token lookups.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Rules/TriggerEvents.h"
#include "Game/Quests/Triggers/TriggerSeams.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameStrings.h"
#include "QuestTriggerFixture.h"
#include "Support/Game/RecordingControllers.h"

namespace GAME {
namespace {

// Keeps the reward events (29 notice, 30 record) that reach the event manager.
class QuestActionsRewardLog : public EventHandlerInterface
{
public:
    // Registration hands the event manager a raw pointer to this object, so the log starts
    // listening as soon as it exists and has to stay at the same address while it does.
    QuestActionsRewardLog()
    {
        EventManager::Get()->Register(kRewardNoticeEventId, this);
        EventManager::Get()->Register(kRewardEventId, this);
    }
    // Undoes both registrations, so that the manager keeps no pointer to a log that has gone out
    // of scope.
    ~QuestActionsRewardLog() override
    {
        EventManager::Get()->UnRegister(kRewardNoticeEventId, this);
        EventManager::Get()->UnRegister(kRewardEventId, this);
    }
    // Picks the event's real type by its id. Only two ids were registered, so whatever is not a
    // notice is taken as a record; registering a third id would need a branch of its own here.
    // Texts and records are copied, so they can be read after the event is gone.
    void HandleEvent(const GameEvent* event) override
    {
        if (event->eventId == kRewardNoticeEventId)
            notices.push_back(static_cast<const GameEvent_RewardNotice*>(event)->text);
        else
            records.push_back(*static_cast<const GameEvent_Reward*>(event));
    }
    const char* GetHandlerTypeName() const override { return "QuestActionsRewardLog"; }

    std::vector<std::u16string> notices;
    std::vector<GameEvent_Reward> records;
};

// Adds to the shared quest fixture the helpers for reaching an action by its class and for
// inspecting what it would save.
class QuestActionsTest : public QuestTriggerTest
{
protected:
    // Finds the action at an index and checks through dynamic_cast that the trigger really built
    // the class T. The default index 0 suits triggers loaded with a single action.
    template <class T>
    T& ActionOf(Trigger& trigger, unsigned index = 0)
    {
        T* action = dynamic_cast<T*>(trigger.GetActionAtIdx(index));
        EXPECT_NE(action, nullptr);
        return *action;
    }
    // The quest as a save would find it: nothing to write.
    void QuestSaved()
    {
        // Both flags are cleared so that finding them set later proves the action did it, and not
        // the loading of the trigger.
        quest->SetDirty(false);
        quest->SetActive(false);
    }
    // Asks what a save would say about the action: its properties are written to memory, then read
    // back far enough to reach the pending flag. The quest and its trigger are not involved, so
    // this can be called at any point of a test.
    static bool SavedPendingFire(TriggerAction& action)
    {
        IOStreamWrite write("unwritten", IOStream::IOStreamTypeDiskPath, 0); // kept in memory: never shut down
        action.StreamProperties(&write);
        // Copies the written bytes, so that the reader works on a buffer of its own that outlives
        // the reading.
        std::vector<uint8_t> bytes(write.GetFileBuffer(), write.GetFileBuffer() + write.GetFileLength());
        IOStreamRead read(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                          static_cast<int>(bytes.size()));
        // Read only to get past it: the pending flag is the key that follows the comments.
        std::string comments;
        // Starts as false, so a true result can only have come from the stream.
        bool pending = false;
        read.StreamPropertyEx("comments", comments);
        read.StreamPropertyEx("isPendingFire", pending);
        // Fails the test if the keys are not found under these names in this order, which would
        // make the returned flag meaningless.
        EXPECT_FALSE(read.HasMismatch());
        return pending;
    }
};

// One row of expected answers for a class whose action was loaded without any keys of its own, so
// the answers are the defaults.
struct PredicateCase
{
    const char* className;
    bool canReFire;
    bool waitForDialog;
    bool updatesUI;
};

// Loads each class with an empty key list and asks its three questions. For classes that can read
// a canReFire key, such as Action_OpenDoor, the value here is therefore the one that holds when a
// file does not give the key.
TEST_F(QuestActionsTest, EveryActionAnswersItsReFireDialogAndInterfaceQuestions)
{
    // The three answers vary independently: Action_HideNpc may re-fire but does not wait for a
    // dialog, while Action_GiveMoney is the reverse. Only the two map marker actions and
    // Action_UpdateDialogTab say that they update the interface.
    const std::vector<PredicateCase> cases = {
            {"Action_GiveMoney", false, true, false},
            {"Action_GiveExp", false, true, false},
            {"Action_GiveAttributePoints", false, true, false},
            {"Action_GiveSkillPoints", false, true, false},
            {"Action_GiveItem", false, true, false},
            {"Action_DispenseItemFromNpc", true, true, false},
            {"Action_DropItemFromNpc", false, true, false},
            {"Action_BoatDialog", true, true, false},
            {"Action_UpdateNPCDialog", true, false, false},
            {"Action_TalkNPC", false, false, false},
            {"Action_ClearNPCDialog", true, true, false},
            {"Action_IlluminateNpc", true, true, false},
            {"Action_OrientNPC", true, true, false},
            {"Action_TaskCreatureToLocation", true, true, false},
            {"Action_NpcPlayAnimation", false, true, false},
            {"Action_SetCharacterInvincible", true, false, false},
            {"Action_HideNpc", true, false, false},
            {"Action_ShowNpc", true, false, false},
            {"Action_KillCreature", false, false, false},
            {"Action_FireSkill", false, true, false},
            {"Action_MonsterSkills", false, false, false},
            {"Action_MakeCreaturePet", false, false, false},
            {"Action_OpenDoor", true, true, false},
            {"Action_CloseDoor", true, true, false},
            {"Action_LockFixedItem", false, true, false},
            {"Action_UnlockFixedItem", true, true, false},
            {"Action_OpenDynGridEntrance", true, true, false},
            {"Action_DispenseItemFromChest", true, true, false},
            {"Action_SpawnEntityAtLocation", false, true, false},
            {"Action_DisableProxy", true, false, false},
            {"Action_RunDelayedProxy", false, false, false},
            {"Action_BestowTriggerToken", false, false, false},
            {"Action_RemoveTriggerToken", false, false, false},
            {"Action_RemoveItemFromInventory", false, false, false},
            {"Action_UpdateJournalEntry", true, true, false},
            {"Action_UpdateMapMarker", true, true, true},
            {"Action_ClearMapMarker", true, true, true},
            {"Action_UpdateDialogTab", true, true, true},
            {"Action_BestowQuest", false, false, false},
            {"Action_CompleteQuestNow", true, true, false},
            {"Action_ResetTrigger", false, false, false},
            {"Action_CounterUpdate", false, false, false},
            {"Action_SendTutorialEvent", false, true, false},
            {"Action_DebugText", false, false, false},
            {"Action_LoadAmbientPlaylist", false, true, false},
            {"Action_LoadMusicPlaylist", false, true, false},
            {"Action_FadeInMusic", false, true, false},
            {"Action_FadeOutMusic", false, true, false},
            {"Action_LoadEventMusic", false, true, false},
            {"Action_FadeOutEventMusic", false, true, false},
            {"Action_PlaySoundEffect", false, true, false},
            {"Action_Play3DSound", false, true, false},
            {"Action_ScreenFade", false, true, false},
            {"Action_ScreenShake", false, false, false},
            {"Action_TeleportPlayer", false, true, false},
            {"Action_SetTimeOfDay", false, false, false},
    };
    // Ties the table to the number of action classes the factory test expects, so a new class
    // needs a row here too.
    ASSERT_EQ(cases.size(), 56u);
    for (const PredicateCase& row : cases) {
        SCOPED_TRACE(row.className);
        Trigger* trigger = LoadActionTrigger(row.className, {});
        // A class name the factory did not know would leave the trigger without actions, and the
        // next line would have nothing to fetch.
        ASSERT_EQ(trigger->GetActionCount(), 1u);
        TriggerAction* action = trigger->GetActionAtIdx(0);
        EXPECT_STREQ(action->GetNameOfClass(), row.className);
        EXPECT_EQ(action->CanReFire(), row.canReFire);
        EXPECT_EQ(action->WaitForDialog(), row.waitForDialog);
        EXPECT_EQ(action->UpdatesUI(), row.updatesUI);
        EXPECT_EQ(trigger->UpdatesUI(), row.updatesUI) << "the trigger learns it from the actions it reads";
        EXPECT_EQ(action->GetId(), trigger->GetId()) << "the first action of its trigger";
        EXPECT_EQ(action->GetParent(), trigger);
    }
}

// Compares whole files rather than single fields. Bytes are made from the key list, read into a
// trigger and written out again, and any difference in name, order, type or value shows up as
// unequal bytes.
TEST_F(QuestActionsTest, EveryActionWritesBackTheKeysItRead)
{
    // Every key of the class, in file order, with a value unlike its default;
    // a class that misses, renames or reorders one writes other bytes back.
    const std::vector<std::pair<const char*, QuestKeys>> cases = {
            {"Action_GiveMoney", {{"moneyAmount[0]", 1}, {"moneyAmount[1]", 2}, {"moneyAmount[2]", 3}, {"region", 7}, {"locationTag", std::string("L")}, {"titleTag", std::string("T")}}},
            {"Action_GiveExp", {{"experiencePts[0]", 4}, {"experiencePts[1]", 5}, {"experiencePts[2]", 6}, {"region", 7}, {"locationTag", std::string("L")}, {"titleTag", std::string("T")}}},
            {"Action_GiveAttributePoints", {{"attributeAmount[0]", 7}, {"attributeAmount[1]", 8}, {"attributeAmount[2]", 9}, {"region", 7}, {"locationTag", std::string("L")}, {"titleTag", std::string("T")}}},
            {"Action_GiveSkillPoints", {{"skillAmount[0]", 10}, {"skillAmount[1]", 11}, {"skillAmount[2]", 12}, {"skill", std::string("v13")}, {"region", 7}, {"locationTag", std::string("L")}, {"titleTag", std::string("T")}}},
            {"Action_GiveItem", {{"item[0]", std::string("v14")}, {"item[1]", std::string("v15")}, {"item[2]", std::string("v16")}, {"num[0]", 17}, {"num[1]", 18}, {"num[2]", 19}, {"region", 7}, {"locationTag", std::string("L")}, {"titleTag", std::string("T")}}},
            {"Action_DispenseItemFromNpc", {{"npc", std::string("v20")}, {"item[0]", std::string("v21")}, {"item[1]", std::string("v22")}, {"item[2]", std::string("v23")}, {"isPerPartyMember", true}, {"canReFire", false}}},
            {"Action_DropItemFromNpc", {{"npc", std::string("v26")}, {"item[0]", std::string("v27")}, {"item[1]", std::string("v28")}, {"item[2]", std::string("v29")}}},
            {"Action_BoatDialog", {{"npc", std::string("v30")}, {"onOff", true}, {"x", 32}, {"y", 33}, {"z", 34}, {"tag", std::string("v35")}}},
            {"Action_UpdateNPCDialog", {{"npc", std::string("v36")}, {"dialogFile", std::string("v37")}}},
            {"Action_TalkNPC", {{"npc", std::string("v38")}, {"doDialogWindow", false}}},
            {"Action_ClearNPCDialog", {{"npc", std::string("v40")}}},
            {"Action_IlluminateNpc", {{"npc", std::string("v41")}, {"type", 42}}},
            {"Action_OrientNPC", {{"npc", std::string("v43")}, {"location", std::string("v44")}, {"canReFire", false}}},
            {"Action_TaskCreatureToLocation", {{"creature", std::string("v46")}, {"location", std::string("v47")}, {"fight", true}, {"canReFire", false}, {"idTag", std::string("v50")}}},
            {"Action_NpcPlayAnimation", {{"npc", std::string("v51")}, {"animation", 52}, {"allowInterruptions", true}, {"looping", true}, {"idTag", std::string("v55")}}},
            {"Action_SetCharacterInvincible", {{"npc", std::string("v56")}, {"invincible", false}, {"canReFire", false}}},
            {"Action_HideNpc", {{"npc", std::string("v59")}, {"canReFire", false}, {"fadeTime", 61.5f}, {"fade", true}}},
            {"Action_ShowNpc", {{"npc", std::string("v63")}, {"canReFire", false}, {"fadeTime", 65.5f}, {"fade", true}}},
            {"Action_KillCreature", {{"creatureRecord", std::string("v67")}, {"canReFire", false}}},
            {"Action_FireSkill", {{"skill", std::string("v69")}, {"source", std::string("v70")}, {"target", std::string("v71")}, {"allowInterruptions", true}, {"location", std::string("v73")}, {"isQuestSkill", true}, {"useActionTarget", true}}},
            {"Action_MonsterSkills", {{"name", std::string("v76")}, {"mode", 77}}},
            {"Action_MakeCreaturePet", {{"name", std::string("v78")}, {"mode", 79}, {"location", std::string("v80")}}},
            {"Action_OpenDoor", {{"door", std::string("v81")}, {"canReFire", false}}},
            {"Action_CloseDoor", {{"door", std::string("v83")}, {"canReFire", false}, {"bAlwaysClose", true}}},
            {"Action_LockFixedItem", {{"fixedItem", std::string("v86")}}},
            {"Action_UnlockFixedItem", {{"fixedItem", std::string("v87")}, {"canReFire", false}}},
            {"Action_OpenDynGridEntrance", {{"dynGridEntranceName", std::string("v89")}, {"canReFire", false}}},
            {"Action_DispenseItemFromChest", {{"chest", std::string("v91")}, {"item[0]", std::string("v92")}, {"item[1]", std::string("v93")}, {"item[2]", std::string("v94")}}},
            {"Action_SpawnEntityAtLocation", {{"entity", std::string("v95")}, {"location", std::string("v96")}}},
            {"Action_DisableProxy", {{"proxy", std::string("v97")}}},
            {"Action_RunDelayedProxy", {{"proxy", std::string("v98")}}},
            {"Action_BestowTriggerToken", {{"tokenName", std::string("v99")}}},
            {"Action_RemoveTriggerToken", {{"tokenName", std::string("v100")}}},
            {"Action_RemoveItemFromInventory", {{"itemName", std::string("v101")}}},
            {"Action_UpdateJournalEntry", {{"region", 102}, {"locationTag", std::string("v103")}, {"titleTag", std::string("v104")}, {"fullTextTag", std::string("v105")}, {"doComplete", true}, {"doSound", false}}},
            {"Action_UpdateMapMarker", {{"descriptionTag", std::string("v108")}, {"bulletPointTag", std::string("v109")}, {"doComplete", true}, {"doSound", false}}},
            {"Action_ClearMapMarker", {{"doSound", false}}},
            {"Action_UpdateDialogTab", {{"dialogPak", std::string("v113")}}},
            {"Action_BestowQuest", {{"questFile", std::string("v114")}}},
            {"Action_CompleteQuestNow", {{"questFile", std::string("v115")}}},
            {"Action_ResetTrigger", {{"name", std::string("v116")}}},
            {"Action_CounterUpdate", {{"name", std::string("v117")}, {"mode", 118}, {"value", 119}}},
            {"Action_SendTutorialEvent", {{"index", 120}}},
            {"Action_DebugText", {{"debugText", std::string("v121")}}},
            {"Action_LoadAmbientPlaylist", {{"playlist", std::string("v122")}}},
            {"Action_LoadMusicPlaylist", {{"playlist", std::string("v123")}}},
            {"Action_FadeInMusic", {}},
            {"Action_FadeOutMusic", {}},
            {"Action_LoadEventMusic", {{"playlist", std::string("v124")}}},
            {"Action_FadeOutEventMusic", {{"timeInSecs", 125.5f}}},
            {"Action_PlaySoundEffect", {{"soundEffect", std::string("v126")}}},
            {"Action_Play3DSound", {{"entity", std::string("v127")}, {"soundEffect", std::string("v128")}}},
            {"Action_ScreenFade", {{"fadeInOutInSecs", 129.5f}, {"blackoutInSecs", 130.5f}}},
            {"Action_ScreenShake", {{"duration", 131}, {"amplitude", 132}}},
            {"Action_TeleportPlayer", {{"xCoord", 133.5f}, {"yCoord", 134.5f}, {"zCoord", 135.5f}, {"regionId", 136}}},
            {"Action_SetTimeOfDay", {{"timeOfDay", 137.5f}, {"enableTimeProgression", 138}}},
    };
    // A class left out of this table would have its file format untested, so the count is checked
    // before the loop.
    ASSERT_EQ(cases.size(), 56u);
    for (const auto& [className, keys] : cases) {
        SCOPED_TRACE(className);
        // The delay is also given a value other than zero. 1.5 has an exact binary form, so it
        // comes through the stream unchanged.
        const std::vector<uint8_t> file = ActionTriggerBytes(className, keys, 1.5f);
        Trigger* trigger = ReadTrigger(file);
        ASSERT_EQ(trigger->GetActionCount(), 1u);
        EXPECT_FLOAT_EQ(trigger->GetActionAtIdx(0)->GetDelayTime(), 1.5f);
        // Covers the trigger's own blocks as well as the action's, since the complete output is
        // compared with the complete input.
        EXPECT_EQ(WriteTrigger(*trigger), file);
    }
}

// Indices 0, 1 and 2 of a key stand for normal, epic and legendary. Each slot gets a different
// value, so an accessor reading the wrong slot is caught.
TEST_F(QuestActionsTest, PerDifficultyKeysReachTheirAccessors)
{
    // The paths use both kinds of slash and one slot is empty, which exercises the name shortening
    // in the description further down.
    Trigger* trigger = LoadActionTrigger("Action_GiveItem", {{"item[0]", std::string("Records/Items/Sword.dbr")},
                                                             {"item[1]", std::string()},
                                                             {"item[2]", std::string("Records\\Items\\Axe.dbr")},
                                                             {"num[0]", 1},
                                                             {"num[1]", 2},
                                                             {"num[2]", 3}});
    auto& give = ActionOf<Action_GiveItem>(*trigger);
    // The accessors return the path as it was loaded; only the description shortens it.
    EXPECT_EQ(give.GetItemNormal(), "Records/Items/Sword.dbr");
    EXPECT_EQ(give.GetItemEpic(), "");
    EXPECT_EQ(give.GetNumLegendary(), 3);
    EXPECT_EQ(give.GetRegion(), 1) << "the default region";
    // Shortening drops the folders and the .dbr ending, so "Records\\Items\\Axe.dbr" shows as Axe.
    // An empty item shows as [empty] but still keeps its count, here x2.
    EXPECT_STREQ(give.GetDescription(), "Give Player Item {BSword(x1),[empty](x2),Axe(x3)}");

    // Gives region 0 explicitly, to show that a loaded zero replaces the default of 1 seen above.
    Trigger* money = LoadActionTrigger("Action_GiveMoney", {{"moneyAmount[0]", 100}, {"moneyAmount[1]", 200},
                                                            {"moneyAmount[2]", 300}, {"region", 0},
                                                            {"locationTag", std::string()}, {"titleTag", std::string()}});
    auto& gold = ActionOf<Action_GiveMoney>(*money);
    EXPECT_EQ(gold.GetMoneyAmountEpic(), 200);
    EXPECT_EQ(gold.GetRegion(), 0);
    EXPECT_STREQ(gold.GetDescription(), "Give Player {B100,200,300} gold");
    // The amount is picked when the text is asked for, not when the action is loaded: the same
    // action says 200 on epic and, after the next change, 300 on legendary.
    rulesOwned->SetGameDifficulty(GameDifficultyEpic);
    // Compares four characters, the amount and the space after it, so the wording that follows
    // does not affect the test.
    EXPECT_EQ(gold.GetRewardDescription().substr(0, 4), u"200 ");
    rulesOwned->SetGameDifficulty(GameDifficultyLegendary);
    EXPECT_EQ(gold.GetRewardDescription().substr(0, 4), u"300 ");

    // No region or tags are given here, because the description depends only on the three amounts
    // and the skill's short name.
    Trigger* skill = LoadActionTrigger("Action_GiveSkillPoints", {{"skillAmount[0]", 1}, {"skillAmount[1]", 2},
                                                                  {"skillAmount[2]", 3},
                                                                  {"skill", std::string("Records/Skills/Fire.dbr")}});
    EXPECT_STREQ(ActionOf<Action_GiveSkillPoints>(*skill).GetDescription(),
                 "Give Player {B1,2,3} skill points to {BFire}");
}

// Pairs the inputs of an announcement with the number of notices and records that should reach the
// event manager.
struct RewardCase
{
    const char* name;
    int region;
    const char* locationTag;
    const char* titleTag;
    size_t notices;
    size_t records;
};

// A nonzero region is enough for a notice, while a record also needs both tags. The cases leave
// out one tag at a time, so a check that looked at only one of them would fail a row.
TEST_F(QuestActionsTest, ARewardIsAnnouncedAndRecordedAsItsRegionAndTagsSay)
{
    // The first row has both tags and still expects nothing, which shows that region 0 outranks
    // them.
    const std::vector<RewardCase> cases = {
            {"region 0 is silent", 0, "tagLoc", "tagTitle", 0, 0},
            {"no title: a notice only", 1, "tagLoc", "", 1, 0},
            {"no location: a notice only", 1, "", "tagTitle", 1, 0},
            {"both tags: a notice and a record", 2, "tagLoc", "tagTitle", 1, 1},
    };
    for (const RewardCase& row : cases) {
        SCOPED_TRACE(row.name);
        Trigger* trigger = LoadActionTrigger("Action_GiveExp", {{"experiencePts[0]", 40},
                                                                {"experiencePts[1]", 50},
                                                                {"experiencePts[2]", 60},
                                                                {"region", row.region},
                                                                {"locationTag", std::string(row.locationTag)},
                                                                {"titleTag", std::string(row.titleTag)}});
        auto& exp = ActionOf<Action_GiveExp>(*trigger);
        // Made anew for each row, so counts start at zero, and destroyed at the end of the pass,
        // so it does not hear the next row's events.
        QuestActionsRewardLog log;
        // Calls the announcement directly instead of firing the action, so the row tests only the
        // notice and the record, not the granting of experience.
        exp.NotifyReward(ActionRewardInterface::GetOwningQuestHandle(exp), exp.GetRegion(), exp.GetLocationTag(),
                         exp.GetTitleTag());
        // These stop the test on a wrong count, because the code below indexes the first entry of
        // each list.
        ASSERT_EQ(log.notices.size(), row.notices);
        ASSERT_EQ(log.records.size(), row.records);
        if (row.notices > 0) {
            // Of the amounts 40, 50 and 60, the first one applies, as the difficulty is not
            // changed in this test.
            EXPECT_EQ(log.notices[0].substr(0, 3), u"40 ");
        }
        // In the table a row with a record also has a notice, so comparing the record's text with
        // the first notice is valid.
        if (row.records > 0) {
            const GameEvent_Reward& record = log.records[0];
            EXPECT_FALSE(record.handled);
            EXPECT_EQ(record.quest, ActionRewardInterface::GetOwningQuestHandle(exp));
            // Without this, the equality above would also hold if both handles were empty.
            EXPECT_NE(record.quest, Name()) << "the action's own quest";
            EXPECT_EQ(record.region, row.region);
            EXPECT_EQ(record.locationTag, row.locationTag);
            EXPECT_EQ(record.titleTag, row.titleTag);
            EXPECT_EQ(record.text, log.notices[0]);
        }
    }
}

// Walks through the whole waiting period: firing without an entity, an update for someone else,
// then the right one. The saved flag is checked at both ends, since a game saved in between must
// remember that the action is still owed.
TEST_F(QuestActionsTest, AnActionFiredBeforeItsNpcExistsActsWhenTheNpcHasItsFirstUpdate)
{
    Trigger* trigger = LoadActionTrigger("Action_ClearNPCDialog", {{"npc", std::string("Records/Npcs/Elder.dbr")}});
    auto& clear = ActionOf<Action_ClearNPCDialog>(*trigger);
    // Has to come before the firing, or the dirty flag left by loading could hide whether the
    // action changed the quest.
    QuestSaved();
    clear.Fire(0, false);
    EXPECT_TRUE(clear.IsPendingFire());
    EXPECT_FALSE(quest->IsDirty()) << "nothing happened yet";
    EXPECT_TRUE(SavedPendingFire(clear));

    GameEvent_CreatureInitialUpdate other;
    other.objectName = "Records/Npcs/Smith.dbr";
    // The other creature really exists, so the only reason to ignore it is that its name differs.
    other.objectId = Make("Monster", other.objectName);
    clear.OnCreatureInitialUpdate(other);
    EXPECT_TRUE(clear.IsPendingFire());

    GameEvent_CreatureInitialUpdate elder;
    // Written with other letter case and backslashes than the loaded key "Records/Npcs/Elder.dbr",
    // and still expected to match.
    elder.objectName = "records\\NPCS\\elder.dbr";
    elder.objectId = Make("Npc", "Records/Npcs/Elder.dbr");
    clear.OnCreatureInitialUpdate(elder);
    EXPECT_FALSE(clear.IsPendingFire());
    // Holds one id: the matching creature was stored and the earlier, unrelated one was not.
    EXPECT_EQ(clear.GetEntityIds(0), std::vector<uint32_t>{elder.objectId});
    // The quest changes now, at the delayed action, and not back when the action was fired.
    EXPECT_TRUE(quest->IsDirty());
    EXPECT_TRUE(quest->IsActive());
    EXPECT_FALSE(SavedPendingFire(clear));
}

// Here the update comes before the firing, so the action already has a matching name and id when
// it fires. The id leads to no object, so there is nothing to act on and the action must keep
// waiting instead of counting as done.
TEST_F(QuestActionsTest, AnIdOfAGoneEntityKeepsTheActionPending)
{
    Trigger* trigger = LoadActionTrigger("Action_ShowNpc", {{"npc", std::string("Records/Npcs/Elder.dbr")}});
    auto& show = ActionOf<Action_ShowNpc>(*trigger);
    GameEvent_CreatureInitialUpdate elder;
    elder.objectName = "Records/Npcs/Elder.dbr";
    elder.objectId = 4321; // never made, or already gone
    show.OnCreatureInitialUpdate(elder);
    show.Fire(0, false);
    EXPECT_TRUE(show.IsPendingFire());
}

// Takes four ways in which an action can learn its entity: a fixed item spawn, a creature spawn, a
// proxy message from the network and a proxy's own first update. Spawns go through the event
// manager, the other two are handed straight to the action.
TEST_F(QuestActionsTest, SpawnEventsAndProxyMessagesNameTheEntitiesToo)
{
    Trigger* doors = LoadActionTrigger("Action_OpenDoor", {{"door", std::string("Records/Fixed/Gate.dbr")}});
    auto& open = ActionOf<Action_OpenDoor>(*doors);
    open.Fire(0, false);
    // Confirms that the action is waiting, so that the cleared flag after the event is a real
    // change.
    ASSERT_TRUE(open.IsPendingFire());
    GameEvent_FixedItemSpawn door;
    door.objectName = "Records/Fixed/Gate.dbr";
    door.objectId = Make("FixedItemDoor", door.objectName);
    // Sending through the manager also proves that the action is listening for this event, which a
    // direct call to its handler would not show.
    EventManager::Get()->Send(&door, door.eventId);
    EXPECT_FALSE(open.IsPendingFire());

    Trigger* kills = LoadActionTrigger("Action_KillCreature", {{"creatureRecord", std::string("Records/Creatures/Wolf.dbr")}});
    auto& kill = ActionOf<Action_KillCreature>(*kills);
    kill.Fire(0, false);
    const uint32_t wolf = Make("Monster", "Records/Creatures/Wolf.dbr");
    // Must be attached before the spawn event is sent, because the pending kill is carried out
    // while that event is being delivered.
    RecordingControllerAI::AttachTo(*ObjectManager::Get()->GetObject<Character>(wolf)); // what kills it
    GameEvent_CreatureSpawn spawn;
    // The mixed letter case again has to match the record name the action loaded.
    spawn.objectName = "RECORDS/creatures/wolf.dbr";
    spawn.objectId = wolf;
    EventManager::Get()->Send(&spawn, spawn.eventId);
    EXPECT_FALSE(kill.IsPendingFire());

    Trigger* proxies = LoadActionTrigger("Action_DisableProxy", {{"proxy", std::string("Records/Proxies/Pack.dbr")}});
    auto& disable = ActionOf<Action_DisableProxy>(*proxies);
    disable.Fire(0, false);
    QuestNetMsg_ProxySpawn message;
    message.proxyName = "Records/Proxies/Pack.dbr";
    // The message carries the proxy's name and the ids of its creatures. The name is what gets
    // matched, and the listed ids are what the action keeps.
    message.primaryObjects = {wolf};
    disable.OnGenericEntityInitialUpdate_Net(message);
    EXPECT_FALSE(disable.IsPendingFire());
    EXPECT_EQ(disable.GetEntityIds(0), std::vector<uint32_t>{wolf});

    // A proxy's own first update stands for the creatures it placed.
    Trigger* runs = LoadActionTrigger("Action_RunDelayedProxy", {{"proxy", std::string("Records/Proxies/Pack.dbr")}});
    auto& run = ActionOf<Action_RunDelayedProxy>(*runs);
    const uint32_t proxy = Make("Proxy", "Records/Proxies/Pack.dbr");
    // Set before the update is delivered, because the action takes the creature list from the
    // proxy at that moment. The stored id is then the wolf's and not the proxy's.
    ObjectManager::Get()->GetObject<Proxy>(proxy)->SetPrimaryObjects({wolf});
    GameEvent_GenericEntityInitialUpdate update;
    update.objectName = "Records/Proxies/Pack.dbr";
    update.objectId = proxy;
    run.OnGenericEntityInitialUpdate(update);
    EXPECT_EQ(run.GetEntityIds(0), std::vector<uint32_t>{wolf});
}

// Describes a trigger to load, whether it runs on a network client, and whether a re-fire should
// leave the action waiting.
struct ReFireCase
{
    const char* name;
    const char* className;
    QuestKeys keys;
    bool client;
    bool pending;
};

// Tells re-firing after a load apart from a first firing. No entity exists in any row, so an
// action that accepts the re-fire ends up pending, and one that refuses it stays as it was.
TEST_F(QuestActionsTest, AReFireAfterLoadingIsPendingOnlyWhereTheClassAllows)
{
    // The key decides in single play, for doors and hiding alike. On a client the two classes
    // part: the door ignores the re-fire even with canReFire true, while hiding still accepts it.
    const std::vector<ReFireCase> cases = {
            {"a door may re-fire", "Action_OpenDoor", {{"door", std::string("D")}, {"canReFire", true}}, false, true},
            {"a door told not to", "Action_OpenDoor", {{"door", std::string("D")}, {"canReFire", false}}, false, false},
            {"hiding told not to", "Action_HideNpc",
             {{"npc", std::string("N")}, {"canReFire", false}, {"fadeTime", 1.0f}, {"fade", false}}, false, false},
            {"a door on a client", "Action_OpenDoor", {{"door", std::string("D")}, {"canReFire", true}}, true, false},
            {"hiding on a client", "Action_HideNpc",
             {{"npc", std::string("N")}, {"canReFire", true}, {"fadeTime", 1.0f}, {"fade", false}}, true, true},
    };
    for (const ReFireCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Single play until the first client row; the client rows come last.
        if (row.client)
            rulesOwned->SetAsNetworkClient();
        Trigger* trigger = LoadActionTrigger(row.className, row.keys);
        // Cast to the shared base class, since the rows mix doors and characters and the pending
        // flag belongs to what they have in common.
        auto* action = dynamic_cast<TriggerEntityAction*>(trigger->GetActionAtIdx(0));
        ASSERT_NE(action, nullptr);
        trigger->ReFire(me);
        EXPECT_EQ(action->IsPendingFire(), row.pending);
        // Runs after the re-fire was checked. Even rows that refused the re-fire must now wait, so
        // canReFire and the client role do not hold back a first firing.
        action->Fire(me, false);
        EXPECT_TRUE(action->IsPendingFire()) << "a first firing always waits for its entity";
    }
}

// Loading must survive a class name the factory does not know: that action is dropped, its block
// is passed over, and reading goes on at the next one.
TEST_F(QuestActionsTest, AnUnknownClassLeavesItsBlockAndTheNextActionLoads)
{
    // The file is put together by hand because it needs two actions, one of them with an unknown
    // name. It has three blocks in a row: the trigger's own properties, its conditions and its
    // actions.
    IOStreamWrite stream("unwritten", IOStream::IOStreamTypeDiskPath, 0); // kept in memory: never shut down
    // StreamPropertyEx is the same call for reading and writing and takes a variable to fill or to
    // write, so even constant values need names here.
    std::string tag = "Gate";
    std::string empty;
    bool no = false;
    int none = 0;
    int two = 2;
    stream.BeginBlock();
    stream.StreamPropertyEx("displayTag", tag);
    stream.StreamPropertyEx("displayBitmap", empty);
    stream.StreamPropertyEx("comments", empty);
    stream.StreamPropertyEx("isActive", no);
    stream.StreamPropertyEx("bRatchet", no);
    stream.EndBlock();
    stream.BeginBlock();
    // With a count of zero, the block ends without any conditions in it.
    stream.StreamPropertyEx("conditionCount", none);
    stream.EndBlock();
    stream.BeginBlock();
    // Counts both entries, the unknown one included, because this is the number of entries the
    // reader has to go through.
    stream.StreamPropertyEx("actionCount", two);
    // "Action_Teleport" is close to the real "Action_TeleportPlayer" but is not a class, and it
    // comes first so that the known action can only load if the reader got past it correctly.
    for (const char* className : {"Action_Teleport", "Action_DebugText"}) {
        std::string name = className;
        std::string comments = "c";
        float delay = 0.0f;
        std::string text = "hello";
        // The class name stands before the action's block, so the reader knows whether it can
        // build the class before entering the block, and can pass over the block as a whole if
        // not.
        stream.StreamPropertyEx("actionClassName", name);
        stream.BeginBlock();
        stream.StreamPropertyEx("comments", comments);
        stream.StreamPropertyEx("delayTime", delay);
        stream.StreamPropertyEx("debugText", text);
        stream.EndBlock();
    }
    stream.EndBlock();
    Trigger* trigger =
            ReadTrigger(std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength()));
    // Two entries were written and one is kept, so the known action sits at index 0. No empty
    // place is left for the dropped one.
    ASSERT_EQ(trigger->GetActionCount(), 1u);
    // The text shows that reading resumed at the right byte; a wrong offset would garble it or
    // lose the action.
    EXPECT_EQ(ActionOf<Action_DebugText>(*trigger).GetDebugText(), "hello");
}

// Expected texts are compared in full, including the braces, letters and spaces inside them.
struct ActionDescriptionCase
{
    const char* className;
    QuestKeys keys;
    const char* text;
};

// Checks the readable summary of an action. Records are shown by short name, missing ones as
// [empty], and numeric choices as words.
TEST_F(QuestActionsTest, DescriptionsShowShortNamesChoicesAndNumbers)
{
    // Only the last ending is dropped, so "Loot/Table.x.dbr" becomes Table.x, while a token such
    // as "Gate/Key" is no record path and stays whole. A choice outside the known range does not
    // fail: type 7 gives [empty], and counter mode 5 just leaves out the verb. A fade time of 1.5
    // prints as 1.50, and 0 leaves the fade out of the text.
    const std::vector<ActionDescriptionCase> cases = {
            {"Action_DispenseItemFromNpc",
             {{"npc", std::string("Records/Npcs/Elder.dbr")}, {"item[0]", std::string("I\\Ring.dbr")},
              {"item[1]", std::string()}, {"item[2]", std::string("Loot/Table.x.dbr")}},
             "Dispense Item {BRing,[empty],Table.x} From NPC {BElder}"},
            {"Action_IlluminateNpc", {{"npc", std::string("N/Elder.dbr")}, {"type", 2}}, "Illuminate {BElder} as {B Secondary }"},
            {"Action_IlluminateNpc", {{"npc", std::string()}, {"type", 7}}, "Illuminate {B[empty]} as {B[empty]}"},
            {"Action_HideNpc", {{"npc", std::string("N/Elder.dbr")}, {"canReFire", true}, {"fadeTime", 1.5f}},
             "Hide {BElder with 1.50 second fade}"},
            {"Action_ShowNpc", {{"npc", std::string("N/Elder.dbr")}, {"canReFire", true}, {"fadeTime", 0.0f}},
             "Show {BElder}"},
            {"Action_TaskCreatureToLocation",
             {{"creature", std::string("C/Wolf.dbr")}, {"location", std::string("L/Den.dbr")}, {"fight", false}},
             "Task {BWolf} To {BDen} and {B Don't Fight}"},
            {"Action_MonsterSkills", {{"name", std::string("C/Wolf.dbr")}, {"mode", 0}}, "{BMonster Skills }{BWolf} Off"},
            {"Action_MakeCreaturePet", {{"name", std::string("S/Pet.dbr")}, {"mode", 1}}, "{BMake Pet }Pet"},
            {"Action_CloseDoor", {{"door", std::string("D/Gate.dbr")}, {"canReFire", true}, {"bAlwaysClose", true}},
             "Close door {BGate} ALWAYS CLOSE"},
            {"Action_UnlockFixedItem", {{"fixedItem", std::string()}, {"canReFire", false}},
             "Unlock Fixed Item {B[empty]} and {BDon't Refire}"},
            {"Action_BestowTriggerToken", {{"tokenName", std::string("Gate/Key")}}, "Give Token {RGate/Key}"},
            {"Action_UpdateJournalEntry", {{"region", 3}, {"locationTag", std::string()}, {"titleTag", std::string()},
                                           {"fullTextTag", std::string()}, {"doComplete", true}},
             "{BComplete} Journal Entry in Region #{B3}"},
            {"Action_CounterUpdate", {{"name", std::string("a/wolves")}, {"mode", 0}, {"value", 2}},
             "{B Increment }Counter {Ba/wolves} 2"},
            {"Action_CounterUpdate", {{"name", std::string("w")}, {"mode", 5}, {"value", -1}}, "Counter {Bw} -1"},
            {"Action_DebugText", {{"debugText", std::string("hi")}}, "Display Debug Text {B\"hi\"}"},
            {"Action_ScreenShake", {{"duration", 250}, {"amplitude", 4}}, "Screen Shake {B4} amplitude for {B250}ms"},
            {"Action_TeleportPlayer", {{"xCoord", 1.5f}, {"yCoord", -2.0f}, {"zCoord", 0.25f}, {"regionId", 4}},
             "Teleport Player to {(1.5,-2,0.25)}"},
            {"Action_Play3DSound", {{"entity", std::string()}, {"soundEffect", std::string("S/Bell.dbr")}},
             "Play 3D Sound Effect {BBell} From {B[empty]}"},
    };
    for (const ActionDescriptionCase& row : cases) {
        // Traces by text and not by class, because some classes appear in two rows.
        SCOPED_TRACE(row.text);
        Trigger* trigger = LoadActionTrigger(row.className, row.keys);
        ASSERT_EQ(trigger->GetActionCount(), 1u);
        EXPECT_STREQ(trigger->GetActionAtIdx(0)->GetDescription(), row.text);
    }
}

// Tokens are matched by exact case, unlike the record names in the tests above, where case and
// slashes may differ.
TEST_F(QuestActionsTest, TokenActionsAnswerForTheirTokenExactly)
{
    Trigger* trigger = LoadActionTrigger("Action_BestowTriggerToken", {{"tokenName", std::string("GateKey")}});
    TriggerAction* action = trigger->GetActionAtIdx(0);
    // Asked of the trigger, which has to pass the question on to its action, the only place this
    // token is named.
    EXPECT_FALSE(trigger->ContainsToken("gatekey"));
    EXPECT_TRUE(trigger->ContainsToken("GateKey"));
    // Clears the name within the action but leaves the action in its trigger. Afterwards its token
    // name is empty and it no longer answers for "GateKey".
    trigger->RemoveTokenReferences("GateKey");
    EXPECT_FALSE(action->ContainsToken("GateKey"));
    EXPECT_EQ(ActionOf<Action_BestowTriggerToken>(*trigger).GetTokenName(), "");
}

} // namespace
} // namespace GAME
