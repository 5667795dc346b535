#include "Engine/Net/NetworkShim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/ActorConfigCommand.h"
#include "Engine/Core/CharacterAction.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/ObjectManager.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/LocalizationManager.h"
#include "Engine/Net/ConnectionManager.h"
#include "Engine/Net/NetPacket.h"
#include "Engine/Net/NetPacketInBuffer.h"
#include "Engine/Net/NetPacketOutBuffer.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Scene/GraphicsEngine.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

constexpr PACKET_TYPE kCommandPacket = static_cast<PACKET_TYPE>(94); // AttachItemConfigCmdPacket
constexpr PACKET_TYPE kActionPacket = static_cast<PACKET_TYPE>(86);  // DiePacket

// What happened to the commands, actions and packets of one test.
struct Record
{
    int executed = 0;
    int commandsDeleted = 0;
    int actionsDeleted = 0;
    int packetsMade = 0;
    int packetsDeleted = 0;
};

// A packet whose payload is one u32; it arrives with host 5 in its header so
// that a role's stamp shows.
class TestPacket : public NetPacket
{
public:
    TestPacket(PACKET_TYPE type, uint32_t value_, Record& record_) : NetPacket(type), value(value_), record(record_)
    {
        SetHostID(5);
        ++record.packetsMade;
    }
    ~TestPacket() override { ++record.packetsDeleted; }

    unsigned PrepareOutBuffer() override
    {
        NetPacketOutBuffer out(this);
        out.Add(&value);
        return out.Done();
    }

private:
    uint32_t value;
    Record& record;
};

class TestCommand : public ActorConfigCommand
{
public:
    TestCommand(uint32_t parentId, Record& record_, bool network, bool withPacket)
        : ActorConfigCommand(parentId), record(record_), packet(withPacket)
    {
        SetSupportsNetwork(network);
    }
    ~TestCommand() override { ++record.commandsDeleted; }

    void Execute() override { ++record.executed; }
    NetPacket* GetNetPacket() override
    {
        return packet ? new TestPacket(kCommandPacket, GetParentId(), record) : nullptr;
    }

private:
    Record& record;
    bool packet;
};

class TestAction : public CharacterAction
{
public:
    TestAction(uint32_t parentId_, Record& record_, bool withPacket)
        : CharacterAction(parentId_), parentId(parentId_), record(record_), packet(withPacket)
    {
    }
    ~TestAction() override { ++record.actionsDeleted; }

    void Execute() override { ++record.executed; }
    void AnimationCallback(const Name&) override {}
    void Finish() override {}
    void PendingActionAborted() override {}
    void ActionAborted() override {}
    bool IsActive() override { return true; }
    NetPacket* GetNetPacket() override { return packet ? new TestPacket(kActionPacket, parentId, record) : nullptr; }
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
    Record& record;
    bool packet;
};

struct SentPacket
{
    NetPacketHeader header;
    uint32_t value = 0;
};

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
// connection manager as in a game.
class NetworkShimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Registry::SetFilePath(folder.Path("registry.txt"));
        folder.WriteFile("data/readme.txt", "");
        engine = new Engine();
        gEngine = engine;
        engine->SetBaseUserPath(folder.Path("user"));
        engine->SetLogPath(folder.Path("engine"));
        engine->SetDefaultSettingsPath(folder.Path("defaults.txt"));
        engine->SetNormalSettingsPath(folder.Path("options.txt"));
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
        ASSERT_TRUE(engine->Initialize(nullptr, GraphicsEngineSettings(), false, false, &fileSystem, "install"));
    }

    void TearDown() override
    {
        delete engine;
        LocalizationManager::Destroy();
        Registry::SetFilePath("");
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

    NetworkShim& Shim() { return *engine->GetNetworkShim(); }
    const std::vector<std::vector<uint8_t>>& Sent() { return engine->GetNetworkConnectionManager()->GetOutgoingPackets(); }

    TempFolder folder;
    FileSystem fileSystem;
    Engine* engine = nullptr;
};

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
        Record record;

        auto* command = new TestCommand(41, record, true, true);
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
        EXPECT_EQ(record.packetsMade, 2);
        EXPECT_EQ(record.packetsDeleted, 2);
        ASSERT_EQ(Sent().size(), 2u);
        const SentPacket first = Decode(Sent()[0]);
        EXPECT_EQ(first.header.type, kCommandPacket);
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

TEST_F(NetworkShimTest, WhatCannotTravelIsDroppedButTheCommandStillGoes)
{
    for (Role role : {Role::Client, Role::Server})
    {
        SCOPED_TRACE(static_cast<int>(role));
        Become(role);
        Record record;
        // Not for the network: not even asked for its packet.
        Shim().SendConfigCommand(new TestCommand(1, record, false, true));
        // For the network but without a packet.
        Shim().SendConfigCommand(new TestCommand(2, record, true, false));
        TestAction action(3, record, false);
        Shim().SendCharacterAction(&action);
        Shim().SendCharacterAction(nullptr);

        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(record.packetsMade, 0);
        EXPECT_EQ(record.executed, 0);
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
    const uint32_t goneId = heroId + 1000;

    engine->SetAsNetworkServer();
    Record record;
    TestAction action(heroId, record, true);
    Shim().SendCharacterAction(&action); // not counted: statistics are off
    engine->SetNetworkStats(true);
    Shim().SendConfigCommand(new TestCommand(goneId, record, true, true));
    Shim().SendCharacterAction(&action);
    Shim().SendConfigCommand(new TestCommand(heroId, record, true, true));
    Shim().SendCharacterAction(&action);
    Shim().SendConfigCommand(new TestCommand(heroId, record, true, false)); // no packet, nothing to count
    EXPECT_EQ(Sent().size(), 5u);

    ASSERT_TRUE(Shim().DumpPacketStatsToFile(folder.Path("stats.csv").c_str()));
    const std::string expected =
        "Verbose Packet Data\n"
        "Object Id,Parent Name,Packet Type,Max Pkt Rate (avg over 5 pkts),Max Pkt Rate (avg over 10 pkts),"
        "Max Pkt Rate (avg over 50 pkts),Max Pkt Rate (avg over 100 pkts),Total\n" +
        std::to_string(heroId) + ",records/hero.dbr,DiePacket,,,,,2\n" + std::to_string(heroId) +
        ",records/hero.dbr,AttachItemConfigCmdPacket,,,,,1\n" + std::to_string(goneId) +
        ",Unable to get object name,AttachItemConfigCmdPacket,,,,,1\n";
    EXPECT_EQ(folder.ReadText("stats.csv"), expected);

    EXPECT_FALSE(Shim().DumpPacketStatsToFile(folder.Path("missing/stats.csv").c_str()));
    ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
}

} // namespace
} // namespace GAME
