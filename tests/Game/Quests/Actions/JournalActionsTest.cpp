/*
 * Checks what a set of quest actions do to the player, the quest repository, the rules and the
 * interface. A test loads an action into a trigger from key and value pairs, takes it with
 * GetActionAtIdx(0) and fires it with a target object id and a flag that is true when the quest is
 * restored from a save. The result is read from the object that was changed, or from a
 * WorldObjectSceneEvents listener that must exist before the action fires. The quest, the rules
 * and the local player's id come from the shared scene.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/Player.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/RecordingGameUI.h"
#include "WorldObjectScene.h"

namespace GAME {
namespace {

// Keeps the debug texts the interface is asked to show.
class JournalSceneUI : public RecordingGameUI
{
public:
    // Stores a call's three arguments in three parallel vectors, so the same index in each
    // describes the same call. The base class is not called.
    void ShowDebugText(const std::u16string& text, const Color& color, const Vec2& position) override
    {
        texts.push_back(text);
        colors.push_back(color);
        positions.push_back(position);
    }
    std::vector<std::u16string> texts;
    std::vector<Color> colors;
    std::vector<Vec2> positions;
};

using JournalActionsTest = WorldObjectScene;

TEST_F(JournalActionsTest, TokensGoToAndLeaveTheLocalPlayerThroughItsController)
{
    Player* hero = ObjectManager::Get()->GetObject<Player>(me);
    auto* controller = DynamicCast<ControllerPlayer>(ObjectManager::Get()->CreateObjectFromClassName("ControllerPlayer"));
    ASSERT_NE(controller, nullptr);
    // The link is made in both directions: the controller gets the player as parent and the player
    // gets the controller's id. The last part of the test cuts just the player's side.
    controller->AttachParent(me);
    hero->SetControllerId(controller->GetObjectId());

    Trigger* gives = LoadActionTrigger("Action_BestowTriggerToken", {{"tokenName", std::string("GateKey")}});
    // The target id is 0, yet the token still goes to the local player, so this action does not
    // depend on who set off the trigger.
    gives->GetActionAtIdx(0)->Fire(0, false);
    EXPECT_EQ(controller->GetBestowedTokens(), std::vector<std::string>{"GateKey"});

    // OldKey is put straight on the player and not through the controller, because the removal is
    // checked against the player's own tokens.
    hero->BestowTokenNow("OldKey");
    Trigger* takes = LoadActionTrigger("Action_RemoveTriggerToken", {{"tokenName", std::string("OldKey")}});
    takes->GetActionAtIdx(0)->Fire(0, false);
    EXPECT_FALSE(hero->HasToken("OldKey"));

    // Without a controller nothing is given and nothing breaks.
    hero->SetControllerId(0);
    // This is the same action as in the first step, now with the player's controller id at 0. The
    // controller's list must stay at the one token it got then.
    gives->GetActionAtIdx(0)->Fire(0, false);
    EXPECT_EQ(controller->GetBestowedTokens().size(), 1u);
}

TEST_F(JournalActionsTest, RemovingAnItemTakesEveryItemOfItsRecordFromTheLocalPlayer)
{
    records.Record("Records/Items/Ring.dbr", {Text("Class", "Item")});
    records.Record("Records/Items/Helm.dbr", {Text("Class", "Item")});
    // The records are described before the mount and the items are made from them after it; keep
    // that order when adding a record.
    ASSERT_TRUE(records.Mount());
    Player* hero = ObjectManager::Get()->GetObject<Player>(me);
    // Makes an item of the record, puts it in the hero's inventory and returns its object id. The
    // seed is the same for all three, so the two rings differ by object id alone. The check is an
    // EXPECT because the fatal ASSERT macros of GoogleTest need a function that returns void.
    auto carry = [&](const char* record) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = 77;
        Item* item = Item::CreateItem(info);
        EXPECT_NE(item, nullptr);
        hero->GetInventory().AddItemToInventory(item->GetObjectId(), true);
        return item->GetObjectId();
    };
    const uint32_t ring = carry("Records/Items/Ring.dbr");
    const uint32_t another = carry("Records/Items/Ring.dbr");
    const uint32_t helm = carry("Records/Items/Helm.dbr");
    // The key is written with backslashes and other letter case than the record
    // "Records/Items/Ring.dbr". Both rings must still go, so the action has to match record names
    // without regard to either difference, while the helm shows that other records are left alone.
    LoadActionTrigger("Action_RemoveItemFromInventory", {{"itemName", std::string("records\\ITEMS\\ring.dbr")}})
            ->GetActionAtIdx(0)
            ->Fire(me, false);
    EXPECT_FALSE(hero->HasItem(ring));
    EXPECT_FALSE(hero->HasItem(another));
    EXPECT_TRUE(hero->HasItem(helm));
}

TEST_F(JournalActionsTest, TheJournalEntryCarriesTheQuestsRewardsAtTheDifficultyAndIsSilentOnAReFire)
{
    // Item tag, gold and XP are stored under an index, and index 1 is the one the event must carry
    // at GameDifficultyEpic. Skill and attribute rewards take a single value without an index.
    quest->SetRewardItemTag(1, "tagAmulet");
    quest->SetRewardGold(1, 250);
    quest->SetRewardXP(1, 900);
    quest->SetRewardSkill(2);
    quest->SetRewardAttr(3);
    rulesOwned->SetGameDifficulty(GameDifficultyEpic);
    Trigger* trigger = LoadActionTrigger("Action_UpdateJournalEntry", {{"region", 4},
                                                                       {"locationTag", std::string("tagMill")},
                                                                       {"titleTag", std::string("tagRing")},
                                                                       {"fullTextTag", std::string("tagRingText")},
                                                                       {"doComplete", true},
                                                                       {"doSound", true}});
    // The listener has to be alive before the first Fire. It then collects both events in order:
    // heard[0] is the normal fire and heard[1] the restored one.
    WorldObjectSceneEvents<GameEvent_QuestJournalEntry> journal(kQuestJournalEntryEventId);
    TriggerAction* action = trigger->GetActionAtIdx(0);
    action->Fire(me, false);
    // A restored entry is still sent, so that the journal is filled again, but its playSound is
    // false although doSound was loaded as true.
    action->Fire(me, true);
    ASSERT_EQ(journal.heard.size(), 2u);
    const GameEvent_QuestJournalEntry& entry = journal.heard[0];
    EXPECT_EQ(entry.quest, quest->GetHandle());
    EXPECT_EQ(entry.region, 4);
    EXPECT_EQ(entry.locationTag, "tagMill");
    EXPECT_EQ(entry.titleTag, "tagRing");
    EXPECT_EQ(entry.fullTextTag, "tagRingText");
    EXPECT_EQ(entry.rewardItemTag, "tagAmulet");
    EXPECT_EQ(entry.rewardGold, 250);
    EXPECT_EQ(entry.rewardXP, 900);
    EXPECT_EQ(entry.rewardSkill, 2);
    EXPECT_EQ(entry.rewardAttr, 3);
    EXPECT_TRUE(entry.complete);
    EXPECT_TRUE(entry.playSound);
    EXPECT_FALSE(journal.heard[1].playSound) << "restored after a load";
}

// One row of the marker table: the action and keys to load, the flag given to Fire, and the event
// that must come out. The quest field of the expected event is left unset, as it is compared with
// the scene's quest instead.
struct MarkerCase
{
    const char* name;
    const char* className;
    QuestKeys keys;
    bool refire;
    GameEvent_QuestMapMarker expected;
};

// Builds an expected event. The flags are stored in argument order: complete in a, sound in b and
// isNew in c.
GameEvent_QuestMapMarker JournalMarker(const char* description, const char* bullet, bool complete, bool sound,
                                       bool isNew)
{
    GameEvent_QuestMapMarker event;
    event.first = description;
    event.second = bullet;
    event.a = complete;
    event.b = sound;
    event.c = isNew;
    return event;
}

TEST_F(JournalActionsTest, MapMarkersPlayTheirSoundOnlyWhenNewAndTheUpdateOnlyWhenItCompletes)
{
    const QuestKeys marker = {{"descriptionTag", std::string("tagMill")}, {"bulletPointTag", std::string("tagGo")}};
    // Works on a copy of the shared tags, so the rows differ in doComplete alone. The sound is
    // asked for in both, which leaves it to the action to hold it back.
    auto with = [&](bool complete) {
        QuestKeys keys = marker;
        keys.push_back({"doComplete", complete});
        keys.push_back({"doSound", true});
        return keys;
    };
    // All rows ask for the sound. An update with doComplete false gives a, b, c as false, false,
    // true: new, but silent. With doComplete true all three are true. Re-fired, the same keys give
    // true, false, false, so completion survives the reload while sound and newness do not. A
    // clear has no doComplete key and sounds without it, unless it is re-fired.
    const std::vector<MarkerCase> cases = {
            {"update, not complete", "Action_UpdateMapMarker", with(false), false,
             JournalMarker("tagMill", "tagGo", false, false, true)},
            {"update, complete", "Action_UpdateMapMarker", with(true), false,
             JournalMarker("tagMill", "tagGo", true, true, true)},
            {"update re-fired", "Action_UpdateMapMarker", with(true), true,
             JournalMarker("tagMill", "tagGo", true, false, false)},
            {"clear", "Action_ClearMapMarker", {{"doSound", true}}, false, JournalMarker("", "", false, true, true)},
            {"clear re-fired", "Action_ClearMapMarker", {{"doSound", true}}, true,
             JournalMarker("", "", false, false, false)},
    };
    for (const MarkerCase& row : cases) {
        SCOPED_TRACE(row.name);
        Trigger* trigger = LoadActionTrigger(row.className, row.keys);
        // The listener is made anew for each row, so the count of one below covers this row's Fire
        // and not events from earlier rows.
        WorldObjectSceneEvents<GameEvent_QuestMapMarker> markers(kQuestMapMarkerEventId);
        trigger->GetActionAtIdx(0)->Fire(me, row.refire);
        ASSERT_EQ(markers.heard.size(), 1u);
        const GameEvent_QuestMapMarker& heard = markers.heard[0];
        EXPECT_EQ(heard.quest, quest->GetHandle());
        EXPECT_EQ(heard.first, row.expected.first);
        EXPECT_EQ(heard.second, row.expected.second);
        EXPECT_EQ(heard.a, row.expected.a);
        EXPECT_EQ(heard.b, row.expected.b);
        EXPECT_EQ(heard.c, row.expected.c);
    }
}

TEST_F(JournalActionsTest, DialogTabQuestGivenAndCompleteNowReachTheProgramAsEvents)
{
    WorldObjectSceneEvents<GameEvent_QuestDialogTab> tabs(kQuestDialogTabEventId);
    WorldObjectSceneEvents<GameEvent_QuestGiven> given(kQuestGivenEventId);
    WorldObjectSceneEvents<GameEvent_CompleteQuestNow> completed(kCompleteQuestNowEventId);

    LoadActionTrigger("Action_UpdateDialogTab", {{"dialogPak", std::string("Records/Dialogs/Elder.dbr")}})
            ->GetActionAtIdx(0)
            ->Fire(me, false);
    ASSERT_EQ(tabs.heard.size(), 1u);
    EXPECT_EQ(tabs.heard[0].quest, quest->GetHandle());
    EXPECT_EQ(tabs.heard[0].tab, "Records/Dialogs/Elder.dbr");

    LoadActionTrigger("Action_BestowQuest", {{"questFile", std::string("Quests\\Demo\\Mill.qst")}})
            ->GetActionAtIdx(0)
            ->Fire(me, false);
    ASSERT_EQ(given.heard.size(), 1u);
    // The quest file path is turned into a Name for this event, so the comparison needs a Name
    // made from the same text. The completion event further down carries the path as a plain
    // string.
    EXPECT_EQ(given.heard[0].quest, Name::Create("Quests\\Demo\\Mill.qst"));

    TriggerAction* complete =
            LoadActionTrigger("Action_CompleteQuestNow", {{"questFile", std::string("Quests/Demo/Mill.qst")}})
                    ->GetActionAtIdx(0);
    complete->Fire(me, false);
    // The re-fire still sends an event, with both flags off. The test joins them with "or" for
    // that reason: one flag left on is enough to fail.
    complete->Fire(me, true);
    ASSERT_EQ(completed.heard.size(), 2u);
    EXPECT_EQ(completed.heard[0].questFile, "Quests/Demo/Mill.qst");
    EXPECT_TRUE(completed.heard[0].a && completed.heard[0].b);
    EXPECT_FALSE(completed.heard[1].a || completed.heard[1].b) << "a re-fire";
}

TEST_F(JournalActionsTest, ResetTriggerResetsTriggersOfThatTagInEveryQuest)
{
    // A second quest of the repository with a fired trigger of the same tag.
    Quest* other = Quest::Spawn(1u << 24);
    other->SetHandle("quests/demo/mill.qst");
    Trigger* elsewhere = other->AddNewQuestStep()->AddNewTrigger();
    elsewhere->SetDisplayTag("Gate");
    elsewhere->Fire(false);
    // The second quest must be in the repository for the reset to reach its trigger, since the
    // reset action itself is loaded into the scene's quest.
    QuestRepository::Get()->AddQuest(other);
    // No tag is set here, yet this trigger must be reset by "Gate" below, so the test relies on
    // LoadActionTrigger giving its triggers that tag.
    Trigger* mine = LoadActionTrigger("Action_DebugText", {{"debugText", std::string("x")}});
    mine->Fire(false);

    // Two names that must not match: an empty name does not stand for all triggers, and "gate"
    // differs from "Gate" in case alone, so the comparison is case-sensitive.
    for (const char* name : {"", "gate"}) {
        LoadActionTrigger("Action_ResetTrigger", {{"name", std::string(name)}})->GetActionAtIdx(0)->Fire(me, false);
        EXPECT_TRUE(elsewhere->HasFired()) << "an empty name or another spelling resets nothing";
    }
    LoadActionTrigger("Action_ResetTrigger", {{"name", std::string("Gate")}})->GetActionAtIdx(0)->Fire(me, false);
    EXPECT_FALSE(elsewhere->HasFired());
    EXPECT_FALSE(mine->HasFired());
}

// The result is the counter's value after the action, starting from 10.
struct CounterCase
{
    int mode;
    int value;
    int result;
};

TEST_F(JournalActionsTest, CountersRiseFallAreSetOrAreLeftByMode)
{
    // Starting from 10 with value 3: mode 0 adds and gives 13, mode 1 subtracts and gives 7, mode
    // 2 sets 3, and the unknown mode 7 leaves 10.
    const std::vector<CounterCase> cases = {{0, 3, 13}, {1, 3, 7}, {2, 3, 3}, {7, 3, 10}};
    for (const CounterCase& row : cases) {
        SCOPED_TRACE(row.mode);
        // Put back to 10 for every row; otherwise the second row would start from the 13 left by
        // the first.
        QuestRepository::Get()->SetCounter("wolves", 10);
        LoadActionTrigger("Action_CounterUpdate", {{"name", std::string("wolves")}, {"mode", row.mode}, {"value", row.value}})
                ->GetActionAtIdx(0)
                ->Fire(me, false);
        EXPECT_EQ(QuestRepository::Get()->GetCounter("wolves"), row.result);
    }
}

TEST_F(JournalActionsTest, ATutorialPageOpensOnlyForTheLocalPlayersTrigger)
{
    const uint32_t stranger = MakeStranger();
    TriggerAction* tutorial = LoadActionTrigger("Action_SendTutorialEvent", {{"index", 5}})->GetActionAtIdx(0);
    // Neither an empty target id nor another player's id may unlock the page. The same action is
    // then fired with the local player's id, so the target is the one thing that changes.
    for (uint32_t target : {0u, stranger})
        tutorial->Fire(target, false);
    EXPECT_FALSE(rulesOwned->IsTutorialPageUnlocked(5));
    tutorial->Fire(me, false);
    EXPECT_TRUE(rulesOwned->IsTutorialPageUnlocked(5));
}

TEST_F(JournalActionsTest, DebugTextIsShownWidenedAndCutAt512Characters)
{
    JournalSceneUI ui;
    TriggerAction* text = LoadActionTrigger("Action_DebugText", {{"debugText", std::string("door opened")}})->GetActionAtIdx(0);
    text->Fire(me, false); // no interface yet: nothing shown, nothing breaks
    rulesOwned->SetUI(&ui);
    text->Fire(me, false);
    LoadActionTrigger("Action_DebugText", {{"debugText", std::string(600, 'x')}})->GetActionAtIdx(0)->Fire(me, false);
    // The interface is a local object and the rules hold a pointer to it, so the pointer is taken
    // back before the test ends.
    rulesOwned->SetUI(nullptr);
    // Three fires give two texts, because the first came before the interface was set. So texts[0]
    // belongs to the second fire and texts[1] to the text of 600 characters, of which 512 remain.
    ASSERT_EQ(ui.texts.size(), 2u);
    EXPECT_EQ(ui.texts[0], u"door opened");
    EXPECT_EQ(ui.texts[1], std::u16string(512, u'x'));
    EXPECT_FLOAT_EQ(ui.colors[0].red, 0.6f);
    EXPECT_FLOAT_EQ(ui.colors[0].blue, 1.0f);
    EXPECT_FLOAT_EQ(ui.positions[0].x, 100.0f);
    EXPECT_FLOAT_EQ(ui.positions[0].y, 100.0f);
}

} // namespace
} // namespace GAME
