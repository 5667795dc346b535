/*
 * Sends commands and character actions through the shim of the engine's current role and looks at
 * what reaches a recording connection manager. A CommandRecord shared by the test objects counts
 * packets made and deleted, commands deleted and executions, which shows who owns what after a
 * send. Client and server turn both kinds into packets, while the stub sends nothing. The last
 * test follows the same sends into the statistics file.
 */
#include "Engine/Net/NetworkShim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/ActorConfigCommand.h"
#include "Engine/World/CharacterAction.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Support/EngineFixture.h"
#include "Support/RecordingConnectionManager.h"
#include "Support/RecordedCommand.h"

namespace GAME {
namespace {

constexpr PACKET_TYPE kCommandPacket = RecordedCommand::kPacketType;
constexpr PACKET_TYPE kActionPacket = static_cast<PACKET_TYPE>(86);  // DiePacket

// An action that does nothing but count in the shared record, which must outlive it. The
// withPacket flag decides whether it has something to send.
class TestAction : public CharacterAction
{
public:
    TestAction(uint32_t parentId_, CommandRecord& record_, bool withPacket)
        : CharacterAction(parentId_), parentId(parentId_), record(record_), packet(withPacket)
    {
    }
    // The tests keep their actions on the stack, so this count must still be 0 after a send: the
    // shim may not delete an action as it deletes a command.
    ~TestAction() override { ++record.actionsDeleted; }

    void Execute() override { ++record.executed; }
    void AnimationCallback(const Name&) override {}
    void Finish() override {}
    void PendingActionAborted() override {}
    void ActionAborted() override {}
    bool IsActive() override { return true; }
    // Makes a new packet on each call, so sending one action twice yields two packets. The tests
    // expect as many packet deletions as packets made.
    NetPacket* GetNetPacket() override { return packet ? new RecordedPacket(kActionPacket, parentId, record) : nullptr; }
    void SetPreMoveData(const WorldVec3&, unsigned, unsigned, float) override {}
    void LoadPreMoveData(CharacterActionPacket*) override {}
    bool SupportsNetwork() override { return true; }
    CharacterActionType GetType() override { return static_cast<CharacterActionType>(0); }
    CharacterAction* GetPreAction() override { return nullptr; }
    float GetBlendTime() override { return 0.0f; }
    unsigned GetParentId() override { return parentId; }
    std::string ToString() const override { return "TestAction"; }

private:
    uint32_t parentId;
    CommandRecord& record;
    bool packet;
};

struct SentPacket
{
    NetPacketHeader header;
    uint32_t value = 0;
};

// Reads the header from the raw bytes, then the one value behind it. Validity is asked after the
// read, so that a packet too short for the value fails the test.
SentPacket Decode(const std::vector<uint8_t>& bytes)
{
    SentPacket sent;
    NetPacketInBuffer in(&sent.header, bytes.data(), static_cast<int>(bytes.size()));
    in.Remove(&sent.value);
    EXPECT_TRUE(in.IsValid());
    return sent;
}

enum class Role
{
    Client,
    Server,
    Stub,
};

// An initialised engine, so that each role's shim sends through that role's
// connection manager as in a game (recording ones, in place of the network).
class NetworkShimTest : public InitializedEngineFixture
{
protected:
    // The fixture's own set-up comes first because the recording managers are installed into the
    // engine.
    void SetUp() override
    {
        InitializedEngineFixture::SetUp();
        RecordingConnectionManager::Install(*engine);
    }

    void Become(Role role)
    {
        switch (role)
        {
        case Role::Client: engine->SetAsNetworkClient(); break;
        case Role::Server: engine->SetAsNetworkServer(); break;
        case Role::Stub: engine->SetAsNetworkStub(); break;
        }
    }

    // Fetched anew on each call, since a test may change the role in between and must then reach
    // the shim of the new role.
    NetworkShim& Shim() { return *engine->GetNetworkShim(); }
    const std::vector<std::vector<uint8_t>>& Sent() { return RecordingConnectionManager::SentBy(*engine); }
};

// The two kinds of input differ in ownership. A command is handed over and deleted by a sending
// shim, so it comes from the heap; an action is only borrowed, so it can live on the stack. The
// stub takes neither.
TEST_F(NetworkShimTest, EachRoleSendsCountsAndDeletesAsItShould)
{
    struct Case
    {
        Role role;
        bool sends;
        int stampedHost;
    };
    const Case cases[] = {
        {Role::Client, true, 5}, // no host id in a game yet: the header keeps its own
        {Role::Server, true, 0},
        {Role::Stub, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.role));
        Become(c.role);
        CommandRecord record;

        auto* command = new RecordedCommand(41, record, true, true);
        Shim().SendConfigCommand(command);
        TestAction action(42, record, true);
        Shim().SendCharacterAction(&action);

        EXPECT_EQ(record.executed, 0);
        EXPECT_EQ(record.actionsDeleted, 0);
        if (!c.sends)
        {
            // Offline nothing is asked for a packet, and the command stays the caller's.
            EXPECT_TRUE(Sent().empty());
            EXPECT_EQ(record.packetsMade, 0);
            EXPECT_EQ(record.commandsDeleted, 0);
            delete command;
            continue;
        }
        EXPECT_EQ(record.commandsDeleted, 1);
        // One packet for the command and one for the action, both deleted again by the time the
        // calls return. The bytes checked below therefore come from the manager's record, not from
        // the packets.
        EXPECT_EQ(record.packetsMade, 2);
        EXPECT_EQ(record.packetsDeleted, 2);
        ASSERT_EQ(Sent().size(), 2u);
        const SentPacket first = Decode(Sent()[0]);
        EXPECT_EQ(first.header.type, kCommandPacket);
        // 16 bytes of header and the 4-byte object id.
        EXPECT_EQ(first.header.size, 20u);
        EXPECT_EQ(first.header.hostId, c.stampedHost);
        EXPECT_EQ(first.value, 41u);
        const SentPacket second = Decode(Sent()[1]);
        EXPECT_EQ(second.header.type, kActionPacket);
        EXPECT_EQ(second.value, 42u);

        // The frame's send step empties the queue.
        engine->GetNetworkConnectionManager()->Update(16);
        EXPECT_TRUE(Sent().empty());
    }
}

// Four sends that lead to no packet: a command not meant for the network, a command and an action
// that have none to give, and a null action.
TEST_F(NetworkShimTest, WhatCannotTravelIsDroppedButTheCommandStillGoes)
{
    for (Role role : {Role::Client, Role::Server})
    {
        SCOPED_TRACE(static_cast<int>(role));
        Become(role);
        CommandRecord record;
        // Not for the network: not even asked for its packet.
        Shim().SendConfigCommand(new RecordedCommand(1, record, false, true));
        // For the network but without a packet.
        Shim().SendConfigCommand(new RecordedCommand(2, record, true, false));
        TestAction action(3, record, false);
        Shim().SendCharacterAction(&action);
        Shim().SendCharacterAction(nullptr);

        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(record.packetsMade, 0);
        EXPECT_EQ(record.executed, 0);
        // Having no packet does not change ownership: both commands are gone, while the action on
        // the stack is untouched.
        EXPECT_EQ(record.commandsDeleted, 2);
        EXPECT_EQ(record.actionsDeleted, 0);
    }
}

TEST_F(NetworkShimTest, StatisticsCountPacketsPerObjectAndTypeWhileOn)
{
    Object* hero = ObjectManager::Get()->CreateObjectFromClassName("Actor");
    ASSERT_NE(hero, nullptr);
    hero->SetObjectName("records/hero.dbr");
    const uint32_t heroId = hero->GetObjectId();
    // An id for which this test creates no object, so its row must fall back to the text for a
    // missing name.
    const uint32_t goneId = heroId + 1000;

    engine->SetAsNetworkServer();
    CommandRecord record;
    TestAction action(heroId, record, true);
    Shim().SendCharacterAction(&action); // not counted: statistics are off
    engine->SetNetworkStats(true);
    Shim().SendConfigCommand(new RecordedCommand(goneId, record, true, true));
    Shim().SendCharacterAction(&action);
    Shim().SendConfigCommand(new RecordedCommand(heroId, record, true, true));
    Shim().SendCharacterAction(&action);
    Shim().SendConfigCommand(new RecordedCommand(heroId, record, true, false)); // no packet, nothing to count
    // One packet from before the statistics were on and four after. The file's totals of 2, 1 and
    // 1 add up to those four.
    EXPECT_EQ(Sent().size(), 5u);

    ASSERT_TRUE(Shim().DumpPacketStatsToFile(folder.Path("stats.csv").c_str()));
    // Rows are kept per object and packet type. The missing object was counted first yet comes
    // last, so the rows do not follow the order of sending. The rates are 0 because no row has
    // reached the five packets of the shallowest average.
    const std::string expected =
        "Verbose Packet Data\n"
        "Object Id,Parent Name,Packet Type,Max Pkt Rate (avg over 5 pkts),Max Pkt Rate (avg over 10 pkts),"
        "Max Pkt Rate (avg over 50 pkts),Max Pkt Rate (avg over 100 pkts),Total\n" +
        std::to_string(heroId) + ",records/hero.dbr,DiePacket,0,0,0,0,2\n" + std::to_string(heroId) +
        ",records/hero.dbr,AttachItemConfigCmdPacket,0,0,0,0,1\n" + std::to_string(goneId) +
        ",Unable to get object name,AttachItemConfigCmdPacket,0,0,0,0,1\n";
    EXPECT_EQ(folder.ReadText("stats.csv"), expected);

    // The folder in this path was not created, so the file cannot be opened and the dump reports
    // failure.
    EXPECT_FALSE(Shim().DumpPacketStatsToFile(folder.Path("missing/stats.csv").c_str()));
    ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
}

} // namespace
} // namespace GAME
