/*
 * Sends a packet to the server through the engine's starting connection manager and expects it
 * back in the same process as one received from host 0. The sent ValuePacket writes its value out,
 * ValuePacketCreator makes the receiving packet, and that one reads the value, is finished and
 * reaches RecordingController. The test looks at the recorded result right after the send, with no
 * engine update between, so the whole trip has to happen inside SendPacketToServer.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/ConnectionManager.h"
#include "Engine/Net/NetPacket.h"
#include "Engine/Net/NetPacketInBuffer.h"
#include "Engine/Net/NetPacketOutBuffer.h"
#include "Engine/Net/NetworkPacketCreatorBase.h"
#include "Engine/Net/StubConnectionManager.h"
#include "Support/EngineFixture.h"
#include "Support/TestNetworkController.h"

namespace GAME {
namespace {

constexpr PACKET_TYPE kValueType = static_cast<PACKET_TYPE>(40);

// A packet with one value, which notes what the receiving side did with it.
class ValuePacket : public NetPacket
{
public:
    ValuePacket() : NetPacket(kValueType) {}

    unsigned PrepareOutBuffer() override
    {
        NetPacketOutBuffer out(this);
        out.Add(&value);
        return out.Done();
    }
    void CopyInbound(const unsigned char* data, int length) override
    {
        // What the references of a real packet check while they read.
        senderWhileReading = GetSenderHostID();
        NetPacketInBuffer in(&GetHeader(), data, length);
        in.Remove(&value);
    }
    void FinishObjectProcessing() override { finished = true; }

    unsigned value = 0;
    // Starts at a value other than the expected 0, so a CopyInbound that never ran can't pass for
    // a sender known in time.
    int senderWhileReading = -5;
    bool finished = false;
};

class ValuePacketCreator : public NetworkPacketCreatorBase
{
public:
    NetPacket* Create(PACKET_TYPE type) override { return type == kValueType ? new ValuePacket : nullptr; }
};

// Holds copies of the packet's fields, so the checks after the send don't depend on how long the
// received packet lives.
struct Handled
{
    unsigned value;
    int sender;
    int senderWhileReading;
    bool finished;
};

class RecordingController : public TestNetworkController
{
public:
    void ProcessPacket(NetPacket* packet) override
    {
        // The cast holds because the creator makes nothing but ValuePacket.
        auto* received = static_cast<ValuePacket*>(packet);
        handled.push_back({received->value, received->GetSenderHostID(), received->senderWhileReading,
                           received->finished});
    }

    std::vector<Handled> handled;
};

class StubConnectionManagerTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up ends this one here, before engine is used.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        engine->SetNetPacketCreator(&creator);
        engine->SetNetworkController(&controller);
    }
    void TearDown() override
    {
        // The engine was given the addresses of this fixture's members, which are destroyed before
        // the base fixture's, so both are detached while they still exist.
        engine->SetNetworkController(nullptr);
        engine->SetNetPacketCreator(nullptr);
        InitializedEngineFixture::TearDown();
    }

    ValuePacketCreator creator;
    RecordingController controller;
};

TEST_F(StubConnectionManagerTest, PacketsToTheServerLoopBackFromHostZero)
{
    ConnectionManager* stub = engine->GetNetworkConnectionManager();
    ASSERT_NE(dynamic_cast<StubConnectionManager*>(stub), nullptr) << "single play is the starting role";

    ValuePacket sent;
    sent.value = 0x1234;
    sent.SetHostID(7); // what the sender claims does not name the link
    EXPECT_TRUE(stub->SendPacketToServer(sent));
    ASSERT_EQ(controller.handled.size(), 1u);
    const Handled& handled = controller.handled[0];
    EXPECT_EQ(handled.value, 0x1234u);
    EXPECT_EQ(handled.sender, 0);
    EXPECT_EQ(handled.senderWhileReading, 0) << "known before the bytes are read";
    EXPECT_TRUE(handled.finished) << "references are finished before the controller sees the packet";

    // Nothing is made of a type the factory does not know, or without a controller.
    ValuePacket unknown;
    unknown.GetHeader().type = static_cast<PACKET_TYPE>(41);
    EXPECT_FALSE(stub->SendPacketToServer(unknown));
    // The packet sent next is the one that got through above, so only the absent controller can
    // explain its refusal.
    engine->SetNetworkController(nullptr);
    EXPECT_FALSE(stub->SendPacketToServer(sent));
    EXPECT_EQ(controller.handled.size(), 1u);
}

} // namespace
} // namespace GAME
