/*
 * Checks what a command keeps when it is copied or assigned, and whether Actor::Enqueue runs a
 * command on the spot or hands it to the connection manager. Each RecordedCommand writes what
 * happens to it into a CommandRecord owned by the test, so the counts can still be read after
 * Enqueue has deleted the command. For the networked cases the fixture installs recording managers
 * in the engine, and the sent commands are read back from those.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Engine/World/ActorConfigCommand.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Models/Actor.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Support/EngineFixture.h"
#include "Support/RecordingConnectionManager.h"
#include "Support/RecordedCommand.h"

namespace GAME {
namespace {

TEST(ActionBaseTest, ConfigCommandBaseKeepsParentAndNetworkFlag)
{
    ActorConfigCommand plain(77);
    EXPECT_EQ(plain.GetParentId(), 77u);
    EXPECT_FALSE(plain.SupportsNetwork());
    EXPECT_EQ(plain.GetNetPacket(), nullptr);

    CommandRecord record;
    RecordedCommand networked(12, record, true, false);
    ActorConfigCommand copy(networked);
    EXPECT_EQ(copy.GetParentId(), 12u);
    EXPECT_TRUE(copy.SupportsNetwork());
    // Assignment has to replace both values: the parent goes from 12 to 77 and the flag from true
    // back to false.
    copy = plain;
    EXPECT_EQ(copy.GetParentId(), 77u);
    EXPECT_FALSE(copy.SupportsNetwork());
}

TEST(ActionBaseTest, OfflineEnqueueExecutesAndDeletesEveryCommand)
{
    Actor actor;
    CommandRecord record;
    EXPECT_TRUE(actor.Enqueue(new RecordedCommand(1, record, false, false)));
    // Offline, even a travelling command that could make a packet runs here, and no packet is
    // asked of it.
    EXPECT_TRUE(actor.Enqueue(new RecordedCommand(1, record, true, true)));
    // Null is accepted and changes no count, so the totals below stay at 2.
    EXPECT_TRUE(actor.Enqueue(nullptr));
    EXPECT_EQ(record.executed, 2);
    EXPECT_EQ(record.commandsDeleted, 2);
    EXPECT_EQ(record.packetsMade, 0);
}

// An initialised engine whose network role each case chooses; its joining and
// hosting managers record what they send.
class ActorEnqueueTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // The base provides the engine that Install dereferences, so it runs first.
        InitializedEngineFixture::SetUp();
        RecordingConnectionManager::Install(*engine);
    }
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
        CommandRecord record;

        EXPECT_TRUE(actor.Enqueue(new RecordedCommand(7, record, c.network, c.packet)));
        EXPECT_EQ(record.executed, c.executed);
        EXPECT_EQ(record.commandsDeleted, 1);
        // Compared with the number made, not a fixed one, so the check also holds where no packet
        // is made.
        EXPECT_EQ(record.packetsDeleted, record.packetsMade);
        const auto& sent = RecordingConnectionManager::SentBy(*engine);
        EXPECT_EQ(sent.size(), c.sent);
        engine->GetNetworkConnectionManager()->Update(0);
    }
}

} // namespace
} // namespace GAME
