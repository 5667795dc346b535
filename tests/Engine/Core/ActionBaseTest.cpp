/*
 * Checks what an actor does with a configuration command it is given: run it here, send its packet
 * over the network, or drop it. The test commands and packets count their executions, creations
 * and deletions in a shared Record, which shows the outcome after the objects are gone. The first
 * tests need no engine; the last one starts an engine and switches its network role from case to
 * case.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/ActorConfigCommand.h"
#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/LocalizationManager.h"
#include "Engine/Net/ConnectionManager.h"
#include "Engine/Net/NetPacket.h"
#include "Engine/Net/NetPacketOutBuffer.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Scene/Actor.h"
#include "Engine/Scene/GraphicsEngine.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

// What happened to the commands, actions and packets of one test.
struct Record
{
    int executed = 0;
    int commandsDeleted = 0;
    int packetsMade = 0;
    int packetsDeleted = 0;
};

class RecordedPacket : public NetPacket
{
public:
    explicit RecordedPacket(Record& record_) : NetPacket(static_cast<PACKET_TYPE>(94)), record(record_)
    {
        ++record.packetsMade;
    }
    ~RecordedPacket() override { ++record.packetsDeleted; }

    unsigned PrepareOutBuffer() override { return NetPacketOutBuffer(this).Done(); }

private:
    // A reference, so the Record has to outlive the packet, whose destructor still writes to it.
    Record& record;
};

class RecordedCommand : public ActorConfigCommand
{
public:
    RecordedCommand(uint32_t parentId, Record& record_, bool network, bool withPacket)
        : ActorConfigCommand(parentId), record(record_), packet(withPacket)
    {
        SetSupportsNetwork(network);
    }
    ~RecordedCommand() override { ++record.commandsDeleted; }

    void Execute() override { ++record.executed; }
    // Makes a new packet on each call and hands it to the caller; the command itself does not keep
    // or delete it.
    NetPacket* GetNetPacket() override { return packet ? new RecordedPacket(record) : nullptr; }

private:
    Record& record;
    bool packet;
};

TEST(ActionBaseTest, ConfigCommandBaseKeepsParentAndNetworkFlag)
{
    ActorConfigCommand plain(77);
    EXPECT_EQ(plain.GetParentId(), 77u);
    EXPECT_FALSE(plain.SupportsNetwork());
    EXPECT_EQ(plain.GetNetPacket(), nullptr);

    Record record;
    RecordedCommand networked(12, record, true, false);
    // Copying a derived command into the base type keeps just the base part: the parent id and the
    // network flag.
    ActorConfigCommand copy(networked);
    EXPECT_EQ(copy.GetParentId(), 12u);
    EXPECT_TRUE(copy.SupportsNetwork());
    copy = plain;
    EXPECT_EQ(copy.GetParentId(), 77u);
    EXPECT_FALSE(copy.SupportsNetwork());
}

TEST(ActionBaseTest, OfflineEnqueueExecutesAndDeletesEveryCommand)
{
    Actor actor;
    Record record;
    EXPECT_TRUE(actor.Enqueue(new RecordedCommand(1, record, false, false)));
    EXPECT_TRUE(actor.Enqueue(new RecordedCommand(1, record, true, true)));
    // A null command is accepted and runs nothing, so the counts below stay at 2.
    EXPECT_TRUE(actor.Enqueue(nullptr));
    EXPECT_EQ(record.executed, 2);
    EXPECT_EQ(record.commandsDeleted, 2);
    // Offline, even the travelling command is executed directly and never asked for its packet.
    EXPECT_EQ(record.packetsMade, 0);
}

// An initialised engine whose network role each case chooses.
class ActorEnqueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the engine exists, so the registry already points into the temporary folder
        // when the engine starts.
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
        // The engine goes first, while the file system and folder it was given are still there as
        // members. The localization singleton and the registry path are not part of the fixture,
        // so they are reset by hand.
        delete engine;
        LocalizationManager::Destroy();
        Registry::SetFilePath("");
    }

    TempFolder folder;
    FileSystem fileSystem;
    Engine* engine = nullptr;
};

TEST_F(ActorEnqueueTest, NetworkedGameSendsCommandsThatTravelAndRunsTheRest)
{
    enum Role { Offline, Client, Server };
    struct Case
    {
        const char* name;
        Role role;
        bool network;
        bool packet;
        int executed;
        size_t sent;
    };
    // Offline or without the network flag a command runs here and sends nothing; with a network
    // role and the flag it is sent instead of run.
    const Case cases[] = {
        {"offline, travelling command", Offline, true, true, 1, 0},
        {"server, local command", Server, false, true, 1, 0},
        {"server, travelling command", Server, true, true, 0, 1},
        {"client, travelling command", Client, true, true, 0, 1},
        // Dropped by the shim: it runs nowhere, and is deleted all the same.
        {"client, travelling command without packet", Client, true, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.role == Offline)
            engine->SetAsNetworkStub();
        else if (c.role == Client)
            engine->SetAsNetworkClient();
        else
            engine->SetAsNetworkServer();
        Actor actor;
        Record record;

        EXPECT_TRUE(actor.Enqueue(new RecordedCommand(7, record, c.network, c.packet)));
        EXPECT_EQ(record.executed, c.executed);
        EXPECT_EQ(record.commandsDeleted, 1);
        // The packet object is already deleted when Enqueue returns, even in the cases that leave
        // an entry in the outgoing queue.
        EXPECT_EQ(record.packetsDeleted, record.packetsMade);
        const auto& sent = engine->GetNetworkConnectionManager()->GetOutgoingPackets();
        EXPECT_EQ(sent.size(), c.sent);
        // Empties the queue so that the next case counts from zero, as the cases share one engine.
        engine->GetNetworkConnectionManager()->Update(0);
    }
}

} // namespace
} // namespace GAME
