#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/ActorConfigCommand.h"
#include "Engine/Core/Engine.h"
#include "Engine/Net/NetPacket.h"
#include "Engine/Scene/Actor.h"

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

private:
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
    EXPECT_TRUE(actor.Enqueue(nullptr));
    EXPECT_EQ(record.executed, 2);
    EXPECT_EQ(record.commandsDeleted, 2);
    EXPECT_EQ(record.packetsMade, 0);
}

TEST(ActionBaseTest, LocalCommandRunsHereEvenInNetworkedGame)
{
    Engine engine;
    gEngine = &engine;
    engine.SetAsNetworkServer();
    ASSERT_TRUE(engine.IsNetworkEnabled());

    Actor actor;
    Record record;
    EXPECT_TRUE(actor.Enqueue(new RecordedCommand(1, record, false, true)));
    gEngine = nullptr;
    EXPECT_EQ(record.executed, 1);
    EXPECT_EQ(record.commandsDeleted, 1);
    EXPECT_EQ(record.packetsMade, 0);
}

} // namespace
} // namespace GAME
