/*
 * Checks what the quest repository does with quest messages it receives, sends or queues, as
 * single player, server and client. StartGame sets the role, puts a recorder in place of the
 * network, lists players with their parties and loads one quest whose conditions and actions have
 * known ids. A test then hands words to the repository and mostly compares State(), one line of
 * text with the conditions, triggers, satisfied set, requests and sent packets. The last test
 * carries a proxy's spawn message from a game as server into a game as client.
 */
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Quests/Triggers/QuestConditions.h"
#include "Game/Quests/Triggers/QuestWorldObjectActions.h"
#include "Game/Quests/Triggers/TriggerEntityAction.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/QuestPacketRecorder.h"
#include "Support/Game/QuestTestTriggers.h"
#include "Support/Game/RulesEngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Writers/ArzWriter.h"
#include "Writers/QuestFileWriter.h"

namespace GAME {

namespace {

enum class QuestNetRole { Single, Server, Client };

// Players: me (the server's or a client's), the server's player seen from a
// client (another party), a member of my party and an outsider, each of its
// own host.
constexpr uint32_t kMeOnServer = 0x00000101;
// The ids differ by host in their highest hex digit: 0 for the server, 1, 2 and 3 for the clients.
constexpr uint32_t kMeOnClient = 0x10000101;
constexpr uint32_t kServer = 0x00000201;
constexpr uint32_t kPartner = 0x20000301;
constexpr uint32_t kOutsider = 0x30000401;
// Not in the player list StartGame hands over, so it belongs to no party.
constexpr uint32_t kMonster = 0x00000777;

// Condition and action ids of the one quest: step 0, trigger t, index i.
constexpr uint32_t kKill = 0x000;
// These follow the order of step.triggers in QuestNetQuestFile, and the action ids the order of
// its action list: trigger 5, action 1 is 0x501. Reordering either list there means changing the
// ids here.
constexpr uint32_t kKillAll = 0x100;
constexpr uint32_t kTalk = 0x200;
constexpr uint32_t kUse = 0x300;
constexpr uint32_t kHerd = 0x400;
constexpr uint32_t kSpawnAction = 0x500;
constexpr uint32_t kDelayedAction = 0x501;
constexpr uint32_t kCloseAction = 0x502;
constexpr uint32_t kRecordAction = 0x503;
constexpr uint32_t kResettable = 0x600;

constexpr const char* kProxyRecord = "Records/Proxies/Pack.dbr";

// A condition without parameters, for the classes that these tests drive by messages alone. The
// isNot flag stays false.
QuestFileCondition QuestNetCondition(const char* className, bool critical, bool critical2 = false,
                                     bool resettable = false)
{
    return {className, "", false, resettable, critical, critical2, {}};
}

// One step: kill (quest-critical), kill all from a proxy (quest-critical),
// a talk with a switch that stays off (second quest-critical), a use, a herd
// of one, the three request actions and a recording one, and a resettable
// quest-critical switch.
QuestFile QuestNetQuestFile()
{
    QuestFile file;
    file.title = "Wolves";
    QuestFileStep step;
    QuestFileTrigger kill, killAll, talk, use, herd, actions, resettable;
    kill.conditions = {QuestNetCondition("Condition_KillCreature", true)};
    killAll.conditions = {QuestNetCondition("Condition_KillAllCreaturesFromProxy", true)};
    // Nothing here flips this switch on, so the trigger can fire only when it is forced, which is
    // how a partner's talk shows that it does more than meet its condition.
    talk.conditions = {QuestNetCondition("Condition_ConversationStart", false, true),
                       {"TestCondition_Switch", "", false, false, false, false, {{"switchName", std::string("off")}}}};
    use.conditions = {QuestNetCondition("Condition_UseFixedItem", false)};
    herd.conditions = {{"Condition_KillCreatureHerd", "", false, false, true, false,
                        {{"creatureRecord", std::string("Records/Wolf.dbr")}, {"creatureCount", 1},
                         {"questWindowDisplay", std::string("")}}}};
    // Actions 0, 1 and 2 are the targets of message kinds 8, 9 and 10. Action 3 belongs to none of
    // them and serves as a wrong class to name in a request.
    actions.actions = {{"Action_SpawnEntityAtLocation", "", 0.0f,
                        {{"entity", std::string("Records/Wolf.dbr")}, {"location", std::string("Records/Den.dbr")}}},
                       {"Action_RunDelayedProxy", "", 0.0f, {{"proxy", std::string(kProxyRecord)}}},
                       {"Action_CloseDoor", "", 0.0f,
                        {{"door", std::string("Records/Gate.dbr")}, {"canReFire", true}, {"bAlwaysClose", false}}},
                       {"TestAction_Record", "", 0.0f, {{"label", std::string("r")}}}};
    // Both resettable and quest-critical, the combination for which a condition set and a kind 0
    // message have different results.
    resettable.conditions = {{"TestCondition_Switch", "", false, true, true, false, {{"switchName", std::string("r")}}}};
    step.triggers = {kill, killAll, talk, use, herd, actions, resettable};
    file.steps = {step};
    return file;
}

class QuestNetRulesTest : public RulesEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base fixture ends this SetUp as well, before anything uses an
        // engine that was not built.
        ASSERT_NO_FATAL_FAILURE(RulesEngineFixture::SetUp());
        RegisterQuestTestTriggers();
    }
    // Taken down in the order repository, objects, engine, so that the repository does not outlive
    // what its quest works on.
    void TearDown() override
    {
        QuestRepository::Destroy();
        DestroyAllObjects();
        RulesEngineFixture::TearDown();
    }

    // A fresh repository holding the quest, the role and the players.
    void StartGame(QuestNetRole role)
    {
        // Tests call this several times, for each case or to change the role. It replaces the
        // repository, quest and recorder, so pointers taken from an earlier game must not be used
        // afterwards.
        QuestRepository::Destroy();
        repository = QuestRepository::Get();
        // The role is kept by the engine and by the rules engine, and the two have to agree.
        switch (role) {
        case QuestNetRole::Single:
            engine->SetAsNetworkStub();
            rulesOwned->SetAsNetworkStub();
            break;
        case QuestNetRole::Server:
            engine->SetAsNetworkServer();
            rulesOwned->SetAsNetworkServer();
            break;
        case QuestNetRole::Client:
            engine->SetAsNetworkClient();
            rulesOwned->SetAsNetworkClient();
            break;
        }
        // This destroys the previous recorder, so the rules engine must be given the new one
        // before anything is sent.
        recorder = std::make_unique<QuestPacketRecorder>();
        GameEngineTestPeer::SetNetworkInterface(*rulesOwned, recorder.get());
        me = role == QuestNetRole::Client ? kMeOnClient : kMeOnServer;
        std::vector<PlayerNetBasicInfo> players;
        const std::pair<uint32_t, int> parties[] = {{me, 1}, {kServer, 2}, {kPartner, 1}, {kOutsider, 3}};
        for (const auto& [id, party] : parties) {
            // As server or single player, me is the server's player already; a separate one is
            // listed only for a client.
            if (id == kServer && role != QuestNetRole::Client)
                continue;
            PlayerNetBasicInfo info;
            info.heartbeat.playerId = id;
            info.heartbeat.partyId = party;
            players.push_back(info);
        }
        rulesOwned->GetPlayerManagerClient()->SetMainPlayer(me);
        rulesOwned->GetPlayerManagerClient()->HandlePlayerUpdate(players);

        const std::vector<uint8_t> bytes = WriteQuestFile(QuestNetQuestFile());
        IOStreamRead stream(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                            static_cast<int>(bytes.size()));
        // Quest index 0 leaves the top byte of the ids zero, which makes kKill and the other
        // constants whole ids.
        quest = Quest::Spawn(0);
        quest->Serialize(&stream);
        quest->SetHandle("quests\\wolves.qst");
        repository->AddQuest(quest);
    }

    // What the quest and the repository show: conditions met (kill, kill
    // all, talk, use, herd), triggers fired, an unsolvable quest, the
    // satisfied set, the requests carried out and the packets sent.
    std::string State() const
    {
        // The two groups of digits are always there; the other words follow in a fixed order and
        // only when they apply. For example, "met=00100 fired=00100 set:200 sent:0:200:101>0" says
        // that the talk is met, its trigger fired, id 0x200 is in the satisfied set, and one
        // packet of kind 0 for 0x200 from player 0x101 went to receiver 0.
        std::string text = "met=";
        for (uint32_t id : {kKill, kKillAll, kTalk, kUse, kHerd})
            text += repository->FindConditionById(id)->IsSatisfied() ? '1' : '0';
        text += " fired=";
        // Only the five triggers listed under met; those of the actions and of the resettable
        // switch are left out.
        for (int t = 0; t < 5; ++t)
            text += quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(t)->HasFired() ? '1' : '0';
        if (quest->IsUnsolvable())
            text += " unsolvable";
        for (const ConditionId& id : repository->GetSatisfiedConditions())
            text += " set:" + Hex(id.ToId());
        if (repository->HasSpawnedEntity("Records/Wolf.dbr", "Records/Den.dbr"))
            text += " spawned";
        // A delayed proxy action that was asked to run shows as pending, and that is what
        // proxy-run stands for.
        if (static_cast<const TriggerEntityAction*>(repository->FindActionById(kDelayedAction))->IsPendingFire())
            text += " proxy-run";
        if (repository->HasDoorClosed("Records/Gate.dbr"))
            text += " door-closed";
        for (const QuestPacketRecorder::Packet& packet : recorder->packets) {
            text += packet.conditionSet ? " sent-set" : " sent";
            for (uint32_t word : packet.words)
                text += ":" + Hex(word);
            text += ">" + Hex(packet.receiver);
        }
        return text;
    }
    // Lower case without leading zeros, so condition 0 reads as "0". Eight digits and the ending
    // zero fit easily.
    static std::string Hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%x", value);
        return text;
    }

    // Neither this nor quest is owned by the fixture; both are replaced by the next StartGame.
    QuestRepository* repository = nullptr;
    Quest* quest = nullptr;
    std::unique_ptr<QuestPacketRecorder> recorder;
    uint32_t me = 0;
};

// The state after a message that was ignored: the digits are all zero and no further word follows,
// which also means that nothing was sent.
constexpr const char* kNothing = "met=00000 fired=00000";

} // namespace

TEST_F(QuestNetRulesTest, ReceivedMessagesActByTheirKindAndTheSendersStanding)
{
    using Words = std::vector<uint32_t>;
    // Within a kind, neighbouring rows change the sender's party, the quest-critical flag, the
    // machine the packet came from or the role. A party member's deed counts for the quest, an
    // outsider's can only spoil it or do nothing, and requests for the server do nothing on a
    // client.
    const struct
    {
        const char* name;
        QuestNetRole role;
        // For kinds 1 and 3 the last word is the quest-critical flag: an outsider's kill with 1
        // makes the quest unsolvable, while with 0 it changes nothing.
        Words words;
        // The player whose machine sent the packet, which can differ from the sender among the
        // words: the server passes on kills of other players. A talk must come from its own
        // player's machine; the same words from kPartner count when kPartner sent them and are
        // ignored when kOutsider did.
        uint32_t packetSender;
        // "met=00000 fired=11111" is the mark of an unsolvable quest: its triggers count as fired
        // although no condition was met.
        const char* state;
    } cases[] = {
        // Kind 0.
        {"own broadcast comes back", QuestNetRole::Single, {0, kKill, kMeOnServer}, kMeOnServer, kNothing},
        {"outsider's broadcast: quest-critical and unmet", QuestNetRole::Client, {0, kKill, kServer}, kServer,
         "met=00000 fired=11111 unsolvable set:0"},
        {"party member's broadcast", QuestNetRole::Server, {0, kKill, kPartner}, kPartner, kNothing},
        {"broadcast naming no condition", QuestNetRole::Client, {0, 0x05000000, kServer}, kServer, kNothing},
        // Kills: the sender word is the killer.
        {"outsider's kill, quest-critical", QuestNetRole::Client, {1, kKill, kOutsider, kOutsider, kMonster, 1},
         kServer, "met=00000 fired=11111 unsolvable"},
        {"outsider's kill, not critical", QuestNetRole::Client, {1, kKill, kOutsider, kOutsider, kMonster, 0},
         kServer, kNothing},
        {"party member's kill", QuestNetRole::Client, {1, kKill, kPartner, kPartner, kMonster, 1}, kServer,
         "met=10000 fired=10000"},
        {"a monster's kill", QuestNetRole::Client, {1, kKill, kMonster, kMonster, kMonster, 1}, kServer,
         "met=10000 fired=10000"},
        {"kill relayed from a client", QuestNetRole::Client, {1, kKill, kPartner, kPartner, kMonster, 0}, kPartner,
         kNothing},
        {"kill sent to the server by a client", QuestNetRole::Server, {1, kKill, kPartner, kPartner, kMonster, 0},
         kPartner, kNothing},
        {"kill all, outsider, critical", QuestNetRole::Client, {2, kKillAll, kOutsider, 1, 1}, kServer,
         "met=00000 fired=11111 unsolvable"},
        {"kill all of one, partner", QuestNetRole::Client, {2, kKillAll, kPartner, 1, 1}, kServer,
         "met=01000 fired=01000"},
        {"herd, partner", QuestNetRole::Client, {5, kHerd, kPartner, kPartner, kMonster, 1}, kServer,
         "met=00001 fired=00001"},
        {"herd, outsider, critical", QuestNetRole::Client, {5, kHerd, kOutsider, kOutsider, kMonster, 1}, kServer,
         "met=00000 fired=11111 unsolvable"},
        {"kill naming a herd condition", QuestNetRole::Client, {1, kHerd, kPartner, kPartner, kMonster, 0}, kServer,
         kNothing},
        // Talks and uses speak for the sending machine's player.
        {"partner's talk fires the trigger with force", QuestNetRole::Server, {3, kTalk, kPartner, kPartner, 0},
         kPartner, "met=00100 fired=00100 set:200 sent:0:200:101>0"},
        {"outsider's talk, second critical", QuestNetRole::Server, {3, kTalk, kOutsider, kOutsider, 1}, kOutsider,
         "met=00000 fired=11111 unsolvable"},
        {"outsider's talk, not critical", QuestNetRole::Server, {3, kTalk, kOutsider, kOutsider, 0}, kOutsider,
         kNothing},
        {"talk claimed for another player", QuestNetRole::Server, {3, kTalk, kPartner, kPartner, 0}, kOutsider,
         kNothing},
        {"my own talk", QuestNetRole::Single, {3, kTalk, kMeOnServer, kMeOnServer, 0}, kMeOnServer, kNothing},
        {"talk naming a use condition", QuestNetRole::Server, {3, kUse, kPartner, kPartner, 0}, kPartner, kNothing},
        {"partner's use", QuestNetRole::Client, {4, kUse, kPartner, kPartner}, kPartner, "met=00010 fired=00010"},
        {"outsider's use", QuestNetRole::Client, {4, kUse, kOutsider, kOutsider}, kOutsider, kNothing},
        // A joining client's request.
        {"client data asked of the server", QuestNetRole::Server, {7, 0xFFFFFFFF, kPartner}, kPartner,
         "met=00000 fired=00000 sent-set>20000301"},
        {"client data asked of a client", QuestNetRole::Client, {7, 0xFFFFFFFF, kPartner}, kPartner, kNothing},
        // Requests only the server carries out, for the class that sends them.
        {"spawn request", QuestNetRole::Server, {8, 0, kPartner, kSpawnAction, 0}, kPartner,
         "met=00000 fired=00000 spawned"},
        {"spawn request naming another action", QuestNetRole::Server, {8, 0, kPartner, kRecordAction, 0}, kPartner,
         kNothing},
        {"spawn request to a client", QuestNetRole::Client, {8, 0, kServer, kSpawnAction, 0}, kServer, kNothing},
        {"proxy run request", QuestNetRole::Server, {9, 0, kPartner, kDelayedAction}, kPartner,
         "met=00000 fired=00000 proxy-run"},
        {"proxy run naming the door action", QuestNetRole::Server, {9, 0, kPartner, kCloseAction}, kPartner, kNothing},
        {"door request, door gone", QuestNetRole::Server, {10, 0, kPartner, kCloseAction, 0xDEAD, 1}, kPartner,
         "met=00000 fired=00000 door-closed"},
        {"door request naming the spawn action", QuestNetRole::Server, {10, 0, kPartner, kSpawnAction, 0, 1}, kPartner,
         kNothing},
        {"request naming no action", QuestNetRole::Server, {9, 0, kPartner, 0x00FF0000}, kPartner, kNothing},
        // Damaged words.
        {"kind above 10", QuestNetRole::Server, {11, kKill, kPartner}, kPartner, kNothing},
        {"kind 1 cut short", QuestNetRole::Client, {1, kKill, kPartner, kPartner}, kServer, kNothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A met condition or an unsolvable quest would carry over into the next row, so each
        // starts a new game.
        StartGame(c.role);
        // Takes the raw words, so the damaged rows pass through the same reading as the good ones
        // and must end as kNothing.
        repository->RecvNetMsg(c.words, c.packetSender);
        EXPECT_EQ(State(), c.state);
    }
}

TEST_F(QuestNetRulesTest, TheSinglePlayersBroadcastRegistersOnceAndMakesNoQuestUnsolvable)
{
    StartGame(QuestNetRole::Single);
    recorder->apply = true;
    QuestNetMsg broadcast(0, kKill, me);
    repository->SendNetMsg(&broadcast, 0);
    // My own broadcast puts the condition in the satisfied set once, shown as set:0, and leaves
    // the quest solvable. The same kind of message from an outsider makes it unsolvable in the
    // table above.
    EXPECT_EQ(State(), "met=00000 fired=00000 set:0 sent:0:0:101>0");
}

TEST_F(QuestNetRulesTest, MessagesForTheDialogWindowWaitForItToClose)
{
    StartGame(QuestNetRole::Server);
    repository->SetDialogWindowOpen(true);
    QuestNetMsg talk(3, kTalk, me);
    talk.a = me;
    talk.b = 1;
    QuestNetMsg_ProxySpawn spawn;
    spawn.sender = me;
    spawn.recordIndex = 9;
    spawn.primaryObjects = {0x31};
    spawn.accessoryObjects = {0x41, 0x42};
    // Kind 11 does not exist, so this one is not queued: three messages are handed over and the
    // count below is 2.
    QuestNetMsg unknown(11, 0, me);
    repository->SendDialogWindowNetMsg(&talk, 0);
    repository->SendDialogWindowNetMsg(&spawn, kPartner);
    repository->SendDialogWindowNetMsg(&unknown, 0);
    // The originals may go: the queue holds copies.
    talk.b = 0;
    spawn.accessoryObjects.clear();
    // An ordinary update must not send the queue while the window is open.
    repository->Update(100);
    EXPECT_EQ(State(), kNothing);
    EXPECT_EQ(repository->GetDialogWindowMessageCount(), 2u);

    repository->FlushDialogWindowActions();
    // The packets leave in the order they were queued, each to its own receiver, and with the
    // values from before the changes above: b is still 1, and the spawn still has its accessories
    // 0x41 and 0x42.
    EXPECT_EQ(State(), std::string(kNothing) + " sent:3:200:101:101:1>0 sent:6:ffffffff:101:9:1:31:2:41:42>20000301");
    EXPECT_EQ(repository->GetDialogWindowMessageCount(), 0u);
}

TEST_F(QuestNetRulesTest, ConditionSetsGoAscendingAndMakeQuestsUnsolvableUnlessResettable)
{
    StartGame(QuestNetRole::Server);
    // Registered out of order, as 0x300, 0x000 and 0x200, so that the ascending list sent below
    // shows the sorting.
    for (uint32_t id : {kUse, kKill, kTalk})
        repository->RegisterConditionSatisfied(ConditionId::FromId(id));
    repository->SendConditionSet(kPartner);
    EXPECT_EQ(recorder->packets.back().words, (std::vector<uint32_t>{kKill, kTalk, kUse}));
    EXPECT_TRUE(recorder->packets.back().conditionSet);

    const struct
    {
        const char* name;
        // A function, because the cases come in by three ways: a condition set, a single message
        // and the debugging text.
        std::function<void(QuestRepository&)> receive;
        bool unsolvable;
    } cases[] = {
        {"set with a resettable condition",
         [](QuestRepository& r) { r.RecvConditionSet(std::vector<uint32_t>{kResettable}, kServer); }, false},
        {"kind 0 of a resettable condition",
         [](QuestRepository& r) { r.RecvNetMsg(std::vector<uint32_t>{0, kResettable, kServer}, kServer); }, true},
        {"set with a quest-critical condition",
         [](QuestRepository& r) { r.RecvConditionSet(std::vector<uint32_t>{kKill, 0x07000000}, kServer); }, true},
        {"set from a client", [](QuestRepository& r) { r.RecvConditionSet(std::vector<uint32_t>{kKill}, kPartner); },
         false},
        {"debugging text without leading zeros", [](QuestRepository& r) { r.CompleteCondition("0"); }, true},
        {"debugging text of a resettable condition", [](QuestRepository& r) { r.CompleteCondition("600"); }, false},
    };
    // The resettable condition spares the quest when it comes in a set or as debugging text, but
    // not as kind 0. In a set, an id that names nothing does not keep kKill beside it from
    // counting, and a set that another client sent is ignored. The debugging text is hexadecimal:
    // "600" is kResettable and "0" is kKill.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame(QuestNetRole::Client);
        c.receive(*repository);
        EXPECT_EQ(quest->IsUnsolvable(), c.unsolvable);
    }
    // Ids naming nothing are not kept.
    StartGame(QuestNetRole::Client);
    // The unknown id stands between two known ones and the order is descending; the state shows
    // the known ones alone, in ascending order.
    repository->RecvConditionSet(std::vector<uint32_t>{kTalk, 0x07000000, kKill}, kServer);
    EXPECT_EQ(State(), "met=00000 fired=11111 unsolvable set:0 set:200");
}

TEST_F(QuestNetRulesTest, AJoiningClientGetsTheSetAndEveryProxySpawnAnnounced)
{
    // The proxy's record name travels as an index of the database's strings.
    ArzWriter writer;
    // Stored under the normalized path, while the proxy below is named with kProxyRecord as
    // written.
    writer.AddRecord(DatabaseArchive::NormalizePath(kProxyRecord), ArzRecord(writer).Ints("value", {1}));
    const std::vector<uint8_t> database = writer.Build();
    ASSERT_NE(engine->GetDatabaseArchive(), nullptr);
    // The database has to be loaded before the spawn is announced, since the message takes the
    // name's index from it.
    ASSERT_TRUE(engine->GetDatabaseArchive()->Load(database.data(), static_cast<uint32_t>(database.size()), false));

    // The server: a proxy with quest listeners makes its first update.
    StartGame(QuestNetRole::Server);
    auto* proxy = static_cast<Proxy*>(ObjectManager::Get()->CreateObjectFromClassName("Proxy"));
    ASSERT_NE(proxy, nullptr);
    proxy->SetObjectName(kProxyRecord);
    proxy->SetPrimaryObjects({0x51, 0x52});
    GameEvent_GenericEntityInitialUpdate update;
    update.objectName = kProxyRecord;
    update.objectId = proxy->GetObjectId();
    // The repository sends the spawn message now and also keeps it, to repeat it to clients that
    // join later.
    EventManager::Get()->Send(&update, kGenericEntityInitialUpdateEventId);
    ASSERT_EQ(repository->GetProxySpawnMessages().size(), 1u) << "the delayed-proxy action listens to the proxy";
    // A copy, because the packets are cleared and the recorder is replaced further down.
    const std::vector<uint32_t> announced = recorder->packets.at(0).words;
    // Three header words, the name's index, the count 2 with 0x51 and 0x52, and the count 0 for
    // the accessories.
    ASSERT_EQ(announced.size(), 8u);
    // Checked on its own, since two failed lookups would still be equal in the next line.
    EXPECT_NE(announced[3], 0xFFFFFFFFu);
    EXPECT_EQ(announced[3], StringToNetworkIndex(kProxyRecord));
    EXPECT_EQ(std::vector<uint32_t>(announced.begin() + 4, announced.end()),
              (std::vector<uint32_t>{2, 0x51, 0x52, 0}));
    // Gives the joining client a condition set to receive besides the spawn.
    repository->RegisterConditionSatisfied(ConditionId::FromId(kTalk));

    // Removes the announcement, so that the two packets counted next are the answer to the
    // request.
    recorder->packets.clear();
    repository->RecvNetMsg(std::vector<uint32_t>{7, 0xFFFFFFFF, kPartner}, kPartner);
    ASSERT_EQ(recorder->packets.size(), 2u);
    // The set goes out first and the kept spawn message after it, word for word as announced, both
    // to the asking client alone.
    EXPECT_EQ(recorder->packets[0], (QuestPacketRecorder::Packet{me, true, {kTalk}, kPartner}));
    EXPECT_EQ(recorder->packets[1], (QuestPacketRecorder::Packet{me, false, announced, kPartner}));

    // The client: asks, and binds its actions to the proxy's creatures.
    StartGame(QuestNetRole::Client);
    repository->RequestClientData();
    EXPECT_EQ(recorder->packets.at(0).words, (std::vector<uint32_t>{7, 0xFFFFFFFF, kMeOnClient}));
    std::vector<uint32_t> fromServer = announced;
    // Word 2 is the sender. In the server's game that was 0x101, but the client's player list
    // knows the server's player as kServer.
    fromServer[2] = kServer;
    repository->RecvConditionSet(std::vector<uint32_t>{kTalk}, kServer);
    repository->RecvNetMsg(fromServer, kServer);
    // The talk is in the set, yet the quest stays solvable: that condition has only the second
    // quest-critical flag.
    EXPECT_EQ(State(), "met=00000 fired=00000 set:200 sent:7:ffffffff:10000101>0");
    const auto* delayed = static_cast<const TriggerEntityAction*>(repository->FindActionById(kDelayedAction));
    // The message alone binds the delayed action to the primary objects' ids; the action has not
    // fired.
    EXPECT_EQ(delayed->GetEntityIds(0), (std::vector<uint32_t>{0x51, 0x52}));
    ObjectManager::Get()->DestroyObjectEx(proxy, __FILE__, __LINE__);
}

} // namespace GAME
