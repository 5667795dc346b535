/*
 * Checks which machine carries out a quest command and which only asks for it. Each row creates
 * its objects, takes a role through Become, triggers the command, and then compares the packets
 * sent with the effect on the local objects. Clients are expected to send packets, while the
 * server and single play send none and act locally. Where a server's relay matters, the test plays
 * the server by handing the packet's fields back to the rules. Pet release differs from the other
 * commands in that a client also acts at once.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/PetPen.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Quests/Triggers/QuestCharacterActions.h"
#include "Game/Quests/Triggers/QuestWorldObjectActions.h"
#include "RewardActionScene.h"
#include "Engine/Framework/Engine.h"
#include "Support/Game/RecordingControllers.h"

namespace GAME {

// A pet that counts how often it is separated from its leader.
class QuestCommandRelayPet : public Monster
{
    // This and the registration below let Make create the pet from its class name.
    GAME_DECLARE_CLASS(QuestCommandRelayPet)

public:
    void UnJoinLeader(bool restoreTeam) override
    {
        // The argument is noted before the base class runs, so the list holds each call in order
        // with the value it was given.
        separations.push_back(restoreTeam);
        Monster::UnJoinLeader(restoreTeam);
    }
    // One entry for each separation; its length is the number of calls.
    std::vector<bool> separations;
};

GAME_REGISTER_CLASS(QuestCommandRelayPet, Monster)

namespace {

enum class QuestRelayRole
{
    Single,
    Server,
    Client,
};

const char* QuestRelayRoleName(QuestRelayRole role)
{
    return role == QuestRelayRole::Single ? "single" : role == QuestRelayRole::Server ? "server" : "client";
}

// Quest commands raised by the real trigger actions and pet releases on each kind of machine:
// a client asks the server, the server and a single player act at once.
class QuestCommandRelayTest : public RewardActionScene
{
protected:
    // The engine and the rules change role together. Client and server also install a recording
    // connection manager; the single role does not install one.
    void Become(QuestRelayRole role)
    {
        if (role == QuestRelayRole::Client)
            BeClient();
        else if (role == QuestRelayRole::Server)
            BeServer();
        else {
            // Alone, the rules' calls are applied at once by their own inbound interface.
            engine->SetAsNetworkStub();
            Rules().SetAsNetworkStub();
        }
    }
    template <class Packet>
    std::vector<std::unique_ptr<Packet>> Sent()
    {
        std::vector<std::unique_ptr<Packet>> packets;
        // TakeSent empties the whole queue, not just this packet type, so a test calls this once
        // per firing and keeps the result.
        for (const std::vector<uint8_t>& bytes : TakeSent(static_cast<int>(Packet::kType))) {
            packets.push_back(std::make_unique<Packet>());
            // Decodes the raw bytes into the packet's fields, so the tests compare what a receiver
            // would read.
            packets.back()->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        }
        return packets;
    }
    size_t Moves(uint32_t character)
    {
        size_t count = 0;
        // A character without a recording controller counts as zero moves.
        if (RecordingControllerAI* controller = ControllerOf(character))
            for (const std::string& call : controller->calls)
                count += call.rfind("QuestCommandMove(", 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(QuestCommandRelayTest, MovingThreeCreaturesAsksTheServerOncePerCreatureOnlyFromAClient)
{
    for (const QuestRelayRole role : {QuestRelayRole::Client, QuestRelayRole::Server, QuestRelayRole::Single}) {
        SCOPED_TRACE(QuestRelayRoleName(role));
        // New wolves for each role, so their move counts start at zero. They share one name and
        // can be told apart only by id.
        const std::vector<uint32_t> pack = {MakeDriven("Monster", "Records/Creatures/Wolf.dbr"),
                                            MakeDriven("Monster", "Records/Creatures/Wolf.dbr"),
                                            MakeDriven("Monster", "Records/Creatures/Wolf.dbr")};
        const uint32_t gate = Make("Monster", "Records/Markers/Gate.dbr");
        Become(role);
        auto& task = LoadAction<Action_TaskCreatureToLocation>(
                "Action_TaskCreatureToLocation", {{"creature", std::string("Records/Proxies/Pack.dbr")},
                                                  {"location", std::string("Records/Markers/Gate.dbr")},
                                                  {"fight", true},
                                                  {"idTag", std::string("gather")}});
        QuestNetMsg_ProxySpawn spawned;
        // The proxy name equals the action's creature key, which is how the action takes the three
        // ids as its own.
        spawned.proxyName = "Records/Proxies/Pack.dbr";
        spawned.primaryObjects = pack;
        task.OnGenericEntityInitialUpdate_Net(spawned);
        // Both the pack and the gate are made known before the firing, so the action has its
        // creatures and its destination when it runs.
        CreatureAppears("Records/Markers/Gate.dbr", gate);
        task.Fire(me, false);

        const auto moves = Sent<QuestCommandMovePacket>();
        // A client's packets must come in the order of the pack, each with its own wolf and the
        // same gate.
        if (role == QuestRelayRole::Client) {
            ASSERT_EQ(moves.size(), 3u);
            for (size_t i = 0; i < moves.size(); ++i) {
                EXPECT_EQ(moves[i]->characterId, pack[i]);
                EXPECT_EQ(moves[i]->targetId, gate);
                EXPECT_EQ(moves[i]->idTag, "gather");
                EXPECT_TRUE(moves[i]->allowInterruptions) << "the action's fight flag";
            }
        } else {
            EXPECT_TRUE(moves.empty());
        }
        // The other half of the rule: on a client no wolf has been ordered yet, while elsewhere
        // each has exactly one order.
        for (uint32_t wolf : pack)
            EXPECT_EQ(Moves(wolf), role == QuestRelayRole::Client ? 0u : 1u);
    }
}

TEST_F(QuestCommandRelayTest, ALockTakesEffectAloneAtOnceAndOnAClientWhenTheRelayArrives)
{
    for (const QuestRelayRole role : {QuestRelayRole::Single, QuestRelayRole::Client}) {
        SCOPED_TRACE(QuestRelayRoleName(role));
        // Each role gets its own cage, so the lock set in the single row cannot make the client
        // row pass.
        const uint32_t cage = Make("FixedItem", "Records/Fixed/Cage.dbr");
        Become(role);
        auto& lock = LoadAction<Action_LockFixedItem>("Action_LockFixedItem",
                                                      {{"fixedItem", std::string("Records/Proxies/Camp.dbr")}});
        QuestNetMsg_ProxySpawn spawned;
        // The camp's proxy placed the cage beside its creatures.
        spawned.proxyName = "Records/Proxies/Camp.dbr";
        // The cage travels in the accessory list and not among the primary objects, so this also
        // checks that the lock action looks there.
        spawned.accessoryObjects = {cage};
        lock.OnGenericEntityInitialUpdate_Net(spawned);
        lock.Fire(me, false);

        auto* item = ObjectManager::Get()->GetObject<FixedItem>(cage);
        ASSERT_NE(item, nullptr);
        const auto sent = Sent<QuestCommandLockFixedItemPacket>();
        if (role == QuestRelayRole::Single) {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(item->IsLocked());
            // Single play is finished here: the lock is already on and there is no packet to
            // relay.
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->objectId, cage);
        EXPECT_TRUE(sent[0]->flag);
        EXPECT_FALSE(item->IsLocked()) << "not before the server's relay";
        // The server's relay of the same packet, applied as a client's controller applies it.
        Rules().GetInboundNetworkInterface()->QuestCommandLockFixedItem(sent[0]->objectId, sent[0]->flag);
        EXPECT_TRUE(item->IsLocked());
    }
}

TEST_F(QuestCommandRelayTest, APetReleasedOnAClientIsSeparatedAtOnceAndAgainByTheRelay)
{
    struct Case
    {
        QuestRelayRole role;
        PetPen_ReleaseType type;
        // Number of packets expected: one from a client, none from the server or in single play.
        size_t sent;
    };
    const Case cases[] = {{QuestRelayRole::Client, PetPen_ReleaseTypeUnJoinRevert, 1},
                          {QuestRelayRole::Client, PetPen_ReleaseTypeUnJoin, 1},
                          {QuestRelayRole::Server, PetPen_ReleaseTypeUnJoinRevert, 0},
                          {QuestRelayRole::Single, PetPen_ReleaseTypeUnJoin, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(QuestRelayRoleName(c.role)) + " " + std::to_string(c.type));
        auto* pet = dynamic_cast<QuestCommandRelayPet*>(
                ObjectManager::Get()->GetObject<Object>(Make("QuestCommandRelayPet", "Records/Creatures/Wolf.dbr")));
        ASSERT_NE(pet, nullptr);
        Become(c.role);
        PetPen pen;
        // The pet has to be in the pen before it can be released from it.
        pen.AddPet(pet->GetObjectId(), 7);
        pen.ReleasePet(pet->GetObjectId(), c.type);
        // The release type becomes the flag for the pet: UnJoinRevert gives true and UnJoin gives
        // false.
        const bool revert = c.type == PetPen_ReleaseTypeUnJoinRevert;
        EXPECT_EQ(pet->separations, std::vector<bool>{revert}) << "at once, on every machine";

        const auto sent = Sent<UnJoinLeaderPacket>();
        ASSERT_EQ(sent.size(), c.sent);
        // Without a packet there is no relay to play back, so the server and single rows end with
        // one separation.
        if (sent.empty())
            continue;
        EXPECT_EQ(sent[0]->objectId, pet->GetObjectId());
        EXPECT_EQ(sent[0]->flag, revert);
        // The server's relay comes back to the releasing client, which separates it again.
        Rules().UnJoinLeader(sent[0]->objectId, sent[0]->flag);
        // The relay repeats the call with the same flag: {true, true} for UnJoinRevert and {false,
        // false} for UnJoin. Code in UnJoinLeader therefore has to bear being run twice for one
        // release.
        EXPECT_EQ(pet->separations, (std::vector<bool>{revert, revert}));
    }
}

} // namespace
} // namespace GAME
