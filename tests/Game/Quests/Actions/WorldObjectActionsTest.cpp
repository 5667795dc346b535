/*
 * Fires quest actions on doors, fixed items, grid entrances, chests, proxies and spawn locations,
 * as a single player, a server or a client. An action may be fired before its object is known; it
 * then stays pending until an event or message names the object. The tests fire and announce in
 * both orders, and look at the pending flag, the state of the object, and the commands and packets
 * caught by the recorder. SetRole installs a new recorder with empty lists, so it has to come
 * before the firing it should govern.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Rules/TriggerEvents.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "WorldObjectScene.h"

namespace GAME {
namespace {

using Change = WorldObjectSceneDoor::Change;

constexpr const char* kGate = "Records/Doors/Gate.dbr";

// The canReFire field is the key written in the quest data, while refire is the flag handed to
// Fire. The changes are the calls the door should receive, each a state and whether it sounds; an
// empty list means the door is left alone.
struct DoorFiringCase
{
    const char* name;
    WorldObjectRole role;
    bool canReFire;
    bool refire;
    std::vector<Change> changes;
};

TEST_F(WorldObjectScene, ADoorOpensWhenItsRegionLoadsAndAReFireOpensItSilentlyOnlyOnTheDecidingMachine)
{
    const std::vector<DoorFiringCase> cases = {
            {"first firing, with its sound", WorldObjectRole::Single, true, false, {{FixedItemState_QuestOpen, true}}},
            {"re-fire after a load: silent", WorldObjectRole::Single, true, true, {{FixedItemState_QuestOpen, false}}},
            {"re-fire of a door told not to", WorldObjectRole::Single, false, true, {}},
            {"re-fire on a client", WorldObjectRole::Client, true, true, {}},
    };
    for (const DoorFiringCase& row : cases) {
        SCOPED_TRACE(row.name);
        SetRole(row.role);
        // The editor's '\' reaches the door as '/'.
        Trigger* trigger = LoadActionTrigger("Action_OpenDoor", {{"door", std::string("Records\\Doors\\Gate.dbr")},
                                                                 {"canReFire", row.canReFire}});
        auto& open = ActionOf<Action_OpenDoor>(trigger);
        EXPECT_EQ(open.GetDoor(), kGate);
        open.Fire(me, row.refire);
        // The door appears only after the firing, under a name that differs in case and slashes,
        // so the match has to ignore both. LoadDoor also announces the door, which is what lets
        // the waiting action finish. Each row makes a new door, so its changes start empty.
        WorldObjectSceneDoor* door = LoadDoor("records\\DOORS\\gate.dbr");
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->changes, row.changes);
        // This holds for the refused re-fires too: they must not leave the action waiting, or a
        // door loaded later would still be opened.
        EXPECT_FALSE(open.IsPendingFire());
    }
}

TEST_F(WorldObjectScene, AnOpenDoorActionNamingSomethingElseThanADoorWaits)
{
    Trigger* trigger = LoadActionTrigger("Action_OpenDoor", {{"door", std::string(kGate)}, {"canReFire", true}});
    auto& open = ActionOf<Action_OpenDoor>(trigger);
    open.Fire(me, false);
    // The plain fixed item has the right name but the wrong class, so the action keeps waiting.
    // The real door of the same name then takes the one change, still with the sound of a first
    // firing.
    AnnounceFixedItem(kGate, Make("FixedItem", kGate));
    EXPECT_TRUE(open.IsPendingFire()) << "a chest of that name is no door";
    WorldObjectSceneDoor* door = LoadDoor(kGate);
    EXPECT_EQ(door->changes, (std::vector<Change>{{FixedItemState_QuestOpen, true}}));
}

// The closes field counts the state changes one door receives after two actions have been fired at
// it.
struct CloseDoorCase
{
    const char* name;
    const char* door;
    bool alwaysClose;
    size_t closes;
};

TEST_F(WorldObjectScene, TwoQuestsClosingOneDoorCloseItOnceUnlessTheyAlwaysClose)
{
    // Each row has a door of its own because the repository remembers closed doors by name; with
    // one name for both, the second row would start from the entry left by the first.
    const std::vector<CloseDoorCase> cases = {
            {"once per door", "Records/Doors/Gate.dbr", false, 1},
            {"always close", "Records/Doors/Portcullis.dbr", true, 2},
    };
    for (const CloseDoorCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Also brings a new recorder, so the 2 packets counted below belong to this row alone.
        SetRole(WorldObjectRole::Single);
        WorldObjectSceneDoor* door = LoadDoor(row.door);
        std::vector<Action_CloseDoor*> actions;
        for (int i = 0; i < 2; ++i) {
            Trigger* trigger = LoadActionTrigger("Action_CloseDoor", {{"door", std::string(row.door)},
                                                                      {"canReFire", true},
                                                                      {"bAlwaysClose", row.alwaysClose}});
            actions.push_back(&ActionOf<Action_CloseDoor>(trigger));
            // LoadDoor announced the door before these actions existed, so it is announced again
            // for them. Both then know its id before either is fired.
            AnnounceFixedItem(row.door, door->GetObjectId());
        }
        for (Action_CloseDoor* action : actions)
            action->Fire(me, false);
        // Each machine asks the deciding one: kind 10, the action, the door, the sound.
        ASSERT_EQ(recorder->packets.size(), 2u);
        EXPECT_EQ(recorder->packets[0].words,
                  (std::vector<uint32_t>{10, 0, me, actions[0]->GetId(), door->GetObjectId(), 1}));
        // Both actions send a request, but without bAlwaysClose only one of them changes the door:
        // 2 packets and 1 close. With it the same 2 packets lead to 2 closes.
        EXPECT_EQ(door->changes, std::vector<Change>(row.closes, Change{FixedItemState_QuestClose, true}));
        EXPECT_TRUE(QuestRepository::Get()->HasDoorClosed(row.door));
    }
}

TEST_F(WorldObjectScene, ADoorClosedOnAClientIsOnlyAskedFor)
{
    SetRole(WorldObjectRole::Client);
    WorldObjectSceneDoor* door = LoadDoor(kGate);
    Trigger* trigger = LoadActionTrigger("Action_CloseDoor", {{"door", std::string(kGate)}, {"canReFire", true}});
    auto& close = ActionOf<Action_CloseDoor>(trigger);
    // The door was loaded before the action, so the action needs this second announcement to learn
    // the object id that goes into its packet.
    AnnounceFixedItem(kGate, door->GetObjectId());
    close.Fire(me, false);
    close.Fire(me, true);
    EXPECT_EQ(SentWords(), (std::vector<std::vector<uint32_t>>{{10, 0, me, close.GetId(), door->GetObjectId(), 1}}))
            << "a client's re-fire asks nothing";
    // For a client SetRole leaves the recorder's apply off. The request is kept as a packet, the
    // local door stays as it is, and the action counts as done without waiting for an answer.
    EXPECT_TRUE(door->changes.empty());
    EXPECT_FALSE(close.IsPendingFire());
}

TEST_F(WorldObjectScene, LockingReachesEveryFixedItemOfTheNameAndTheAccessoriesOfAProxyOfIt)
{
    // Two objects share the name, but only the first is announced to the lock. The second stays
    // unlocked and later serves as the primary object of the proxy.
    const uint32_t first = Make("FixedItem", "Records/Fixed/Cage.dbr");
    const uint32_t second = Make("FixedItem", "Records/Fixed/Cage.dbr");
    const uint32_t accessory = Make("FixedItem", "Records/Fixed/Torch.dbr");

    Trigger* locks = LoadActionTrigger("Action_LockFixedItem", {{"fixedItem", std::string("Records/Fixed/Cage.dbr")}});
    auto& lock = ActionOf<Action_LockFixedItem>(locks);
    lock.Fire(me, false);
    EXPECT_TRUE(lock.IsPendingFire()) << "nothing of that name yet";
    AnnounceFixedItem("Records/Fixed/Cage.dbr", first);
    EXPECT_EQ(recorder->commands, (std::vector<std::string>{"lock " + std::to_string(first) + " 1"}));
    EXPECT_TRUE(ObjectManager::Get()->GetObject<FixedItem>(first)->IsLocked());

    // A proxy of the unlock's name: the server's message lists the fixed
    // items it placed beside its creatures.
    recorder->commands.clear();
    Trigger* unlocks = LoadActionTrigger("Action_UnlockFixedItem", {{"fixedItem", std::string("Records/Proxies/Camp.dbr")},
                                                                    {"canReFire", false}});
    auto& unlock = ActionOf<Action_UnlockFixedItem>(unlocks);
    QuestNetMsg_ProxySpawn message;
    // Written in lower case while the key has capitals, so the action has to match names
    // regardless of case.
    message.proxyName = "records/proxies/camp.dbr";
    message.primaryObjects = {second};
    message.accessoryObjects = {accessory};
    // Here the message comes before the firing. The action keeps the accessory it lists and needs
    // no further announcement when it is fired.
    unlock.OnGenericEntityInitialUpdate_Net(message);
    // Locked by hand first; otherwise the last check on the accessory could pass even if the
    // unlock did nothing.
    ObjectManager::Get()->GetObject<FixedItem>(accessory)->SetLock(true);
    unlock.Fire(me, false);
    // Only the accessory is commanded. The second cage, listed among the primary objects, gets no
    // command.
    EXPECT_EQ(recorder->commands, (std::vector<std::string>{"lock " + std::to_string(accessory) + " 0"}));
    EXPECT_FALSE(ObjectManager::Get()->GetObject<FixedItem>(accessory)->IsLocked());
    EXPECT_FALSE(ObjectManager::Get()->GetObject<FixedItem>(second)->IsLocked());

    recorder->commands.clear();
    unlock.Fire(me, true);
    // The lock was loaded without a canReFire key and still acts again, so re-firing is what it
    // does by default.
    lock.Fire(me, true);
    EXPECT_EQ(recorder->commands, (std::vector<std::string>{"lock " + std::to_string(first) + " 1"}))
            << "the unlock was told not to re-fire; the lock re-fires on the deciding machine";
}

TEST_F(WorldObjectScene, AGridEntranceOpensThroughTheQuestCommandOnEveryMachine)
{
    // Both roles expect the same result: a client issues the open command itself instead of
    // leaving it to another machine.
    for (WorldObjectRole role : {WorldObjectRole::Single, WorldObjectRole::Client}) {
        SetRole(role);
        Trigger* trigger = LoadActionTrigger("Action_OpenDynGridEntrance",
                                             {{"dynGridEntranceName", std::string("Records/Portals/Rift.dbr")},
                                              {"canReFire", false}});
        auto& open = ActionOf<Action_OpenDynGridEntrance>(trigger);
        open.Fire(me, false);
        // Firing alone sends nothing, because the command needs the object id that the spawn event
        // brings.
        EXPECT_TRUE(recorder->commands.empty());
        const uint32_t rift = Make("GridEntranceDynamic", "Records/Portals/Rift.dbr");
        // Grid entrances have an event type of their own, which neither AnnounceFixedItem nor
        // AnnounceEntity sends, so it is built here.
        GameEvent_DynGridEntranceSpawn spawn;
        spawn.objectName = "Records/Portals/Rift.dbr";
        spawn.objectId = rift;
        EventManager::Get()->Send(&spawn, spawn.eventId);
        EXPECT_EQ(recorder->commands, (std::vector<std::string>{"open " + std::to_string(rift)}));
        EXPECT_FALSE(open.IsPendingFire());
        open.Fire(me, true);
        EXPECT_EQ(recorder->commands.size(), 1u) << "told not to re-fire";
    }
}

TEST_F(WorldObjectScene, AChestDispensesTheItemOfTheDifficultyToEachPartyMember)
{
    // Epic reads item[1], so the amulet is expected and neither the ring nor the crown.
    rulesOwned->SetGameDifficulty(GameDifficultyEpic);
    Trigger* trigger = LoadActionTrigger("Action_DispenseItemFromChest", {{"chest", std::string("Records/Fixed/Chest.dbr")},
                                                                          {"item[0]", std::string("Records/Items/Ring.dbr")},
                                                                          {"item[1]", std::string("Records/Items/Amulet.dbr")},
                                                                          {"item[2]", std::string("Records/Items/Crown.dbr")}});
    auto& dispense = ActionOf<Action_DispenseItemFromChest>(trigger);
    dispense.Fire(me, false);
    const uint32_t chest = Make("FixedItem", "Records/Fixed/Chest.dbr");
    AnnounceFixedItem("Records/Fixed/Chest.dbr", chest);
    // The chest holds a description of the item: only the base record is named, while object id
    // and seed are 0 and both affixes are empty.
    const ItemReplicaInfo& item = ObjectManager::Get()->GetObject<FixedItem>(chest)->GetDropPerPartyMemberItem();
    EXPECT_EQ(item.baseName, "Records/Items/Amulet.dbr");
    EXPECT_EQ(item.objectId, 0u);
    EXPECT_EQ(item.seed, 0u);
    EXPECT_TRUE(item.prefixName.empty() && item.suffixName.empty());
    EXPECT_FALSE(dispense.IsPendingFire());
}

TEST_F(WorldObjectScene, AloneASpawnWaitsForItsLocationThenAsksTheRulesForTheEntityThere)
{
    Trigger* trigger = LoadActionTrigger("Action_SpawnEntityAtLocation", {{"entity", std::string("Records/Creatures/Wolf.dbr")},
                                                                          {"location", std::string("Records/Marks/Den.dbr")}});
    auto& spawn = ActionOf<Action_SpawnEntityAtLocation>(trigger);
    spawn.Fire(me, false);
    EXPECT_TRUE(spawn.IsPendingFire());
    // The location decides where the entity goes, so the rules must not be asked before it has
    // been announced.
    EXPECT_TRUE(rulesOwned->GetEntityRequests().empty());
    const uint32_t den = Make("FixedItem", "Records/Marks/Den.dbr");
    AnnounceEntity("Records/Marks/Den.dbr", den);
    EXPECT_FALSE(spawn.IsPendingFire());
    ASSERT_EQ(rulesOwned->GetEntityRequests().size(), 1u);
    EXPECT_EQ(rulesOwned->GetEntityRequests()[0].record, "Records/Creatures/Wolf.dbr");
    // A single player asks the rules directly and sends no packet; the networked test below
    // expects the packet instead.
    EXPECT_TRUE(recorder->packets.empty());
}

// A myParty of 0 means no party. Any other value only says that there is one, since the id used
// for it is the leader's player id. The asks field tells whether a packet is expected.
struct SpawnRoleCase
{
    const char* name;
    WorldObjectRole role;
    int myParty;
    bool leader;
    bool ratchet;
    bool asks;
};

TEST_F(WorldObjectScene, NetworkedOnlyTheLeaderOrAPlayerWithoutPartyAsksForTheSpawn)
{
    const std::vector<SpawnRoleCase> cases = {
            {"no party", WorldObjectRole::Client, 0, false, false, true},
            {"the party's leader", WorldObjectRole::Server, 1, true, true, true},
            {"a follower", WorldObjectRole::Client, 1, false, false, false},
    };
    for (const SpawnRoleCase& row : cases) {
        SCOPED_TRACE(row.name);
        SetRole(row.role);
        const uint32_t leader = row.leader ? me : Make("Player", "Records/Heroes/Leader.dbr");
        PlayerNetBasicInfo mine;
        mine.heartbeat.playerId = me;
        // A party goes by the object id of its leader: my own id in the leader's row, the other
        // player's in the follower's row.
        mine.heartbeat.partyId = row.myParty == 0 ? 0 : static_cast<int>(leader);
        std::vector<PlayerNetBasicInfo> players = {mine};
        if (!row.leader) {
            PlayerNetBasicInfo theirs;
            theirs.heartbeat.playerId = leader;
            theirs.heartbeat.partyId = mine.heartbeat.partyId == 0 ? 0 : static_cast<int>(leader);
            players.push_back(theirs);
        }
        rulesOwned->GetPlayerManagerClient()->HandlePlayerUpdate(players);
        // Checks the setup before the action is fired, so that a wrong party table is not mistaken
        // for a wrong decision by the action.
        ASSERT_EQ(rulesOwned->GetPartyManager()->IsPartyLeader(me), row.leader);

        Trigger* trigger = LoadActionTrigger("Action_SpawnEntityAtLocation",
                                             {{"entity", std::string("Records/Creatures/Wolf.dbr")},
                                              {"location", std::string("Records/Marks/Den.dbr")}});
        trigger->SetRatchet(row.ratchet);
        trigger->SetCanSpawn(true);
        auto& spawn = ActionOf<Action_SpawnEntityAtLocation>(trigger);
        // SetRole leaves apply on for the server row. It is switched off here because the test
        // looks only at what is sent.
        recorder->apply = false;
        spawn.Fire(me, false);
        EXPECT_FALSE(spawn.IsPendingFire()) << "the location is the server's to find";
        std::vector<std::vector<uint32_t>> expected;
        // The last word carries the trigger's ratchet: 1 in the leader's row and 0 in the row
        // without a party. For a follower the list stays empty.
        if (row.asks)
            expected.push_back({8, 0, me, spawn.GetId(), row.ratchet ? 1u : 0u});
        EXPECT_EQ(SentWords(), expected);
    }
}

TEST_F(WorldObjectScene, AProxyIsDisabledOnlyByTheDecidingMachine)
{
    for (WorldObjectRole role : {WorldObjectRole::Single, WorldObjectRole::Client}) {
        SetRole(role);
        const uint32_t pack = Make("Proxy", "Records/Proxies/Pack.dbr");
        Trigger* trigger = LoadActionTrigger("Action_DisableProxy", {{"proxy", std::string("Records/Proxies/Pack.dbr")}});
        auto& disable = ActionOf<Action_DisableProxy>(trigger);
        disable.Fire(me, false);
        EXPECT_TRUE(disable.IsPendingFire());
        // The single player learns of the proxy through the entity event, with its id; the client
        // gets a message that holds only the name. Both end the wait, but only the first may
        // disable the proxy.
        if (role == WorldObjectRole::Single) {
            AnnounceEntity("Records/Proxies/Pack.dbr", pack);
        } else {
            QuestNetMsg_ProxySpawn message;
            message.proxyName = "Records/Proxies/Pack.dbr";
            disable.OnGenericEntityInitialUpdate_Net(message);
        }
        EXPECT_FALSE(disable.IsPendingFire());
        // On the client the action is finished while the proxy on that machine remains enabled.
        EXPECT_EQ(ObjectManager::Get()->GetObject<Proxy>(pack)->IsDisabled(), role == WorldObjectRole::Single);
    }
}

TEST_F(WorldObjectScene, ADelayedProxyFiredOnAClientIsRunByTheServer)
{
    records.Record("Records/Proxies/Ambush.dbr", {Text("Class", "Proxy"), {"delayedRun", true}});
    ASSERT_TRUE(records.Mount());
    Trigger* trigger = LoadActionTrigger("Action_RunDelayedProxy", {{"proxy", std::string("Records/Proxies/Ambush.dbr")}});
    auto& run = ActionOf<Action_RunDelayedProxy>(trigger);

    SetRole(WorldObjectRole::Client);
    run.Fire(me, false);
    // A client does not wait for the proxy to appear: it sends one request and is done, which is
    // why the pending flag is already clear.
    EXPECT_EQ(SentWords(), (std::vector<std::vector<uint32_t>>{{9, 0, me, run.GetId()}}));
    EXPECT_FALSE(run.IsPendingFire());

    // The server, handed the request, fires the same action for itself.
    SetRole(WorldObjectRole::Server);
    // The proxy is created without being announced, so the action has to wait although the object
    // already exists. The wait ends with the event, not with a search for the object.
    auto* ambush = ObjectManager::Get()->CreateObjectFromFile<Proxy>("Records/Proxies/Ambush.dbr");
    ASSERT_NE(ambush, nullptr);
    ASSERT_TRUE(ambush->IsDelayedRun());
    const uint32_t client = MakeStranger();
    // The request is handed over directly, with the same layout as the packet above but a
    // different player's id. The action id leads the repository back to the same run object,
    // because SetUp made the scene's quest its first.
    QuestRepository::Get()->RecvNetMsg(std::vector<uint32_t>{9, 0, client, run.GetId()}, client);
    EXPECT_TRUE(run.IsPendingFire()) << "until the proxy is there";
    AnnounceEntity("Records/Proxies/Ambush.dbr", ambush->GetObjectId());
    EXPECT_FALSE(run.IsPendingFire());
    // Running clears the delayed flag, so the flag serves as the sign that the proxy has run.
    EXPECT_FALSE(ambush->IsDelayedRun()) << "it ran";
}

TEST_F(WorldObjectScene, DescriptionsNameTheObjectsAndTheChoices)
{
    // Object names lose their folder and extension, so Records/Doors/Gate.dbr becomes Gate, and an
    // empty name is shown as [empty]. The three items of a chest keep their places: with the
    // middle one empty the text reads Ring,[empty],Crown.
    const std::vector<std::pair<std::pair<const char*, QuestKeys>, const char*>> cases = {
            {{"Action_OpenDoor", {{"door", std::string("Records/Doors/Gate.dbr")}}}, "Open door {BGate}"},
            {{"Action_CloseDoor", {{"door", std::string()}, {"canReFire", true}, {"bAlwaysClose", false}}},
             "Close door {B[empty]}"},
            {{"Action_LockFixedItem", {{"fixedItem", std::string("F/Cage.dbr")}}}, "Lock Fixed Item {BCage}"},
            {{"Action_OpenDynGridEntrance", {{"dynGridEntranceName", std::string("P/Rift.dbr")}, {"canReFire", true}}},
             "Open Dynamic Grid Entrance <Portal> {BRift} and {BRefire}"},
            {{"Action_DispenseItemFromChest",
              {{"chest", std::string("C/Chest.dbr")}, {"item[0]", std::string("I/Ring.dbr")}, {"item[1]", std::string()},
               {"item[2]", std::string("I/Crown.dbr")}}},
             "Dispense Item {BRing,[empty],Crown} From Chest {BChest}"},
            {{"Action_SpawnEntityAtLocation", {{"entity", std::string("C/Wolf.dbr")}, {"location", std::string("M/Den.dbr")}}},
             "Spawn {BWolf} At {BDen}"},
            {{"Action_DisableProxy", {{"proxy", std::string("P/Pack.dbr")}}}, "Disable proxy {BPack}"},
            {{"Action_RunDelayedProxy", {{"proxy", std::string("P/Pack.dbr")}}}, "Run delayed proxy {BPack}"},
    };
    for (const auto& [action, text] : cases) {
        SCOPED_TRACE(text);
        Trigger* trigger = LoadActionTrigger(action.first, action.second);
        // Ends the test here if no action was loaded, before the next line would use it.
        ASSERT_EQ(trigger->GetActionCount(), 1u);
        EXPECT_STREQ(trigger->GetActionAtIdx(0)->GetDescription(), text);
    }
}

} // namespace
} // namespace GAME
