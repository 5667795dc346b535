/*
 * Checks the connection manager the engine starts with, the one for single play. Received bytes go
 * in through a test peer, pass through the packet creator and CopyInbound, and end in a controller
 * that notes what it saw. Sending has to fail and reach no one. The matchmaking check is driven by
 * a scripted kit whose answer changes between two calls of Update, while a listener gathers the
 * failure events.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"
#include "Engine/Net/Connections/StubConnectionManager.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"
#include "Support/EngineFixture.h"
#include "Support/TestNetworkController.h"
#include "Support/ConnectionManagerTestPeer.h"
#include "Support/ScriptedMatchmakingKit.h"

namespace GAME {
namespace {

// The creator below knows this one type, so the 41 used later counts as unknown.
constexpr PACKET_TYPE kValueType = static_cast<PACKET_TYPE>(40);

// A packet with one value, which notes what the receiving side did with it.
class ValuePacket : public NetPacket
{
public:
    ValuePacket() : NetPacket(kValueType) {}

    // Fills the packet's own buffer and returns the byte count that Deliver needs, so it has to
    // run before GetOutBuffer is read.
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
        // Reads back the one value PrepareOutBuffer added. A second field would have to be removed
        // in the order it was added.
        NetPacketInBuffer in(&GetHeader(), data, length);
        in.Remove(&value);
    }
    // The controller copies this flag, so a true there proves that this hook ran before
    // ProcessPacket.
    void FinishObjectProcessing() override { finished = true; }

    unsigned value = 0;
    // Differs from the link's host 3, so the test notices if CopyInbound never ran.
    int senderWhileReading = -5;
    bool finished = false;
};

class ValuePacketCreator : public NetworkPacketCreatorBase
{
public:
    NetPacket* Create(PACKET_TYPE type) override { return type == kValueType ? new ValuePacket : nullptr; }
};

// Values copied while the packet is being processed, so the checks don't depend on how long the
// packet lives.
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
        // The unchecked cast holds because ValuePacketCreator makes nothing but ValuePacket.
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
        // A fatal failure in the base set-up leaves this method here, before the engine pointer is
        // used.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        engine->SetNetPacketCreator(&creator);
        engine->SetNetworkController(&controller);
    }
    void TearDown() override
    {
        // Both objects are members of this fixture, so the engine lets go of them before the base
        // class tears it down.
        engine->SetNetworkController(nullptr);
        engine->SetNetPacketCreator(nullptr);
        InitializedEngineFixture::TearDown();
    }

    ValuePacketCreator creator;
    RecordingController controller;
};

// What the links do with received bytes: the packet knows its link's host before it reads.
TEST_F(StubConnectionManagerTest, ReceivedBytesReachTheControllerStampedWithTheLinksHost)
{
    ConnectionManager* stub = engine->GetNetworkConnectionManager();
    ValuePacket sent;
    sent.value = 0x1234;
    sent.SetHostID(7); // what the sender claims does not name the link
    const unsigned size = sent.PrepareOutBuffer();
    // The last delivery of this test uses these bytes again, so the sent packet has to stay in
    // scope until then.
    const auto* bytes = reinterpret_cast<const uint8_t*>(sent.GetOutBuffer());
    EXPECT_TRUE(ConnectionManagerTestPeer::Deliver(*stub, bytes, size, 3));
    ASSERT_EQ(controller.handled.size(), 1u);
    const Handled& handled = controller.handled[0];
    EXPECT_EQ(handled.value, 0x1234u);
    EXPECT_EQ(handled.sender, 3);
    EXPECT_EQ(handled.senderWhileReading, 3) << "known before the bytes are read";
    EXPECT_TRUE(handled.finished) << "references are finished before the controller sees the packet";

    // Nothing is made of a type the factory does not know, or without a controller.
    ValuePacket unknown;
    // Overwriting the type after construction leaves the rest of the packet ordinary, so the type
    // is what gets it refused.
    unknown.GetHeader().type = static_cast<PACKET_TYPE>(41);
    const unsigned unknownSize = unknown.PrepareOutBuffer();
    EXPECT_FALSE(ConnectionManagerTestPeer::Deliver(
        *stub, reinterpret_cast<const uint8_t*>(unknown.GetOutBuffer()), unknownSize, 3));
    // The bytes and host are those that were accepted above, so the missing controller is the one
    // difference.
    engine->SetNetworkController(nullptr);
    EXPECT_FALSE(ConnectionManagerTestPeer::Deliver(*stub, bytes, size, 3));
    EXPECT_EQ(controller.handled.size(), 1u);
}

TEST_F(StubConnectionManagerTest, SinglePlayerPlaySendsNothingAndNeverInitialises)
{
    ConnectionManager* stub = engine->GetNetworkConnectionManager();
    ASSERT_NE(dynamic_cast<StubConnectionManager*>(stub), nullptr) << "single play is the starting role";
    // Initialize reports success although the manager stays uninitialised, so callers can't take
    // its result to mean that a network is up.
    EXPECT_TRUE(stub->Initialize());
    EXPECT_FALSE(stub->IsInitialized());
    EXPECT_EQ(stub->GetPing(), 0u);
    EXPECT_EQ(stub->GetLocalHostID(), -1);
    EXPECT_EQ(stub->GetControlSocket().IsBound(), false) << "no control socket";
    EXPECT_NE(stub->GetNetworkEntityList(), nullptr);

    ValuePacket data;
    ClientReadyPacket control;
    // The casts give the list one element type. Both packets go through each way of sending, to
    // the server, to everyone, to one host and to a group.
    for (NetPacket* packet : {static_cast<NetPacket*>(&data), static_cast<NetPacket*>(&control)})
    {
        SCOPED_TRACE(packet->GetPacketType());
        EXPECT_FALSE(stub->SendPacketToServer(*packet));
        EXPECT_FALSE(stub->SendPacket(*packet));
        EXPECT_FALSE(stub->SendPacketToHost(*packet, 0));
        EXPECT_FALSE(stub->SendPacketToGroup(*packet, {1u, 2u}));
    }
    EXPECT_TRUE(controller.handled.empty()) << "nothing loops back";
    EXPECT_TRUE(stub->Shutdown());
    // An Update after Shutdown has to be harmless and must not bring the manager up.
    stub->Update(16);
    EXPECT_FALSE(stub->IsInitialized());
}

// Listens for as long as it is in scope. The event manager is given a raw pointer to it, so the
// destructor has to unregister.
class FailureReasons : public EventHandlerInterface
{
public:
    FailureReasons() { EventManager::Get()->Register(kNetworkFailureEventId, this); }
    ~FailureReasons() override { EventManager::Get()->UnRegister(kNetworkFailureEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // Registered for this one event ID, which is what makes the cast valid.
        const auto* failure = static_cast<const GameEvent_NetworkFailure*>(event);
        // An aborted failure would read "InternetUnavailable aborted" and miss the expected text,
        // so the comparison covers the flag as well.
        reasons.push_back(failure->reason + (failure->aborted ? " aborted" : ""));
    }
    const char* GetHandlerTypeName() const override { return "FailureReasons"; }

    std::vector<std::string> reasons;
};

// The front end's check of the matchmaking service runs on the stub: no hosting, no browsing.
TEST_F(StubConnectionManagerTest, TheServiceCheckAnswersInTheUpdateThatPollsIt)
{
    struct Case
    {
        int answer;
        bool started;
        bool failed;
        std::string event;
    };
    // An empty event text means that no failure event may arrive. The 9 goes in as an answer
    // without a case of its own and ends as the unknown error.
    const Case cases[] = {
        {MatchmakingAvailable, true, false, ""},
        {MatchmakingUnavailable, false, true, "InternetUnavailable"},
        {MatchmakingTemporarilyUnavailable, false, true, "InternetTempUnavailable"},
        {9, false, true, "InternetUnknownError"},
    };
    ConnectionManager* stub = engine->GetNetworkConnectionManager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // Kit and listener are new in each round, so counts and reasons never carry over from the
        // case before.
        ScriptedMatchmakingKit kit;
        FailureReasons failures;
        // The same stub serves every case, so the result of the previous one is dropped before a
        // new check starts.
        stub->ShutdownInternet();
        EXPECT_TRUE(stub->InitializeForInternet());
        ASSERT_EQ(kit.availabilityChecks, std::vector<std::u16string>{u"rurov1"});
        stub->Update(0);
        EXPECT_FALSE(stub->IsInternetInitialized()) << "still waiting";
        kit.availabilityAnswer = c.answer;
        stub->Update(0);
        EXPECT_EQ(stub->IsInternetInitialized(), c.started);
        EXPECT_EQ(stub->IsInternetInitializeFailed(), c.failed);
        EXPECT_FALSE(stub->IsInitialized());
        EXPECT_EQ(failures.reasons, c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event});
        // Taken after the answer has come in, so a further Update that still polled would raise
        // it.
        const int polls = kit.pollCount;
        stub->Update(0);
        EXPECT_EQ(kit.pollCount, polls) << "answered once";
    }
}

} // namespace
} // namespace GAME
