/*
 * Exercises the quest trigger conditions one at a time: a trigger holding a single condition is
 * loaded from a set of keys, the game world is changed or an event is delivered, and the trigger
 * is then asked whether it fired. Events reach a condition by two routes, a broadcast through the
 * EventManager, which needs the condition to be registered there, or a direct call of its handler.
 * The large table runs its rows in order on one fixture, so players, tokens, counters and the main
 * player carry over from row to row, while the trigger is loaded anew for each and removed
 * afterwards. Further tests cover ratchet resets, network clients, unregistering, description
 * texts and a byte-exact read and write of the keys.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/TextParser.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Items/Inventory/Inventory.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/QuestConditions.h"
#include "Game/Quests/Triggers/TriggerSeams.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameStrings.h"
#include "QuestTriggerFixture.h"

namespace GAME {
namespace {

// Public, for the rows of the tables to act through.
class QuestConditionsTest : public QuestTriggerTest
{
public:
    // Works on index 0 because the triggers here are loaded with exactly one condition. T has to
    // be the class the trigger was loaded with, as the returned reference comes straight from the
    // cast.
    template <class T>
    T& ConditionOf(Trigger& trigger)
    {
        T* condition = dynamic_cast<T*>(trigger.GetConditionAtIdx(0));
        EXPECT_NE(condition, nullptr);
        return *condition;
    }

    // Broadcasts the spawn, so a condition learns which id belongs to its volume record. No volume
    // object is made; the name and the id in the event are enough for the conditions tested here,
    // which is why rows can pick ids such as 900 freely.
    void SpawnVolume(const std::string& name, uint32_t id)
    {
        GameEvent_GenericEntitySpawn event;
        event.objectName = name;
        event.objectId = id;
        EventManager::Get()->Send(&event, event.eventId);
    }
    // The counterpart of SpawnVolume. Pass the same record and id that were spawned, so that the
    // condition can drop that one id and keep others of the same record.
    void DestroyVolume(const std::string& name, uint32_t id)
    {
        GameEvent_GenericEntityDestroy event;
        event.objectName = name;
        event.objectId = id;
        EventManager::Get()->Send(&event, event.eventId);
    }
    // Builds the event without sending it. The rows hand it to the condition themselves, so
    // entering a volume does not depend on an EventManager registration, whereas Exit below does.
    static GameEvent_EnterBoundingVolume Enter(uint32_t volume, uint32_t entity)
    {
        GameEvent_EnterBoundingVolume event;
        event.volumeId = volume;
        event.entityId = entity;
        return event;
    }
    // Goes through the EventManager, so a row using it also proves that the exit condition
    // registered itself when its trigger was loaded.
    void Exit(uint32_t volume, uint32_t entity)
    {
        GameEvent_ExitBoundingVolume event;
        event.volumeId = volume;
        event.entityId = entity;
        EventManager::Get()->Send(&event, event.eventId);
    }
    // The killer travels as attackerId and the victim as objectId. Condition_KillCreature turns
    // them into the trigger's action target and secondary action target, so swapping the two
    // arguments would swap the targets.
    static GameEvent_CreatureDeath Death(const std::string& record, uint32_t creature, uint32_t killer)
    {
        GameEvent_CreatureDeath event;
        event.recordName = record;
        event.objectId = creature;
        event.attackerId = killer;
        return event;
    }
    // Tells a condition which creature id currently stands for a record. The id is passed on as it
    // is, so a row can also name a creature that was not made.
    static GameEvent_CreatureInitialUpdate FirstUpdate(const std::string& record, uint32_t id)
    {
        GameEvent_CreatureInitialUpdate event;
        event.objectName = record;
        event.objectId = id;
        return event;
    }
    // The event carries ids and no record name, so the item must be a real object from Make;
    // otherwise there would be no record to compare with itemRecord.
    void Use(uint32_t user, uint32_t item)
    {
        GameEvent_FixedItemUse event;
        event.userId = user;
        event.objectId = item;
        EventManager::Get()->Send(&event, event.eventId);
    }
    // Like Use, this sends ids alone, so the item has to exist with its record. The flag decides
    // whether the add counts as a pick-up: the rows below expect false to count and true to be
    // ignored.
    void Add(uint32_t owner, uint32_t item, bool flag)
    {
        GameEvent_ItemAdd event;
        event.ownerId = owner;
        event.itemId = item;
        event.flag = flag;
        EventManager::Get()->Send(&event, event.eventId);
    }
    // One template serves both the move and the animation event, since each has a tag and an
    // objectName. The second argument is a record name, not an object id.
    template <class Event>
    void Completed(const std::string& tag, const std::string& character)
    {
        Event event;
        event.tag = tag;
        event.objectName = character;
        EventManager::Get()->Send(&event, event.eventId);
    }
    // Gives a creature an exact share of life, for example 99 of 200. The order matters: the total
    // is loaded and updated first, then the stats are read out, changed and restored, so the other
    // values in the info go back as they were.
    void LifeOf(uint32_t id, unsigned current, unsigned total)
    {
        // The life total comes from the creature's record values, the
        // current life as a save restores it.
        Character* character = ObjectManager::Get()->GetObject<Character>(id);
        CharacterBio& bio = character->GetCharacterBio();
        // One key, value and closing comma per line is the form the table parser is fed here; a
        // total of 200 gives "characterLife,200," and a line break.
        const std::string text = "characterLife," + std::to_string(total) + ",\n";
        LoadTable table;
        BasicTextParser<char> parser(text.c_str(), static_cast<unsigned>(text.size()));
        table.Deserialize(parser);
        bio.Load(table);
        bio.Update(*character, 0);
        CharacterBioReplicaInfo info;
        bio.GetCurrentBioStats(info);
        info.currentLife = current;
        info.tainted = true;
        bio.RestoreCurrentBioStats(info, false);
    }
};

// What each row does to the world after its trigger was read; then the
// trigger is asked once more, as the repository's poll of active triggers
// does, and must have fired or not.
struct ConditionCase
{
    // Printed through SCOPED_TRACE, so a failing check inside the shared loop can be traced to its
    // row.
    const char* name;
    // Used twice: to load the condition, and as the text GetNameOfClass must return for it.
    const char* className;
    // The order of the keys counts, because they are written to the trigger's file in the order
    // given here.
    QuestKeys keys;
    // Turns the condition round, so a row with true fires when the plain test does not hold.
    bool isNot;
    // Runs after the trigger is loaded and before the final poll. The lambdas that capture by
    // reference use strings of the test body, which outlive the loop that calls them. A row whose
    // condition already holds may leave this empty.
    std::function<void(QuestConditionsTest&, Trigger&)> act;
    // The state expected after the closing poll, not straight after act. Conditions that look at
    // the state of the world, such as tokens and counters, are settled by that poll.
    bool fires;
};

// Most rows that must not fire differ from a firing row in a single point, such as the player, the
// record or the tag, so a failure shows which test inside the condition went missing. Keep that in
// mind when adding rows.
TEST_F(QuestConditionsTest, EachConditionFiresItsTriggerOnlyOnTheEventsThatCount)
{
    // The keys use this spelling, while several rows deliver the same record with backslashes or
    // in another case and still expect a match.
    const std::string volume = "Records/Volumes/Gate.dbr";
    const std::string wolf = "Records/Creatures/Wolf.dbr";
    const std::vector<ConditionCase> cases = {
            {"a player in party enters a volume of the record", "Condition_EnterVolume",
             {{"volumeRecord", volume}, {"entityRecord", std::string()}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // Case and separators differ from the key on purpose: the volume must still be
                 // recognised as one of the record.
                 t.SpawnVolume("RECORDS\\volumes\\gate.DBR", 900);
                 // As the repository hands it over, by the volume's name.
                 const GameEvent_EnterBoundingVolume enter = Enter(900, t.me);
                 t.ConditionOf<Condition_EnterVolume>(trigger).HandleEvent(&enter);
                 // With an empty entityRecord the condition looks for players, and the one who
                 // entered becomes the action target.
                 EXPECT_EQ(trigger.GetActionTarget(), t.me);
             },
             true},
            {"a player in no party with me enters", "Condition_EnterVolume",
             {{"volumeRecord", volume}, {"entityRecord", std::string()}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // The volume is the right one here, so the stranger's lack of a party with me is
                 // the sole reason not to fire.
                 t.SpawnVolume(volume, 900);
                 t.ConditionOf<Condition_EnterVolume>(trigger).OnEnterBoundingVolume(Enter(900, t.MakeStranger()));
             },
             false},
            {"a volume never spawned under the record", "Condition_EnterVolume",
             {{"volumeRecord", volume}, {"entityRecord", std::string()}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // Volume 901 is announced, but under another record. It must therefore stay off
                 // the condition's list, even though the player entering it would qualify.
                 t.SpawnVolume("Records/Volumes/Other.dbr", 901);
                 t.ConditionOf<Condition_EnterVolume>(trigger).OnEnterBoundingVolume(Enter(901, t.me));
             },
             false},
            {"a destroyed volume is left off the list", "Condition_EnterVolume",
             {{"volumeRecord", volume}, {"entityRecord", std::string()}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // One record can stand for several volumes at once, so both ids are listed;
                 // destroying 900 must leave 902 in place.
                 t.SpawnVolume(volume, 900);
                 t.SpawnVolume(volume, 902);
                 t.DestroyVolume(volume, 900);
                 auto& condition = t.ConditionOf<Condition_EnterVolume>(trigger);
                 EXPECT_EQ(condition.GetVolumes(), std::vector<uint32_t>{902});
                 // The entering player would count, so this fails to fire just because id 900 is
                 // no longer on the list.
                 condition.OnEnterBoundingVolume(Enter(900, t.me));
             },
             false},
            {"only the latest creature of the entity record counts", "Condition_EnterVolume",
             {{"volumeRecord", volume}, {"entityRecord", wolf}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // Two creatures of one record, to show that the condition keeps a single id and
                 // does not compare records when something enters.
                 const uint32_t first = t.Make("Monster", wolf);
                 const uint32_t latest = t.Make("Monster", wolf);
                 t.SpawnVolume(volume, 900);
                 auto& condition = t.ConditionOf<Condition_EnterVolume>(trigger);
                 condition.OnCreatureInitialUpdate(FirstUpdate(wolf, first));
                 // This second update replaces the first id, so from here on the tracked creature
                 // is the latest one.
                 condition.OnCreatureInitialUpdate(FirstUpdate(wolf, latest));
                 condition.OnEnterBoundingVolume(Enter(900, first));
                 EXPECT_FALSE(trigger.HasFired());
                 // Once entityRecord is filled, being a player in the party no longer helps.
                 condition.OnEnterBoundingVolume(Enter(900, t.me));
                 EXPECT_FALSE(trigger.HasFired()) << "the player is not the tracked creature";
                 condition.OnEnterBoundingVolume(Enter(900, latest));
                 EXPECT_EQ(trigger.GetActionTarget(), latest);
             },
             true},
            {"the local person's character leaves", "Condition_ExitVolume", {{"volumeRecord", volume}}, false,
             [&](QuestConditionsTest& t, Trigger&) {
                 t.SpawnVolume(volume, 900);
                 // There is no direct call on the condition: the row relies on the exit event
                 // reaching it through the EventManager.
                 t.Exit(900, t.me);
             },
             true},
            {"another player leaving does not count", "Condition_ExitVolume", {{"volumeRecord", volume}}, false,
             [&](QuestConditionsTest& t, Trigger&) {
                 t.SpawnVolume(volume, 900);
                 // Same volume and same event as in the row before; just the player differs.
                 t.Exit(900, t.MakeStranger());
             },
             false},
            {"single play: a kill by anyone counts", "Condition_KillCreature", {{"creatureRecord", wolf}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // The killer is a monster, neither me nor a party member, so a party test on the
                 // killer would make this row fail.
                 const uint32_t killer = t.Make("Monster", "Records/Creatures/Bear.dbr");
                 const uint32_t victim = t.Make("Monster", wolf);
                 t.ConditionOf<Condition_KillCreature>(trigger).OnCreatureDeath(
                         Death("records\\creatures\\WOLF.dbr", victim, killer));
                 // The killer is the main target and the victim the secondary one, so actions of
                 // the trigger can address either.
                 EXPECT_EQ(trigger.GetActionTarget(), killer);
                 EXPECT_EQ(trigger.GetSecondaryActionTarget(), victim);
             },
             true},
            {"a death of another record", "Condition_KillCreature", {{"creatureRecord", wolf}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // The name begins like the watched record, so comparing less than the whole name
                 // would count this death by mistake.
                 t.ConditionOf<Condition_KillCreature>(trigger).OnCreatureDeath(
                         Death("Records/Creatures/Wolf2.dbr", 77, t.me));
             },
             false},
            {"kill-all waits for every creature the proxy placed", "Condition_KillAllCreaturesFromProxy",
             {{"proxyRecord", std::string("Records/Proxies/Pack.dbr")}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 auto& condition = t.ConditionOf<Condition_KillAllCreaturesFromProxy>(trigger);
                 // The check stands before the kill, so it sees the trigger after zero, one and
                 // two deaths and must find it unfired each time. The third death completes the
                 // count.
                 for (int kill = 0; kill < 3; ++kill) {
                     EXPECT_FALSE(trigger.HasFired()) << kill;
                     const uint32_t id = t.Make("Monster", wolf);
                     Monster* monster = ObjectManager::Get()->GetObject<Monster>(id);
                     // The parent is matched by record name in any case, here in lower case
                     // against a key with capitals.
                     monster->SetProxyParent("records/proxies/pack.dbr");
                     // The number includes the creature itself: with 3 set on each monster, three
                     // deaths are needed, not four.
                     monster->SetProxyNumSiblings(3);
                     condition.OnCreatureDeath(Death(wolf, id, t.me));
                 }
                 EXPECT_EQ(trigger.GetActionTarget(), 0u) << "kill-all names no target";
             },
             true},
            {"kill-all ignores monsters of another proxy", "Condition_KillAllCreaturesFromProxy",
             {{"proxyRecord", std::string("Records/Proxies/Pack.dbr")}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 const uint32_t id = t.Make("Monster", wolf);
                 Monster* monster = ObjectManager::Get()->GetObject<Monster>(id);
                 monster->SetProxyParent("Records/Proxies/Other.dbr");
                 // With a sibling count of 1 this single kill would be enough, so nothing but the
                 // foreign proxy name stops it.
                 monster->SetProxyNumSiblings(1);
                 t.ConditionOf<Condition_KillAllCreaturesFromProxy>(trigger).OnCreatureDeath(Death(wolf, id, t.me));
             },
             false},
            {"a herd of three: the third kill", "Condition_KillCreatureHerd",
             {{"creatureRecord", wolf}, {"creatureCount", 3}, {"questWindowDisplay", std::string("Wolves")}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // The herd is counted from the death events alone. No monsters are made for 11,
                 // 12 and 13, unlike in the proxy rows, where the proxy data has to be read from
                 // the creature.
                 auto& condition = t.ConditionOf<Condition_KillCreatureHerd>(trigger);
                 condition.OnCreatureDeath(Death(wolf, 11, t.me));
                 condition.OnCreatureDeath(Death(wolf, 12, t.me));
                 std::vector<std::string> lines;
                 trigger.GetQuestInformation(lines);
                 // The line is built from questWindowDisplay, the kills so far and creatureCount,
                 // so two deaths out of three give "Wolves 2/3".
                 EXPECT_EQ(lines, std::vector<std::string>{"Wolves 2/3"});
                 EXPECT_FALSE(trigger.HasFired());
                 condition.OnCreatureDeath(Death(wolf, 13, t.me));
             },
             true},
            {"a fixed item of the record used by me", "Condition_UseFixedItem",
             {{"itemRecord", std::string("Records/Fixed/Lever.dbr")}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // The record given to the item mixes backslashes and lower case, so the match has
                 // to ignore both differences.
                 t.Use(t.me, t.Make("FixedItem", "Records\\Fixed\\lever.dbr"));
                 EXPECT_EQ(trigger.GetActionTarget(), t.me);
             },
             true},
            {"a fixed item used by a player not in party", "Condition_UseFixedItem",
             {{"itemRecord", std::string("Records/Fixed/Lever.dbr")}}, false,
             [&](QuestConditionsTest& t, Trigger&) { t.Use(t.MakeStranger(), t.Make("FixedItem", "Records/Fixed/Lever.dbr")); },
             false},
            {"an item picked up by me", "Condition_PickupItem", {{"itemRecord", std::string("Records/Items/Key.dbr")}},
             false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 t.Add(t.me, t.Make("Item", "Records/Items/Key.dbr"), false);
                 // The owner named in the event becomes the action target, not the item.
                 EXPECT_EQ(trigger.GetActionTarget(), t.me);
             },
             true},
            {"a flagged item add is no pick-up", "Condition_PickupItem",
             {{"itemRecord", std::string("Records/Items/Key.dbr")}}, false,
             [&](QuestConditionsTest& t, Trigger&) { t.Add(t.me, t.Make("Item", "Records/Items/Key.dbr"), true); },
             false},
            {"a conversation of mine with the NPC", "Condition_ConversationStart",
             {{"personRecord", std::string("Records/Npcs/Elder.dbr")}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 GameEvent_ConversationBegin event;
                 // The NPC is recognised by its record name in the event, again whatever the case;
                 // no NPC object is made.
                 event.npcName = "records/npcs/elder.dbr";
                 event.playerId = t.me;
                 t.ConditionOf<Condition_ConversationStart>(trigger).HandleEvent(&event);
             },
             true},
            {"another player's conversation", "Condition_ConversationStart",
             {{"personRecord", std::string("Records/Npcs/Elder.dbr")}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 GameEvent_ConversationBegin event;
                 event.npcName = "Records/Npcs/Elder.dbr";
                 // The NPC matches, so the player alone decides that this conversation does not
                 // count.
                 event.playerId = t.MakeStranger();
                 t.ConditionOf<Condition_ConversationStart>(trigger).OnConversationBegin(event);
             },
             false},
            {"I own the token", "Condition_OwnsTriggerToken", {{"tokenName", std::string("GateKey")}}, false,
             [&](QuestConditionsTest& t, Trigger&) {
                 // No event is sent. The poll after act is what finds the token on the player and
                 // fires the trigger.
                 ObjectManager::Get()->GetObject<Player>(t.me)->BestowTokenNow("GateKey");
             },
             true},
            {"a token of another case is another token", "Condition_OwnsTriggerToken",
             {{"tokenName", std::string("GateKey")}}, false,
             [&](QuestConditionsTest& t, Trigger&) {
                 // The previous row gave GateKey to this same player, and the fixture lives on
                 // between rows. Without the clearing, the old token would fire the trigger and
                 // hide the difference in case.
                 ObjectManager::Get()->GetObject<Player>(t.me)->ClearTokens();
                 ObjectManager::Get()->GetObject<Player>(t.me)->BestowTokenNow("gatekey");
             },
             false},
            {"not owning, with no player at all", "Condition_OwnsTriggerToken", {{"tokenName", std::string("GateKey")}},
             true, [&](QuestConditionsTest& t, Trigger&) { t.Rules().GetPlayerManagerClient()->SetMainPlayer(0); },
             true},
            {"a token received, whatever its case", "Condition_GotToken", {{"tokenName", std::string("GateKey")}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // A stranger is used on purpose: this condition takes the token event of a player
                 // outside the party and makes that player the action target.
                 const uint32_t stranger = t.MakeStranger();
                 GameEvent_GotToken event;
                 event.playerId = stranger;
                 // Unlike Condition_OwnsTriggerToken above, which compares the exact case, this
                 // condition accepts the name in capitals.
                 event.tokenName = "GATEKEY";
                 EventManager::Get()->Send(&event, event.eventId);
                 EXPECT_EQ(trigger.GetActionTarget(), stranger) << "no party test";
             },
             true},
            {"not having the item, with no action target", "Condition_CharacterHasItem",
             {{"itemName", std::string("Records/Items/Key.dbr")}}, true, [](QuestConditionsTest&, Trigger&) {}, true},
            {"the action target lacks the item", "Condition_CharacterHasItem",
             {{"itemName", std::string("Records/Items/Key.dbr")}}, false,
             [](QuestConditionsTest& t, Trigger& trigger) { trigger.SetActionTarget(t.me); }, false},
            {"play begins", "Condition_OnLevelLoad", {}, false,
             [](QuestConditionsTest&, Trigger& trigger) {
                 // The condition is met by this event, which marks the start of play. The test on
                 // a network client further down sends the same event and expects CanSpawn to be
                 // false.
                 GameEvent_PreRun event;
                 EventManager::Get()->Send(&event, event.eventId);
                 EXPECT_TRUE(trigger.CanSpawn()) << "single play spawns";
             },
             true},
            {"the named quest completes", "Condition_OnQuestComplete",
             {{"questFile", std::string("Quests/Demo/Gate.qst")}}, false,
             [](QuestConditionsTest&, Trigger& trigger) {
                 GameEvent_QuestComplete event;
                 // The event carries the quest as a Name, so the path is normalized before the
                 // Name is created; the condition's key holds the plain spelling.
                 event.quest = Name::Create(GetNormalizedPath("Quests/Demo/Gate.qst").c_str());
                 EventManager::Get()->Send(&event, event.eventId);
                 // The right quest is not enough: with neither flag set the event is ignored.
                 // Setting b alone then makes the same event count.
                 EXPECT_FALSE(trigger.HasFired()) << "both flags false";
                 event.b = true;
                 EventManager::Get()->Send(&event, event.eventId);
             },
             true},
            {"another quest completes", "Condition_OnQuestComplete", {{"questFile", std::string("Quests/Demo/Gate.qst")}},
             false,
             [](QuestConditionsTest&, Trigger&) {
                 GameEvent_QuestComplete event;
                 event.quest = Name::Create("quests\\demo\\other.qst");
                 // A flag is set so that the event is not ignored for having both flags false; the
                 // other quest name has to be the reason.
                 event.a = true;
                 EventManager::Get()->Send(&event, event.eventId);
             },
             false},
            {"a move under the exact tag", "Condition_MoveCompleted",
             {{"characterRecord", std::string("Records/Npcs/Elder.dbr")}, {"idTag", std::string("ToGate")}}, false,
             [](QuestConditionsTest& t, Trigger& trigger) {
                 // The record matches and the tag differs just in case, so this call isolates the
                 // comparison of tags. The record itself may be spelled differently, as the next
                 // call shows.
                 t.Completed<GameEvent_MoveCompleted>("togate", "Records/Npcs/Elder.dbr");
                 EXPECT_FALSE(trigger.HasFired()) << "tags are case-sensitive";
                 t.Completed<GameEvent_MoveCompleted>("ToGate", "records\\npcs\\elder.dbr");
             },
             true},
            {"a move of a creature the proxy placed", "Condition_MoveCompleted",
             {{"characterRecord", std::string("Records/Proxies/Pack.dbr")}, {"idTag", std::string("ToGate")}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // The move event names the wolf's record, which is not the characterRecord. It
                 // counts because the condition knows the proxy and the proxy lists a wolf among
                 // its primary objects.
                 const uint32_t proxy = t.Make("Proxy", "Records/Proxies/Pack.dbr");
                 const uint32_t member = t.Make("Monster", wolf);
                 ObjectManager::Get()->GetObject<Proxy>(proxy)->SetPrimaryObjects({member});
                 GameEvent_GenericEntityInitialUpdate update;
                 update.objectName = "Records/Proxies/Pack.dbr";
                 update.objectId = proxy;
                 // This tells the condition the proxy's object id, which it needs to get from the
                 // proxy's record to its members. It has to come before the move event.
                 t.ConditionOf<Condition_MoveCompleted>(trigger).OnGenericEntityInitialUpdate(update);
                 t.Completed<GameEvent_MoveCompleted>("ToGate", wolf);
             },
             true},
            {"an animation under another tag", "Condition_AnimationCompleted",
             {{"characterRecord", std::string("Records/Npcs/Elder.dbr")}, {"idTag", std::string("Bow")}}, false,
             [](QuestConditionsTest& t, Trigger&) { t.Completed<GameEvent_AnimationCompleted>("Wave", "Records/Npcs/Elder.dbr"); },
             false},
            {"an animation under its tag", "Condition_AnimationCompleted",
             {{"characterRecord", std::string("Records/Npcs/Elder.dbr")}, {"idTag", std::string("Bow")}}, false,
             [](QuestConditionsTest& t, Trigger&) { t.Completed<GameEvent_AnimationCompleted>("Bow", "Records/Npcs/Elder.dbr"); },
             true},
            {"counter mode 2, value 5: counter 4", "Condition_CounterState",
             {{"name", std::string("wolves")}, {"mode", 2}, {"value", 5}}, false,
             [](QuestConditionsTest&, Trigger&) { QuestRepository::Get()->SetCounter("wolves", 4); }, true},
            {"counter mode 2, value 5: counter 6", "Condition_CounterState",
             {{"name", std::string("wolves")}, {"mode", 2}, {"value", 5}}, false,
             [](QuestConditionsTest&, Trigger&) { QuestRepository::Get()->SetCounter("wolves", 6); }, false},
            // Equal to the value: mode 2 is strict, mode 3 is not.
            {"counter mode 2, value 5: counter 5", "Condition_CounterState",
             {{"name", std::string("wolves")}, {"mode", 2}, {"value", 5}}, false,
             [](QuestConditionsTest&, Trigger&) { QuestRepository::Get()->SetCounter("wolves", 5); }, false},
            {"counter mode 3, value 5: counter 5", "Condition_CounterState",
             {{"name", std::string("wolves")}, {"mode", 3}, {"value", 5}}, false,
             [](QuestConditionsTest&, Trigger&) { QuestRepository::Get()->SetCounter("wolves", 5); }, true},
            {"50 % is not above 50 %", "Condition_MonsterState",
             {{"name", wolf}, {"type", 0}, {"mode", 2}, {"value", 50}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 const uint32_t id = t.Make("Monster", wolf);
                 // 100 of 200 is exactly 50 percent, and mode 2 asks for more than the value, so
                 // the trigger stays quiet.
                 t.LifeOf(id, 100, 200);
                 t.ConditionOf<Condition_MonsterState>(trigger).OnCreatureInitialUpdate(FirstUpdate(wolf, id));
             },
             false},
            {"50 % is at least 50 %", "Condition_MonsterState",
             {{"name", wolf}, {"type", 0}, {"mode", 3}, {"value", 50}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 const uint32_t id = t.Make("Monster", wolf);
                 // The same life as in the row before; mode 3 includes equality, so 50 percent is
                 // now enough.
                 t.LifeOf(id, 100, 200);
                 t.ConditionOf<Condition_MonsterState>(trigger).OnCreatureInitialUpdate(FirstUpdate(wolf, id));
             },
             true},
            {"99 of 200 life is below 50 %", "Condition_MonsterState",
             {{"name", wolf}, {"type", 0}, {"mode", 4}, {"value", 50}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 const uint32_t id = t.Make("Monster", wolf);
                 t.LifeOf(id, 99, 200);
                 auto& condition = t.ConditionOf<Condition_MonsterState>(trigger);
                 condition.OnCreatureInitialUpdate(FirstUpdate(wolf, id));
                 // 99 of 200 is 49.5 percent, which is cut to the whole number 49 and so lies
                 // below 50. Rounding up would give 50 and the row would not fire.
                 EXPECT_EQ(condition.GetPercent(), 49);
             },
             true},
            {"a total of 0 is 0 %", "Condition_MonsterState",
             {{"name", wolf}, {"type", 0}, {"mode", 0}, {"value", 0}}, false,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // LifeOf is left out, so no life total is loaded for this monster. The percentage
                 // must come out as 0 instead of dividing by a total of zero, and that equals the
                 // value asked for.
                 const uint32_t id = t.Make("Monster", wolf);
                 auto& condition = t.ConditionOf<Condition_MonsterState>(trigger);
                 condition.OnCreatureInitialUpdate(FirstUpdate(wolf, id));
                 EXPECT_EQ(condition.GetPercent(), 0);
             },
             true},
            {"not, with the monster gone and no player", "Condition_MonsterState",
             {{"name", wolf}, {"type", 0}, {"mode", 0}, {"value", 0}}, true,
             [&](QuestConditionsTest& t, Trigger& trigger) {
                 // No monster is made for this id, so the lookup finds none. Had the missing
                 // monster counted as 0 percent, the plain condition would hold and its negation
                 // would keep the trigger from firing.
                 t.ConditionOf<Condition_MonsterState>(trigger).OnCreatureInitialUpdate(FirstUpdate(wolf, 4242));
                 t.Rules().GetPlayerManagerClient()->SetMainPlayer(0);
             },
             true},
    };
    for (const ConditionCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh trigger for each row, since one that has fired, or has counted kills, would
        // spoil the next.
        Trigger* trigger = LoadConditionTrigger(row.className, row.keys, row.isNot);
        ASSERT_EQ(trigger->GetConditionCount(), 1u);
        EXPECT_STREQ(trigger->GetConditionAtIdx(0)->GetNameOfClass(), row.className);
        // Loading must not fire a trigger by itself, even for a negated condition that already
        // holds; firing waits for an event or a poll.
        EXPECT_FALSE(trigger->HasFired());
        row.act(*this, *trigger);
        // For event conditions this poll confirms what act did; for conditions on state it is the
        // moment of decision. It also shows that a poll does not fire a trigger whose event was
        // turned down.
        trigger->OnStatusChange(false);
        EXPECT_EQ(trigger->HasFired(), row.fires);
        // Takes the trigger and its condition out of play, so events sent by later rows, which
        // reuse ids such as 900, do not reach it.
        trigger->RemoveFromParent();
    }
}

// Both triggers see the same deaths and the same reset, so the difference at the end comes from
// the conditions alone: kill-all gives up its count on a reset, the herd keeps it.
TEST_F(QuestConditionsTest, ARatchetResetStartsKillAllAgainWhileTheHerdKeepsCounting)
{
    const std::string wolf = "Records/Creatures/Wolf.dbr";
    Trigger* all = LoadConditionTrigger("Condition_KillAllCreaturesFromProxy",
                                        {{"proxyRecord", std::string("Records/Proxies/Pack.dbr")}}, false, true);
    Trigger* herd = LoadConditionTrigger("Condition_KillCreatureHerd",
                                         {{"creatureRecord", wolf}, {"creatureCount", 2}, {"questWindowDisplay", std::string()}},
                                         false, true);
    auto& killAll = ConditionOf<Condition_KillAllCreaturesFromProxy>(*all);
    auto& killHerd = ConditionOf<Condition_KillCreatureHerd>(*herd);
    // One death serves both conditions: the wolf matches the herd's record and also belongs to the
    // pack. The sibling count of 2 equals the herd's creatureCount, so both are met by the same
    // kill.
    const auto kill = [&] {
        const uint32_t id = Make("Monster", wolf);
        Monster* monster = ObjectManager::Get()->GetObject<Monster>(id);
        monster->SetProxyParent("Records/Proxies/Pack.dbr");
        monster->SetProxyNumSiblings(2);
        killAll.OnCreatureDeath(Death(wolf, id, me));
        killHerd.OnCreatureDeath(Death(wolf, id, me));
    };
    kill();
    kill();
    EXPECT_TRUE(killAll.IsSatisfied());
    EXPECT_TRUE(killHerd.IsSatisfied());
    // The ratchet is set once the trigger has fired; the loop below needs this state to have
    // something to re-arm.
    EXPECT_TRUE(all->GetRatchetState());
    // The ratchet re-arms when a condition fails: here, when told it did.
    for (Trigger* trigger : {all, herd}) {
        // Negating a condition that is met makes it read as failed. The negation must stand during
        // OnStatusChange and be taken back afterwards, so that the later IsSatisfied checks read
        // the plain condition again.
        trigger->GetConditionAtIdx(0)->SetNot(true);
        trigger->OnStatusChange(false);
        trigger->GetConditionAtIdx(0)->SetNot(false);
        EXPECT_FALSE(trigger->GetRatchetState());
    }
    // The reset cleared one count and left the other: 0 against 2.
    EXPECT_EQ(killAll.GetKillCount(), 0u);
    EXPECT_EQ(killHerd.GetKillCount(), 2);
    // One more death brings kill-all to one of two, which is not enough, and the herd to three,
    // which still meets its count of 2.
    kill();
    EXPECT_FALSE(killAll.IsSatisfied()) << "one of two again";
    EXPECT_TRUE(killHerd.IsSatisfied()) << "the herd's count went on";
}

// Firing and spawning are separate: on a network client the level load still fires the trigger,
// but CanSpawn turns false. In single play the table above expects it to stay true.
TEST_F(QuestConditionsTest, ALevelLoadOnANetworkClientStopsItsTriggerSpawning)
{
    // The role is set before the trigger is loaded and before PreRun arrives, so it holds for the
    // whole life of the trigger.
    engine->SetAsNetworkClient();
    Trigger* trigger = LoadConditionTrigger("Condition_OnLevelLoad", {});
    GameEvent_PreRun event;
    EventManager::Get()->Send(&event, event.eventId);
    EXPECT_FALSE(trigger->CanSpawn());
    EXPECT_TRUE(trigger->HasFired());
}

TEST_F(QuestConditionsTest, AFiredTriggerHearsNoMoreVolumesAndNoMoreUses)
{
    const std::string volume = "Records/Volumes/Gate.dbr";
    Trigger* trigger = LoadConditionTrigger("Condition_ExitVolume", {{"volumeRecord", volume}});
    auto& condition = ConditionOf<Condition_ExitVolume>(*trigger);
    SpawnVolume(volume, 900);
    Exit(900, me);
    ASSERT_TRUE(trigger->HasFired());
    // Both events come after the trigger has fired. Had they been heard, 901 would have been added
    // and 900 removed, so the unchanged list of 900 alone proves that neither got through.
    SpawnVolume(volume, 901);
    DestroyVolume(volume, 900);
    EXPECT_EQ(condition.GetVolumes(), std::vector<uint32_t>{900});
}

TEST_F(QuestConditionsTest, ConditionsLeaveTheEventManagerWhenTheyGo)
{
    Trigger* trigger = LoadConditionTrigger("Condition_PickupItem", {{"itemRecord", std::string("Records/Items/Key.dbr")}});
    // Removal has to come before the event below, as it is the removal that must end the
    // condition's registration.
    trigger->RemoveFromParent();
    // A deleted condition still registered would be called here (ASan sees
    // the use after free).
    Add(me, Make("Item", "Records/Items/Key.dbr"), false);
    // There is no value to compare; the test passes when the event above returns without touching
    // the removed condition.
    SUCCEED();
}

struct DescriptionCase
{
    // The class to load. The same class may appear in several rows with other keys to reach other
    // forms of its text.
    const char* className;
    QuestKeys keys;
    bool isNot;
    // Compared character for character, with the {B...} and {R...} markup left in and any spaces
    // inside the braces. It also serves as the trace text for a failing row.
    const char* text;
};

TEST_F(QuestConditionsTest, DescriptionsShowShortNamesMarkupAndEmptyRecords)
{
    // Record names lose their folders, whichever slash is used, and the last extension:
    // "a\b/Gate.x.dbr" becomes Gate.x. Token names, counter names and quest files are shown whole,
    // slashes included. An empty name mostly shows as [empty], but an empty entityRecord reads as
    // Player, and the exit, move and animation texts leave the name out.
    const std::vector<DescriptionCase> cases = {
            {"Condition_EnterVolume", {{"volumeRecord", std::string("Records/Volumes/Gate.dbr")}, {"entityRecord", std::string()}},
             false, "{BPlayer} Enter Bounding Volume {BGate}"},
            {"Condition_EnterVolume",
             {{"volumeRecord", std::string("a\\b/Gate.x.dbr")}, {"entityRecord", std::string("Records\\Wolf.dbr")}}, true,
             "{BNot }{BWolf} Enter Bounding Volume {BGate.x}"},
            {"Condition_ExitVolume", {{"volumeRecord", std::string()}}, false, "Exit Bounding Volume"},
            {"Condition_KillCreature", {{"creatureRecord", std::string()}}, false, "Kill Creature {B[empty]}"},
            {"Condition_KillAllCreaturesFromProxy", {{"proxyRecord", std::string("P/Pack.dbr")}}, false,
             "Kill All Creatures From Proxy {BPack}"},
            {"Condition_KillCreatureHerd",
             {{"creatureRecord", std::string("Records/Creatures/Wolf.dbr")}, {"creatureCount", 3},
              {"questWindowDisplay", std::string()}},
             false, "Player Kills {B3 Wolf}"},
            {"Condition_UseFixedItem", {{"itemRecord", std::string("F/Lever.dbr")}}, false, "Use Item {BLever}"},
            {"Condition_PickupItem", {{"itemRecord", std::string()}}, false, "Picks Up Item {B[empty]}"},
            {"Condition_ConversationStart", {{"personRecord", std::string("N/Elder.dbr")}}, false,
             "On Conversation with {BElder}"},
            {"Condition_OwnsTriggerToken", {{"tokenName", std::string("Gate/Key")}}, false, "Owns Token {RGate/Key}"},
            {"Condition_GotToken", {{"tokenName", std::string()}}, false, "Got Token {R[empty]}"},
            {"Condition_CharacterHasItem", {{"itemName", std::string("I/Key.dbr")}}, false, "Has Item {BKey}"},
            {"Condition_OnLevelLoad", {}, true, "{BNot }On Game Level Load"},
            {"Condition_OnQuestComplete", {{"questFile", std::string("Quests/Gate.qst")}}, false,
             "Quest {BQuests/Gate.qst} Complete"},
            {"Condition_MoveCompleted", {{"characterRecord", std::string()}, {"idTag", std::string()}}, false,
             "Move completed"},
            {"Condition_AnimationCompleted", {{"characterRecord", std::string()}, {"idTag", std::string()}}, false,
             "Animation completed"},
            {"Condition_CounterState", {{"name", std::string("a/wolves")}, {"mode", 2}, {"value", 5}}, false,
             "Counter {Ba/wolves} > 5"},
            {"Condition_CounterState", {{"name", std::string("n")}, {"mode", 9}, {"value", -1}}, false, "Counter {Bn} == -1"},
            {"Condition_MonsterState", {{"name", std::string("C/Wolf.dbr")}, {"type", 0}, {"mode", 4}, {"value", 50}}, false,
             "Monster {BWolf Health} < 50%"},
            {"Condition_MonsterState", {{"name", std::string()}, {"type", 1}, {"mode", 3}, {"value", 7}}, false,
             "Monster {B[empty] Energy } >= 7%"},
            {"Condition_MonsterState", {{"name", std::string("W")}, {"type", 2}, {"mode", 1}, {"value", 7}}, false,
             "Monster {BW} != 7%"},
    };
    // The counter and monster rows also fix the signs for the modes: 1 is !=, 2 is >, 3 is >= and
    // 4 is <, while an unknown mode such as 9 falls back to ==. A monster type of 2 adds no word
    // after the name.
    for (const DescriptionCase& row : cases) {
        SCOPED_TRACE(row.text);
        Trigger* trigger = LoadConditionTrigger(row.className, row.keys, row.isNot);
        ASSERT_EQ(trigger->GetConditionCount(), 1u);
        EXPECT_STREQ(trigger->GetConditionAtIdx(0)->GetDescription(), row.text);
    }
}

// Protects the file format: what a condition reads must come back with the same names, values and
// order, or data saved again would change.
TEST_F(QuestConditionsTest, EveryConditionWritesBackTheKeysItRead)
{
    // The values are short placeholders, since nothing is looked up or fired here. Negative and
    // out-of-range numbers are included to show that they pass through unchanged.
    const std::vector<std::pair<const char*, QuestKeys>> cases = {
            {"Condition_EnterVolume", {{"volumeRecord", std::string("V")}, {"entityRecord", std::string("E")}}},
            {"Condition_ExitVolume", {{"volumeRecord", std::string("V")}}},
            {"Condition_KillCreature", {{"creatureRecord", std::string("C")}}},
            {"Condition_KillAllCreaturesFromProxy", {{"proxyRecord", std::string("P")}}},
            {"Condition_KillCreatureHerd",
             {{"creatureRecord", std::string("C")}, {"creatureCount", 4}, {"questWindowDisplay", std::string("Q")}}},
            {"Condition_UseFixedItem", {{"itemRecord", std::string("I")}}},
            {"Condition_PickupItem", {{"itemRecord", std::string("I")}}},
            {"Condition_ConversationStart", {{"personRecord", std::string("N")}}},
            {"Condition_OwnsTriggerToken", {{"tokenName", std::string("T")}}},
            {"Condition_GotToken", {{"tokenName", std::string("T")}}},
            {"Condition_CharacterHasItem", {{"itemName", std::string("I")}}},
            {"Condition_OnLevelLoad", {}},
            {"Condition_OnQuestComplete", {{"questFile", std::string("Q")}}},
            {"Condition_MoveCompleted", {{"characterRecord", std::string("C")}, {"idTag", std::string("T")}}},
            {"Condition_AnimationCompleted", {{"characterRecord", std::string("C")}, {"idTag", std::string("T")}}},
            {"Condition_CounterState", {{"name", std::string("N")}, {"mode", 3}, {"value", -4}}},
            // Read as it stands: only the setter keeps the value within 0..100.
            {"Condition_MonsterState", {{"name", std::string("N")}, {"type", 1}, {"mode", 5}, {"value", 250}}},
    };
    // Guards the list itself: a row dropped by accident fails here. Raise the number when a row
    // for a new condition is added.
    ASSERT_EQ(cases.size(), 17u);
    for (const auto& [className, keys] : cases) {
        SCOPED_TRACE(className);
        // The file is written key by key from the table; a class that
        // misses, renames or reorders a key writes other bytes back.
        const std::vector<uint8_t> file = ConditionTriggerBytes(className, keys, true, false);
        Trigger* trigger = ReadTrigger(file);
        ASSERT_EQ(trigger->GetConditionCount(), 1u);
        // Whole files are compared, so this also covers the parts of the trigger around the
        // condition's own keys.
        EXPECT_EQ(WriteTrigger(*trigger), file);
    }
    // Loaded separately from the table, because the setter is to be tried on a value that came in
    // out of range.
    auto* monster = dynamic_cast<Condition_MonsterState*>(
            LoadConditionTrigger("Condition_MonsterState", {{"name", std::string("N")}, {"type", 0}, {"mode", 0}, {"value", 250}})
                    ->GetConditionAtIdx(0));
    ASSERT_NE(monster, nullptr);
    // Reading leaves 250 as it is; passing the same 250 to the setter gives 100, and -3 gives 0.
    // Limiting the value while reading would break the round trip above.
    EXPECT_EQ(monster->GetValue(), 250);
    monster->SetValue(250);
    EXPECT_EQ(monster->GetValue(), 100);
    monster->SetValue(-3);
    EXPECT_EQ(monster->GetValue(), 0);
}

} // namespace
} // namespace GAME
