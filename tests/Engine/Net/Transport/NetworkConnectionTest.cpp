/*
 * Exercises a signed UDP link between two endpoints on loopback: ordered delivery, resend
 * requests, acknowledgements, heartbeats and loss, session keys, fragments, and lost or forged
 * traffic. Many tests put a capturing filter on a link, flush its send queue, and then choose
 * which captured datagrams go onto the real socket for the other link to read in its update.
 * Timeouts follow a clock moved by hand, while waits for the socket take real time. A link numbers
 * its first packet 1, and several tests give their packets matching numbers so that the two can be
 * compared.
 */
#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Options.h"
#include "Engine/Net/Transport/FragmentSet.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Transport/UdpSocket.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/LinkTestPackets.h"
#include "Support/LossyDatagramFilter.h"

namespace GAME {
namespace {

using Packets = std::vector<std::unique_ptr<NetPacket>>;

// Two links on 127.0.0.1, each connected to the other; the test's clock drives machine and
// system time. What a link sends can be captured and then delivered, in any order, as the
// datagrams it would have been.
class NetworkConnectionTest : public ::testing::Test
{
protected:
    // Both links bind to port 0, which lets the system pick a free port, so both must be bound
    // before either can be told the other's. GetPort() gives host order and Connect() takes
    // network order, hence the htons(). One test calls this again for each of its cases, so it has
    // to replace whatever links an earlier call left.
    void SetUp() override
    {
        ResetTimeSystem();
        InitializeTimeSystem();
        a = MakeLink();
        b = MakeLink();
        ASSERT_TRUE(a->IsBound() && b->IsBound());
        a->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(b->GetPort())));
        b->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(a->GetPort())));
    }

    // The filters are declared after the links and would be destroyed before them, so the links
    // are dropped here while the filters and the creator they point to still exist. It can run
    // twice, since resetting an empty pointer does nothing.
    void TearDown() override
    {
        a.reset();
        b.reset();
        ResetTimeSystem();
    }

    std::unique_ptr<NetworkConnection> MakeLink()
    {
        auto link = std::make_unique<NetworkConnection>();
        link->SetPacketCreator(&creator);
        link->Bind(0, htonl(INADDR_LOOPBACK));
        return link;
    }

    // Moving the clock is not enough by itself: UpdateTime() makes the time system take the new
    // reading, and a link acts on it at its next Update().
    void Advance(int milliseconds)
    {
        clock.Advance(milliseconds);
        UpdateTime();
    }

    // The socket is given a plain pointer, so the filter must stay alive for as long as the link
    // may send through it.
    void Capture(NetworkConnection& link, CapturingDatagramFilter& filter)
    {
        link.GetSocket().SetDatagramFilter(&filter);
    }

    // Sends a numbered packet and returns the datagrams it went out in.
    std::vector<CapturingDatagramFilter::Datagram> Send(NetworkConnection& link, CapturingDatagramFilter& filter,
                                                        uint32_t number, size_t payloadSize = 8)
    {
        // The payload byte is the low 8 bits of number * 31, so neighbouring packets differ:
        // packet 9 gives 279, stored as 23.
        NumberedTestPacket packet;
        packet.number = number;
        packet.payload.assign(payloadSize, static_cast<uint8_t>(number * 31));
        // Marks where this packet's datagrams will begin, so that older captures are not returned.
        // The flush below is needed because a sent packet waits in the send queue, and `filter`
        // must be the one installed on `link`, or nothing new is found in it.
        const size_t before = filter.captured.size();
        link.SendPacket(packet);
        link.GetSocket().FlushSendQueue();
        return {filter.captured.begin() + static_cast<long>(before), filter.captured.end()};
    }

    // Puts the datagrams on the wire from `from`'s socket, then runs `to`'s update once they
    // have arrived.
    void Deliver(NetworkConnection& from, const std::vector<CapturingDatagramFilter::Datagram>& datagrams,
                 NetworkConnection& to)
    {
        // SendDatagram() gets the bytes out although the capturing filter is still installed. The
        // receiver sees `from`'s socket as the source, whoever built and signed the bytes, and the
        // forgery tests rely on that.
        for (const auto& datagram : datagrams)
            from.GetSocket().SendDatagram(datagram.bytes.data(), static_cast<int>(datagram.bytes.size()),
                                          datagram.to);
        WaitAndUpdate(to);
    }

    void WaitAndUpdate(NetworkConnection& link)
    {
        // Waits in real time, at most 2 seconds, and wakes at the first readable datagram while
        // the test's clock stands still. The update runs even if nothing came.
        pollfd entry{link.GetSocket().SafeGetSocketHandle(), POLLIN, 0};
        poll(&entry, 1, 2000);
        link.Update();
    }

    // The packets held in captured datagrams, as a receiving socket reads them.
    Packets Decode(const std::vector<CapturingDatagramFilter::Datagram>& datagrams)
    {
        // A bare socket parses the bytes with no link around it, so nothing is authenticated,
        // reordered or reassembled: resend requests, acknowledgements and single fragments stay
        // visible. The address passed in is the datagram's destination, which no caller here reads
        // as a source.
        UdpSocket scratch;
        scratch.SetPacketCreator(&creator);
        for (const auto& datagram : datagrams)
            scratch.AcceptDatagram(datagram.bytes.data(), static_cast<int>(datagram.bytes.size()), datagram.to);
        Packets packets;
        // GetPacket() hands over a raw pointer that the caller must own; null means that nothing
        // is left.
        while (NetPacket* packet = scratch.GetPacket())
            packets.emplace_back(packet);
        return packets;
    }

    // The (first, last) of every resend request among the packets.
    static std::vector<std::pair<uint32_t, uint32_t>> Requests(const Packets& packets)
    {
        // Both numbers are exclusive ends: (1, 3) asks for packet 2 alone. Packets of other types,
        // such as acknowledgements, are passed over.
        std::vector<std::pair<uint32_t, uint32_t>> requests;
        for (const auto& packet : packets)
            if (auto* request = dynamic_cast<RequestResendPacket*>(packet.get()))
                requests.emplace_back(request->firstSequenceNumber, request->lastSequenceNumber);
        return requests;
    }

    static std::vector<uint32_t> Numbers(const Packets& packets)
    {
        std::vector<uint32_t> numbers;
        for (const auto& packet : packets)
            if (auto* numbered = dynamic_cast<NumberedTestPacket*>(packet.get()))
                numbers.push_back(numbered->number);
        return numbers;
    }

    // Empties the link's delivery queue in the order the link chose, and owns what comes out.
    static Packets Take(NetworkConnection& link)
    {
        Packets packets;
        while (NetPacket* packet = link.GetPacket())
            packets.emplace_back(packet);
        return packets;
    }

    std::vector<CapturingDatagramFilter::Datagram> TakeCaptured(CapturingDatagramFilter& filter)
    {
        auto captured = std::move(filter.captured);
        // A moved-from vector has unspecified contents, so it is emptied explicitly before the
        // filter captures again.
        filter.captured.clear();
        return captured;
    }

    FakeClock clock;
    LinkTestPacketCreator creator;
    std::unique_ptr<NetworkConnection> a;
    std::unique_ptr<NetworkConnection> b;
    CapturingDatagramFilter fromA;
    CapturingDatagramFilter fromB;
};

// Each case sends 1 to 9 from a but delivers just the listed ones, in the listed order. In "one
// late", 3 and 4 wait until 2 arrives and then all three come out together; the gap is asked for
// once, when 3 arrives, and not again for 4.
TEST_F(NetworkConnectionTest, DeliversInOrderOnceAndAsksForGaps)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> arrivals;
        std::vector<std::vector<uint32_t>> deliveredAfterEach;
        // A gap is asked for from the highest number that had arrived before it: with 1 and 5
        // there, the arrival of 9 asks for (5, 9) and not (1, 9).
        std::vector<std::pair<uint32_t, uint32_t>> requests;
        uint32_t lastInOrder;
        // Packets still waiting behind a gap at the end: in "two gaps" these are 5 and 9, because
        // 2 never comes.
        size_t stored;
        uint32_t duplicates;
    } cases[] = {
        {"in order", {1, 2, 3}, {{1}, {2}, {3}}, {}, 3, 0, 0},
        {"one late", {1, 3, 4, 2}, {{1}, {}, {}, {2, 3, 4}}, {{1, 3}}, 4, 0, 0},
        {"two gaps", {1, 5, 9}, {{1}, {}, {}}, {{1, 5}, {5, 9}}, 1, 2, 0},
        {"a duplicate", {1, 2, 2, 3}, {{1}, {2}, {}, {3}}, {}, 3, 0, 1},
        // A second copy of a stored packet is dropped without counting.
        {"a duplicate early one", {1, 3, 3, 2}, {{1}, {}, {}, {2, 3}}, {{1, 3}}, 3, 0, 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // The fixture has already run SetUp(), but each case needs links whose numbers and
        // statistics start afresh. The captures belong to the fixture and outlive the links, so
        // they are cleared by hand.
        SetUp();
        Capture(*a, fromA);
        Capture(*b, fromB);
        fromA.captured.clear();
        fromB.captured.clear();
        b->SetStatisticsGathering(true);
        // This is the ID that b puts on what it receives: the delivered packets must name 5 as
        // their sender, although a was given no ID.
        b->SetHostID(5);
        // Ten slots for the numbers 1 to 9: slot 0 stays empty, so an arrival's number is also its
        // index.
        std::vector<std::vector<CapturingDatagramFilter::Datagram>> sent(10);
        for (uint32_t number = 1; number < 10; ++number)
            sent[number] = Send(*a, fromA, number);
        for (size_t i = 0; i < entry.arrivals.size(); ++i)
        {
            Deliver(*a, sent[entry.arrivals[i]], *b);
            const Packets delivered = Take(*b);
            EXPECT_EQ(Numbers(delivered), entry.deliveredAfterEach[i]) << "after arrival " << i;
            for (const auto& packet : delivered)
                EXPECT_EQ(packet->GetSenderHostID(), 5);
        }
        // Resend requests made during the updates may still be queued, and the filter sees them
        // once they are flushed.
        b->GetSocket().FlushSendQueue();
        EXPECT_EQ(Requests(Decode(TakeCaptured(fromB))), entry.requests);
        EXPECT_EQ(b->GetLastInOrderSequenceNumber(), entry.lastInOrder);
        EXPECT_EQ(b->GetStoredCount(), entry.stored);
        EXPECT_EQ(b->GetLinkStats().GetDuplicatePackets(), entry.duplicates);
        TearDown();
    }
}

TEST_F(NetworkConnectionTest, AGapThatStaysOpenIsAskedForAgainAfterItsTimeout)
{
    Capture(*a, fromA);
    Capture(*b, fromB);
    Advance(1000);
    // Packet 1 arrives normally, so the gap that opens later has a delivered packet before it and
    // its request reads (1, 3).
    Deliver(*a, Send(*a, fromA, 1), *b);
    Send(*a, fromA, 2); // lost
    auto third = Send(*a, fromA, 3);
    Deliver(*a, third, *b);
    b->Update(); // stamps the gap before 3
    b->GetSocket().FlushSendQueue();
    EXPECT_EQ(Requests(Decode(TakeCaptured(fromB))), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}}));

    // Each request is a control packet too, sent once more after 800 ms.
    const struct
    {
        int advance;
        size_t requests;
    } steps[] = {
        {801, 1},  // the first request's resend
        {1, 0},    // forgotten
        {3198, 0}, // 4000 ms since the stamp
        {1, 1},    // timed out: asked again, the gap stamped anew on the next walk
        {0, 0},
        {801, 1},  // that request's resend
        {3199, 0},
        {1, 1},
    };
    // The advances add up: 801 + 1 + 3198 = 4000 ms after the stamp is still too early, and one
    // more millisecond asks again. The second round counts from the new stamp in the same way, 801
    // + 3199 and then 1. A wrong count ends the test, because each step builds on the time and
    // state that the one before it left.
    for (const auto& step : steps)
    {
        Advance(step.advance);
        b->Update();
        b->GetSocket().FlushSendQueue();
        const auto requests = Requests(Decode(TakeCaptured(fromB)));
        ASSERT_EQ(requests.size(), step.requests) << "at " << GetMachineTime();
        if (!requests.empty())
        {
            EXPECT_EQ(requests[0], (std::pair<uint32_t, uint32_t>{1, 3}));
        }
    }
}

// Both ends are exclusive, so (2, 6) asks for 3, 4 and 5. In the second round the end of 9 lies
// beyond anything sent, and the answer simply stops at 5. The window keeps all five packets
// throughout, since no heartbeat response releases them.
TEST_F(NetworkConnectionTest, AResendRequestResendsTheNumbersBetweenItsEnds)
{
    Capture(*a, fromA);
    Capture(*b, fromB);
    for (uint32_t number = 1; number <= 5; ++number)
        Send(*a, fromA, number);
    fromA.captured.clear();

    for (uint32_t last : {6u, 9u})
    {
        RequestResendPacket request;
        request.firstSequenceNumber = 2;
        request.lastSequenceNumber = last;
        // Sending gives the request its control number, so the number that the acknowledgement is
        // compared with is read from the header after this call.
        b->SendControlPacket(request, true);
        b->GetSocket().FlushSendQueue();
        Deliver(*b, TakeCaptured(fromB), *a);
        a->GetSocket().FlushSendQueue();
        const Packets answer = Decode(TakeCaptured(fromA));
        EXPECT_EQ(Numbers(answer), (std::vector<uint32_t>{3, 4, 5}));
        ASSERT_FALSE(answer.empty());
        // The acknowledgement is queued ahead of the resent packets, so it must be the first
        // packet of the answer.
        auto* ack = dynamic_cast<LinkControlAckPacket*>(answer.front().get());
        ASSERT_NE(ack, nullptr);
        EXPECT_EQ(ack->ackSequenceNumber, request.GetHeader().sequenceNumber);
    }
}

TEST_F(NetworkConnectionTest, AnAcknowledgementEndsTheWaitForAControlPacket)
{
    Capture(*a, fromA);
    RequestResendPacket request;
    // No number lies between 0 and 1, so this request gives the peer nothing to resend and draws
    // its acknowledgement alone.
    request.firstSequenceNumber = 0;
    request.lastSequenceNumber = 1;
    a->SendControlPacket(request, true);
    a->GetSocket().FlushSendQueue();
    ASSERT_EQ(a->GetControlPacketCount(), 1u);
    Deliver(*a, TakeCaptured(fromA), *b);
    // b has no capturing filter in this test, so the flush sends its acknowledgement straight to
    // a's socket.
    b->GetSocket().FlushSendQueue();
    WaitAndUpdate(*a);
    EXPECT_EQ(a->GetControlPacketCount(), 0u);
}

// The acknowledged number is the first one that the peer still lacks: 10 releases 1 to 9 and
// leaves 10, 11 and 12 in the window. Read as the last number received, it would release a packet
// that may still have to be resent.
TEST_F(NetworkConnectionTest, AHeartbeatResponseReleasesWhatThePeerHas)
{
    Capture(*a, fromA);
    Capture(*b, fromB);
    for (uint32_t number = 1; number <= 12; ++number)
        Send(*a, fromA, number);
    ASSERT_EQ(a->GetTransmitWindowSize(), 12u);
    HeartbeatResponsePacket response;
    response.ackSequenceNumber = 10;
    b->SendPacket(response);
    b->GetSocket().FlushSendQueue();
    Deliver(*b, TakeCaptured(fromB), *a);
    EXPECT_EQ(a->GetTransmitWindowSize(), 3u);
    // The link uses up the response itself, so it must not come out as a delivered packet.
    EXPECT_EQ(Take(*a).size(), 0u);
}

// The steps reach 800, 801, 4999 and 6999 ms after the first send. At exactly 800 the packet still
// waits, at 801 its one further copy goes out, and by 4999 it is no longer waiting even though no
// acknowledgement came. Without this end, a silent peer would leave control packets piling up.
TEST_F(NetworkConnectionTest, AControlPacketIsSentAgainOnceThenForgotten)
{
    Capture(*a, fromA);
    RequestResendPacket request;
    request.firstSequenceNumber = 1;
    request.lastSequenceNumber = 3;
    a->SendControlPacket(request, true);
    a->Update();
    EXPECT_EQ(TakeCaptured(fromA).size(), 1u);
    const struct
    {
        int advance;
        size_t sent;
        size_t waiting;
    } steps[] = {{800, 0, 1}, {1, 1, 1}, {5000 - 801 - 1, 0, 0}, {2000, 0, 0}};
    for (const auto& step : steps)
    {
        Advance(step.advance);
        a->Update();
        a->GetSocket().FlushSendQueue();
        const auto sent = Decode(TakeCaptured(fromA));
        EXPECT_EQ(Requests(sent).size(), step.sent) << "after " << step.advance;
        EXPECT_EQ(a->GetControlPacketCount(), step.waiting);
    }
    // A packet without the out-of-band flag is refused with 0 instead of being sent as a control
    // packet.
    EXPECT_EQ(a->SendControlPacket(*std::make_unique<NumberedTestPacket>(), true), 0) << "in-band packet";
}

// a sends a heartbeat at 5000 ms and b answers it 30 ms later. The clock does not move while the
// datagrams travel, so the measured ping is exactly 30 however long the sockets really take.
TEST_F(NetworkConnectionTest, PingAndLossFollowTheHeartbeats)
{
    EXPECT_EQ(a->GetPing(), 0);
    EXPECT_FALSE(a->IsLinkLost());
    Advance(5000);
    a->Update();
    a->GetSocket().FlushSendQueue();
    Advance(30);
    WaitAndUpdate(*b);
    b->GetSocket().FlushSendQueue();
    WaitAndUpdate(*a);
    EXPECT_EQ(a->GetPing(), 30);
    Take(*a);
    Take(*b);

    // b answers no more.
    for (int interval = 1; interval <= NetworkConnection::kPingSamples; ++interval)
    {
        Advance(5000);
        a->Update();
        // Unanswered heartbeats do not change the ping as long as the one answered sample is still
        // in the window. After kPingSamples silent intervals that sample has gone: the ping turns
        // to 9999 and the link counts as lost in the same update.
        EXPECT_EQ(a->GetPing(), interval < NetworkConnection::kPingSamples ? 30 : 9999) << interval;
        EXPECT_EQ(a->IsLinkLost(), interval == NetworkConnection::kPingSamples) << interval;
    }
}

// The short window holds 6 samples. With one silent heartbeat interval of 5000 ms per step, the
// link still stands after 25 seconds and is lost at 30.
TEST_F(NetworkConnectionTest, AShortLossWindowLosesTheLinkAfterSixSilentIntervals)
{
    a->UseShortLossWindow();
    EXPECT_EQ(a->GetPingSamples().size(), 6u);
    for (int interval = 1; interval <= 6; ++interval)
    {
        Advance(5000);
        a->Update();
        EXPECT_EQ(a->IsLinkLost(), interval == 6) << interval;
    }
}

// A refused send must take no sequence number and leave nothing in the window. Otherwise the first
// packet after connecting would not be number 1, and the peer would hold it back while waiting for
// one that was never sent.
TEST_F(NetworkConnectionTest, NothingIsSentBeforeTheLinkIsBoundAndConnected)
{
    NetworkConnection unbound;
    NumberedTestPacket packet;
    EXPECT_EQ(unbound.SendPacket(packet), 0);
    NetworkConnection unconnected;
    ASSERT_TRUE(unconnected.Bind(0, htonl(INADDR_LOOPBACK)));
    EXPECT_EQ(unconnected.SendPacket(packet), 0);
    EXPECT_EQ(unconnected.GetNextSequenceNumber(), 1u);
    EXPECT_EQ(unconnected.GetTransmitWindowSize(), 0u);
    RequestResendPacket request;
    EXPECT_EQ(unconnected.SendControlPacket(request, true), 0);
    EXPECT_EQ(unconnected.GetControlPacketCount(), 0u);
    // Long enough for a heartbeat to fall due at its 5000 ms interval; that must stay unsent too.
    Advance(10000);
    unconnected.Update();
    EXPECT_EQ(unconnected.GetSocket().GetBytesSentCompressed(), 0u);
}

// Resend requests and acknowledgements change what a link does: they count only when signed
// with a key of the link and sent from its peer's address.
TEST_F(NetworkConnectionTest, ForgedControlPacketsChangeNothing)
{
    Capture(*a, fromA);
    for (uint32_t number = 1; number <= 3; ++number)
        Send(*a, fromA, number);
    // Waits for its acknowledgement during the whole test. A forged acknowledgement that was
    // believed would take a's count of control packets from 1 to 0.
    RequestResendPacket pending;
    a->SendControlPacket(pending, true);
    a->GetSocket().FlushSendQueue();
    fromA.captured.clear();

    // Holds the same first key as a but sends from a port of its own, so what is wrong with its
    // packets is the address.
    NetworkConnection stranger;
    stranger.SetPacketCreator(&creator);
    ASSERT_TRUE(stranger.Bind(0, htonl(INADDR_LOOPBACK)));
    stranger.Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(a->GetPort())));
    // A link signs with its newest key, so the added one is used and the shared key it also holds
    // plays no part. Its datagrams are sent out through b's socket below, which leaves the key as
    // what is wrong with them.
    NetworkConnection wrongKey;
    wrongKey.SetPacketCreator(&creator);
    wrongKey.AddSessionKey(std::vector<unsigned char>(16, 0x5A));
    ASSERT_TRUE(wrongKey.Bind(0, htonl(INADDR_LOOPBACK)));
    wrongKey.Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(a->GetPort())));

    for (NetworkConnection* forger : {&stranger, &wrongKey})
    {
        RequestResendPacket request;
        request.firstSequenceNumber = 0;
        request.lastSequenceNumber = 4;
        forger->SendControlPacket(request, false);
        LinkControlAckPacket ack;
        // Names the very number that a is waiting for, so a wrong number cannot be the reason why
        // it is ignored.
        ack.ackSequenceNumber = pending.GetHeader().sequenceNumber;
        forger->SendControlPacket(ack, false);
        if (forger == &wrongKey)
        {
            // Signed with a key a does not have, but sent from the peer's own address.
            CapturingDatagramFilter forged;
            forger->GetSocket().SetDatagramFilter(&forged);
            forger->GetSocket().FlushSendQueue();
            Deliver(*b, forged.captured, *a);
        }
        else
        {
            forger->GetSocket().FlushSendQueue();
            WaitAndUpdate(*a);
        }
        a->GetSocket().FlushSendQueue();
        // Neither resent packets nor an acknowledgement may go out: an answer of any kind would
        // already be an effect of the forgery.
        EXPECT_TRUE(fromA.captured.empty());
        EXPECT_EQ(a->GetControlPacketCount(), 1u);
    }
    // The same request from the peer, signed with the shared key, is answered.
    Capture(*b, fromB);
    // (0, 4) covers the three packets sent at the start. That they are resent now shows that the
    // earlier silence came from the checks and not from the request's contents.
    RequestResendPacket request;
    request.firstSequenceNumber = 0;
    request.lastSequenceNumber = 4;
    b->SendControlPacket(request, false);
    b->GetSocket().FlushSendQueue();
    Deliver(*b, TakeCaptured(fromB), *a);
    a->GetSocket().FlushSendQueue();
    EXPECT_EQ(Numbers(Decode(TakeCaptured(fromA))), (std::vector<uint32_t>{1, 2, 3}));
}

// b has received nothing, so it counts from 0. Index i holds number i + 1: the first delivery is
// therefore number kMaxStoredAhead + 1, one too far ahead to be kept, and the second is
// kMaxStoredAhead, the highest that may still wait.
TEST_F(NetworkConnectionTest, PacketsFarAheadAreNotStored)
{
    Capture(*a, fromA);
    std::vector<std::vector<CapturingDatagramFilter::Datagram>> sent;
    for (uint32_t number = 1; number <= NetworkConnection::kMaxStoredAhead + 1; ++number)
        sent.push_back(Send(*a, fromA, number, 0));
    Deliver(*a, sent[NetworkConnection::kMaxStoredAhead], *b);
    EXPECT_EQ(b->GetStoredCount(), 0u);
    Deliver(*a, sent[NetworkConnection::kMaxStoredAhead - 1], *b);
    EXPECT_EQ(b->GetStoredCount(), 1u);
}

// With no acknowledgement, each 60,000-byte packet stays in the window until the byte limit is
// crossed. The cap of 400 packets ends the loop should the link never give up.
TEST_F(NetworkConnectionTest, AWindowThePeerNeverAcknowledgesLosesTheLink)
{
    Capture(*a, fromA);
    size_t sent = 0;
    while (!a->IsLinkLost() && sent < 400)
    {
        Send(*a, fromA, static_cast<uint32_t>(sent), 60000);
        // The captured datagrams are thrown away, so the peer gets none of them and the capture
        // does not grow with the window.
        fromA.captured.clear();
        ++sent;
    }
    EXPECT_TRUE(a->IsLinkLost());
    // The link is lost by the packet that crosses the limit, so the window ends above it by one
    // packet at most; 70,000 leaves room for the 60,000 bytes of payload and their headers.
    EXPECT_GT(a->GetTransmitWindowBytes(), NetworkConnection::kMaxTransmitWindowBytes);
    EXPECT_LE(a->GetTransmitWindowBytes(), NetworkConnection::kMaxTransmitWindowBytes + 70000);
}

// --- authentication ---------------------------------------------------------------------------

TEST_F(NetworkConnectionTest, SessionKeysAreCutAndCleaned)
{
    // A link begins with one 16-byte key. Longer keys are cut to 16 bytes, so 64 become 16, while
    // a shorter one keeps its length: 10 stay 10, without padding.
    NetworkConnection link;
    ASSERT_EQ(link.GetSessionKeys().size(), 1u);
    EXPECT_EQ(link.GetSessionKeys()[0].size(), 16u);
    link.AddSessionKey(std::vector<unsigned char>(64, 1));
    link.AddSessionKey(std::vector<unsigned char>(10, 2));
    ASSERT_EQ(link.GetSessionKeys().size(), 3u);
    EXPECT_EQ(link.GetSessionKeys()[1], std::vector<unsigned char>(16, 1));
    EXPECT_EQ(link.GetSessionKeys()[2], std::vector<unsigned char>(10, 2));
    // Cleaning leaves the newest key alone in place. With a single key it changes nothing, so
    // repeating it cannot leave the link without a key.
    link.CleanSessionKeys();
    ASSERT_EQ(link.GetSessionKeys().size(), 1u);
    EXPECT_EQ(link.GetSessionKeys()[0], std::vector<unsigned char>(10, 2));
    link.CleanSessionKeys();
    EXPECT_EQ(link.GetSessionKeys().size(), 1u);
}

// The last two arguments of SignPacket() and AuthenticatePacket() say where the code lies: at
// offset 8 and 8 bytes long, so bytes 8 to 15. The packet has 27 bytes, 24 before the payload and
// 3 in it, and the loop flips one bit in each of them, those of the code included.
TEST_F(NetworkConnectionTest, EveryChangedByteFailsAuthentication)
{
    NumberedTestPacket packet;
    packet.number = 77;
    packet.payload = {1, 2, 3};
    const unsigned size = packet.PrepareOutBuffer();
    std::vector<unsigned char> signedBytes(packet.GetOutBuffer(), packet.GetOutBuffer() + size);
    a->SignPacket(signedBytes.data(), size, 8, 8);
    EXPECT_NE(std::vector<unsigned char>(signedBytes.begin() + 8, signedBytes.begin() + 16),
              std::vector<unsigned char>(8, 0));
    // A successful check clears the code in the buffer it is given, so each check starts from a
    // fresh copy of the signed bytes.
    std::vector<unsigned char> copy = signedBytes;
    EXPECT_TRUE(b->AuthenticatePacket(copy.data(), size, 8, 8));
    EXPECT_EQ(std::vector<unsigned char>(copy.begin() + 8, copy.begin() + 16), std::vector<unsigned char>(8, 0));
    for (unsigned i = 0; i < size; ++i)
    {
        copy = signedBytes;
        copy[i] ^= 0x01;
        EXPECT_FALSE(b->AuthenticatePacket(copy.data(), size, 8, 8)) << "byte " << i;
    }
    copy = signedBytes;
    // 12 bytes end in the middle of the code, which reaches up to byte 16, so the packet must be
    // refused for its length.
    EXPECT_FALSE(b->AuthenticatePacket(copy.data(), 12, 8, 8)) << "too short";
}

// The switch loses nothing because the receiver takes the new key first: b accepts both keys while
// a still signs with the shared one. If a changed over first, b would refuse its packets until it
// had the key as well.
TEST_F(NetworkConnectionTest, KeysSwitchFromTheSharedKeyToTheExchangedOne)
{
    Capture(*a, fromA);
    const std::vector<unsigned char> exchanged(16, 0xA7);
    b->AddSessionKey(exchanged); // switching: both keys
    Deliver(*a, Send(*a, fromA, 1), *b);
    EXPECT_EQ(Numbers(Take(*b)), std::vector<uint32_t>{1});

    a->AddSessionKey(exchanged);
    a->CleanSessionKeys();
    b->CleanSessionKeys(); // settled
    Deliver(*a, Send(*a, fromA, 2), *b);
    EXPECT_EQ(Numbers(Take(*b)), std::vector<uint32_t>{2});

    NetworkConnection old;
    old.SetPacketCreator(&creator);
    ASSERT_TRUE(old.Bind(0, htonl(INADDR_LOOPBACK)));
    old.Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(b->GetPort())));
    // Numbered 1 to 3 and signed with the shared key: 3 comes next for b, but b has settled.
    for (int i = 0; i < 3; ++i)
        old.SendPacket(*std::make_unique<NumberedTestPacket>());
    old.GetSocket().FlushSendQueue();
    WaitAndUpdate(*b);
    EXPECT_TRUE(Take(*b).empty());
    // Still 2: a packet refused for its signature does not use up the number it claims.
    EXPECT_EQ(b->GetLastInOrderSequenceNumber(), 2u);
}

TEST_F(NetworkConnectionTest, ALinkSignsAlikeEveryTimeAndUnderItsNewestKey)
{
    // Takes the bytes by value, because signing writes the code into them and the same input is
    // signed many times. The result is the 8 bytes of the code.
    auto signature = [](NetworkConnection& link, std::vector<unsigned char> bytes) {
        link.SignPacket(bytes.data(), static_cast<unsigned>(bytes.size()), 8, 8);
        return std::vector<unsigned char>(bytes.begin() + 8, bytes.begin() + 16);
    };
    const std::vector<unsigned char> first(40, 0x11);
    const std::vector<unsigned char> second(300, 0x22);
    // A link that has signed before signs as a fresh one does.
    const std::vector<unsigned char> fresh = signature(*b, first);
    for (int use = 0; use < 3; ++use)
    {
        EXPECT_EQ(signature(*a, first), fresh) << "use " << use;
        // Signs 300 other bytes between two uses of the 40. If anything of the longer message
        // stayed behind in the signer or its buffer, the next signature would differ from the
        // fresh one.
        signature(*a, second);
    }

    // The newest key signs; cleaning keeps it; an older one still authenticates.
    const std::vector<unsigned char> exchanged(16, 0x5C);
    // Holds just the exchanged key after cleaning, so its signature is the reference for what that
    // key gives.
    NetworkConnection other;
    other.AddSessionKey(exchanged);
    other.CleanSessionKeys();
    const std::vector<unsigned char> underExchanged = signature(other, first);
    EXPECT_NE(underExchanged, fresh);
    a->AddSessionKey(exchanged);
    EXPECT_EQ(signature(*a, first), underExchanged);
    // b still has the shared key alone and signs with it. a accepts the result while it holds both
    // keys and refuses it once cleaning has removed the older one.
    std::vector<unsigned char> oldSigned = first;
    b->SignPacket(oldSigned.data(), 40, 8, 8);
    EXPECT_TRUE(a->AuthenticatePacket(oldSigned.data(), 40, 8, 8));
    a->CleanSessionKeys();
    EXPECT_EQ(signature(*a, first), underExchanged);
    // Starts again from the unsigned bytes, since the successful check above changed the buffer.
    oldSigned = first;
    b->SignPacket(oldSigned.data(), 40, 8, 8);
    EXPECT_FALSE(a->AuthenticatePacket(oldSigned.data(), 40, 8, 8));
}

TEST_F(NetworkConnectionTest, PacketsSentAfterAnAcknowledgementAreResentWithTheirOwnBytes)
{
    // The window reuses the buffers of acknowledged packets: each later packet, shorter or
    // longer than the one whose buffer it gets, must be resent exactly as it was first sent.
    Capture(*a, fromA);
    Capture(*b, fromB);
    // Six packets are acknowledged and seven follow, one more than were released, so both reused
    // and new buffers can come into play. The sizes go up and down, so that a buffer may be too
    // long as well as too short for its next packet.
    const size_t firstSizes[] = {900, 12, 500, 0, 1200, 40};
    const size_t laterSizes[] = {3, 1100, 0, 640, 20, 900, 77};
    uint32_t number = 0;
    for (size_t size : firstSizes)
        Send(*a, fromA, ++number, size);
    HeartbeatResponsePacket response;
    // One past the last number sent: 6 + 1 = 7 releases all six packets.
    response.ackSequenceNumber = number + 1;
    b->SendPacket(response);
    b->GetSocket().FlushSendQueue();
    Deliver(*b, TakeCaptured(fromB), *a);
    ASSERT_EQ(a->GetTransmitWindowSize(), 0u);
    fromA.captured.clear();

    for (size_t size : laterSizes)
        Send(*a, fromA, ++number, size);
    const Packets sent = Decode(TakeCaptured(fromA));
    // Equal counts also show that each packet went out whole in one datagram, so sent[i] is a
    // complete packet and not a fragment.
    ASSERT_EQ(sent.size(), std::size(laterSizes));
    RequestResendPacket request;
    // Exclusive ends around the later seven packets, numbered 7 to 13: 13 - 7 = 6 and 13 + 1 = 14.
    request.firstSequenceNumber = number - static_cast<uint32_t>(std::size(laterSizes));
    request.lastSequenceNumber = number + 1;
    b->SendControlPacket(request, true);
    b->GetSocket().FlushSendQueue();
    Deliver(*b, TakeCaptured(fromB), *a);
    a->GetSocket().FlushSendQueue();
    Packets resent = Decode(TakeCaptured(fromA));
    // The answer also holds the acknowledgement of the request. It has to go, or resent[i] would
    // not line up with sent[i].
    resent.erase(std::remove_if(resent.begin(), resent.end(),
                                [](const auto& packet) { return dynamic_cast<NumberedTestPacket*>(packet.get()) == nullptr; }),
                 resent.end());
    ASSERT_EQ(resent.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto bytes = [](NetPacket& packet) {
            return std::vector<uint8_t>(packet.GetReceiveBuffer(),
                                        packet.GetReceiveBuffer() + packet.GetReceiveBufferSize());
        };
        EXPECT_EQ(bytes(*resent[i]), bytes(*sent[i]));
        // The size is checked on its own, because a stale tail present in both copies would still
        // compare equal. 16 bytes of header, 4 of number and 4 of count come before the payload,
        // so the 3-byte one gives 27.
        EXPECT_EQ(resent[i]->GetReceiveBufferSize(), 16u + 4u + 4u + laterSizes[i]);
    }
}

TEST_F(NetworkConnectionTest, EachSentPacketCarriesOnlyItsOwnBytes)
{
    // Out-of-band and fragmented packets are signed in one reused buffer: a short packet after
    // a long one must not carry the long one's tail, nor its signature.
    Capture(*a, fromA);
    // Long and short packets alternate across the two kinds of sending. The fill bytes run from
    // 0xA1 for the first packet to 0xA7 for the last, so bytes left over from another packet
    // cannot pass for a packet's own.
    const struct
    {
        bool outOfBand;
        size_t payloadSize;
    } sends[] = {{true, 1000}, {true, 4}, {false, 3000}, {true, 0}, {false, 2000}, {false, 12}, {true, 700}};
    std::vector<std::vector<char>> expected;
    uint32_t number = 0;
    for (const auto& send : sends)
    {
        NumberedTestPacket packet;
        packet.number = ++number;
        packet.GetHeader().outOfBand = send.outOfBand;
        packet.payload.assign(send.payloadSize, static_cast<uint8_t>(0xA0 + number));
        ASSERT_GT(a->SendPacket(packet), 0);
        // Packet numbers start at 1 and each adds one entry, so packet n is found at n - 1. The
        // bytes are copied because the buffer ends with the local packet.
        expected.emplace_back(packet.GetOutBuffer(), packet.GetOutBuffer() + packet.GetOutBufferSize());
    }
    a->GetSocket().FlushSendQueue();
    const auto datagrams = TakeCaptured(fromA);
    Deliver(*a, datagrams, *b);
    // The in-band ones as the peer delivers them; the out-of-band ones (which a link delivers
    // only for its own resend requests and acknowledgements) as they came off the wire.
    Packets received = Take(*b);
    for (auto& packet : Decode(datagrams))
        if (packet->GetHeader().outOfBand)
            received.push_back(std::move(packet));
    // Three in-band packets delivered by the link and four out-of-band ones read off the wire make
    // seven. The two in-band packets that travelled in pieces count once each, since the link
    // rebuilt them.
    ASSERT_EQ(received.size(), expected.size());
    for (auto& packet : received)
    {
        auto* numbered = dynamic_cast<NumberedTestPacket*>(packet.get());
        ASSERT_NE(numbered, nullptr);
        SCOPED_TRACE(numbered->number);
        const std::vector<char>& sent = expected.at(numbered->number - 1);
        ASSERT_EQ(packet->GetReceiveBufferSize(), sent.size());
        // The bytes as sent but for the code, which the receiver checks (in-band ones were
        // checked already, and their code zeroed).
        std::vector<unsigned char> bytes(packet->GetReceiveBuffer(),
                                         packet->GetReceiveBuffer() + packet->GetReceiveBufferSize());
        if (numbered->GetHeader().outOfBand)
        {
            // Besides checking the signature, this clears the code in `bytes`, which the
            // comparison with `withoutCode` below needs.
            EXPECT_TRUE(b->AuthenticatePacket(bytes.data(), static_cast<unsigned>(bytes.size()), 8, 8));
        }
        std::vector<char> withoutCode = sent;
        std::fill(withoutCode.begin() + 8, withoutCode.begin() + 16, 0);
        EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.end()), withoutCode);
    }
}

// The first key comes from the engine's settings: hosts set up alike accept each other, hosts
// set up differently refuse each other.
class NetworkKeySettingTest : public EngineFixture
{
};

TEST_F(NetworkKeySettingTest, LinksWithDifferentKeySettingsRefuseEachOther)
{
    // Declared before the links, so that it is destroyed after them: each link holds a pointer to
    // it.
    LinkTestPacketCreator creator;
    auto makeLink = [&creator] {
        auto link = std::make_unique<NetworkConnection>();
        link->SetPacketCreator(&creator);
        link->Bind(0, htonl(INADDR_LOOPBACK));
        return link;
    };
    EXPECT_EQ(engine->GetOptions()->GetString(Options::networkKey), Options::kDefaultNetworkKey);
    auto receiver = makeLink();
    auto alike = makeLink();
    // A link takes its first key from the setting when it is created, so the order matters here:
    // `receiver` and `alike` exist before the change and keep the old key, and `other` is made
    // after it.
    engine->GetOptions()->SetString(Options::networkKey, "OtherText1");
    auto other = makeLink();
    EXPECT_EQ(alike->GetSessionKeys(), receiver->GetSessionKeys());
    EXPECT_NE(other->GetSessionKeys(), receiver->GetSessionKeys());

    // Both senders number their packet 1, and `other` goes first. The packet from `alike` can be
    // delivered only if the refused one did not use up that number.
    for (auto* sender : {other.get(), alike.get()})
    {
        sender->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(receiver->GetPort())));
        NumberedTestPacket packet;
        sender->SendPacket(packet);
        sender->GetSocket().FlushSendQueue();
        pollfd entry{receiver->GetSocket().SafeGetSocketHandle(), POLLIN, 0};
        poll(&entry, 1, 2000);
        receiver->Update();
    }
    EXPECT_EQ(receiver->GetLastInOrderSequenceNumber(), 1u);
    EXPECT_EQ(receiver->GetLinkStats().GetAuthenticationFailures(), 1u) << "the other key's packet, counted";
    std::unique_ptr<NetPacket> delivered(receiver->GetPacket());
    EXPECT_NE(delivered, nullptr);
    EXPECT_EQ(receiver->GetPacket(), nullptr);
}

// --- fragments --------------------------------------------------------------------------------

TEST_F(NetworkConnectionTest, PacketsLargerThanTheMTUTravelAsFragments)
{
    Capture(*a, fromA);
    // A fragment adds 28 bytes to its data, so at MTU 1400 each holds up to 1372: a packet of 1401
    // bytes becomes 1372 + 29, sent as 1400 and 57 bytes. At MTU 128 a piece holds 100, so 1000
    // bytes fill ten pieces and 1001 need an eleventh with a single byte. A packet of exactly the
    // MTU goes out whole.
    const struct
    {
        unsigned mtu;
        size_t packetSize;
        std::vector<size_t> wireSizes;
        std::vector<size_t> dataSizes;
    } cases[] = {
        {1400, 1400, {1400}, {}},
        {1400, 1401, {1400, 57}, {1372, 29}},
        {128, 1000, std::vector<size_t>(10, 128), std::vector<size_t>(10, 100)},
        {128, 1001, {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 29}, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 1}},
    };
    // The links stay the same across the cases and send one packet in each, so this is both the
    // test number and the sequence number that a gives next.
    uint32_t number = 1;
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(std::to_string(entry.mtu) + " " + std::to_string(entry.packetSize));
        a->SetMTU(entry.mtu);
        // The receiver needs the same MTU, since it refuses pieces larger than its own allows.
        b->SetMTU(entry.mtu);
        // 24 bytes of header, number and count come before the payload.
        const auto datagrams = Send(*a, fromA, number, entry.packetSize - 24);
        const Packets packets = Decode(datagrams);
        std::vector<size_t> wire, data;
        for (const auto& packet : packets)
        {
            wire.push_back(packet->GetHeader().size);
            if (auto* fragment = dynamic_cast<FragmentPacket*>(packet.get()))
            {
                data.push_back(fragment->payload.size());
                // Pieces take no numbers of their own: each carries the sequence number of the
                // packet it was cut from.
                EXPECT_EQ(fragment->GetHeader().sequenceNumber, number);
                EXPECT_EQ(fragment->fragmentCount, entry.dataSizes.size());
            }
        }
        EXPECT_EQ(wire, entry.wireSizes);
        EXPECT_EQ(data, entry.dataSizes);

        Deliver(*a, datagrams, *b);
        const Packets delivered = Take(*b);
        ASSERT_EQ(delivered.size(), 1u);
        auto* whole = dynamic_cast<NumberedTestPacket*>(delivered[0].get());
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->number, number);
        EXPECT_EQ(whole->payload, std::vector<uint8_t>(entry.packetSize - 24, static_cast<uint8_t>(number * 31)));
        ++number;
    }
}

// Hands fragments straight to b's ProcessFragment(), past its socket and its update, so that a
// test controls their order, their repeats and each of their fields.
class FragmentReassemblyTest : public NetworkConnectionTest
{
protected:
    // The fragments of packet `number` (1000 bytes, ten fragments at MTU 128), as received.
    std::vector<std::unique_ptr<FragmentPacket>> Fragments(uint32_t number)
    {
        a->SetMTU(128);
        b->SetMTU(128);
        Capture(*a, fromA);
        // Each call makes a send one packet and so uses a's next sequence number. `number` matches
        // it as long as a test calls this with 1, 2, 3 and so on.
        Packets packets = Decode(Send(*a, fromA, number, 1000 - 24));
        std::vector<std::unique_ptr<FragmentPacket>> fragments;
        for (auto& packet : packets)
        {
            auto* fragment = dynamic_cast<FragmentPacket*>(packet.release());
            fragments.emplace_back(fragment);
        }
        return fragments;
    }

    // Offers the fragments in the given order; returns the number of the packet rebuilt (0
    // for none) and how many offers gave one.
    std::pair<uint32_t, int> Offer(std::vector<std::unique_ptr<FragmentPacket>>& fragments,
                                   const std::vector<int>& order)
    {
        uint32_t rebuilt = 0;
        int results = 0;
        for (int index : order)
        {
            // ProcessFragment() takes over the packet it is given, so each offer passes a new
            // copy. That lets a test offer the same fragment twice or use the fragments again in
            // its next case.
            auto copy = std::make_unique<FragmentPacket>();
            copy->GetHeader() = fragments[static_cast<size_t>(index)]->GetHeader();
            copy->fragmentCount = fragments[static_cast<size_t>(index)]->fragmentCount;
            copy->fragmentNumber = fragments[static_cast<size_t>(index)]->fragmentNumber;
            copy->payload = fragments[static_cast<size_t>(index)]->payload;
            // As read off the wire from the peer.
            copy->GetHeader().sourceAddress.s_addr = htonl(INADDR_LOOPBACK);
            // The port is stored in host order, unlike the address above it, which is in network
            // order.
            copy->GetHeader().sourcePort = static_cast<uint16_t>(a->GetPort());
            // Non-null for the piece that completes its set; the rebuilt packet then belongs to
            // the caller.
            if (NetPacket* whole = b->ProcessFragment(copy.release()))
            {
                std::unique_ptr<NetPacket> owned(whole);
                rebuilt = static_cast<NumberedTestPacket*>(whole)->number;
                ++results;
            }
        }
        return {rebuilt, results};
    }
};

// All cases offer pieces of the same packet. This works because a set is gone once it has given
// its packet, so the next case begins with none.
TEST_F(FragmentReassemblyTest, FragmentsRebuildInAnyOrderAndDuplicatesAreDiscarded)
{
    auto fragments = Fragments(1);
    ASSERT_EQ(fragments.size(), 10u);
    const struct
    {
        const char* name;
        std::vector<int> order;
        uint32_t rebuilt;
        // The case that leaves a set behind has to stay last: its nine pieces would otherwise
        // still be there and complete the packet early in the case after it.
        size_t setsLeft;
    } cases[] = {
        {"in order", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0},
        {"reversed", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 1, 0},
        {"2 0 1 first", {2, 0, 1, 3, 4, 5, 6, 7, 8, 9}, 1, 0},
        {"a repeat before the last", {1, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0},
        {"one missing", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, 1},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        const auto [rebuilt, results] = Offer(fragments, entry.order);
        EXPECT_EQ(rebuilt, entry.rebuilt);
        EXPECT_EQ(results, entry.rebuilt != 0 ? 1 : 0);
        EXPECT_EQ(b->GetFragmentSetCount(), entry.setsLeft);
    }
}

TEST_F(FragmentReassemblyTest, ImpossibleFragmentsAreDropped)
{
    auto fragments = Fragments(1);
    const struct
    {
        const char* name;
        uint32_t count;
        uint32_t index;
        size_t payload;
    } cases[] = {
        {"index at the count", 10, 10, 100},
        {"count zero", 0, 0, 100},
        // 65535 bytes need 656 fragments of 100 bytes.
        {"count beyond a largest packet", 657, 3, 100},
        {"no data", 10, 3, 0},
        // The link's payload is its MTU less 28 bytes of headers.
        {"larger than the link's payload", 10, 3, 101},
        {"as large as a datagram holds", 10, 3, 60000},
    };
    const uint32_t refusedBefore = b->GetLinkStats().GetRefusedFragments();
    uint32_t refused = 0;
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        auto copy = std::make_unique<FragmentPacket>();
        // The header comes from a genuine fragment, so that the count, the index and the payload
        // size alone decide the outcome.
        copy->GetHeader() = fragments[3]->GetHeader();
        copy->fragmentCount = entry.count;
        copy->fragmentNumber = entry.index;
        copy->payload.assign(entry.payload, 7);
        std::vector<std::unique_ptr<FragmentPacket>> one;
        one.push_back(std::move(copy));
        Offer(one, {0});
        // A refused piece must not open a set or hold memory, or pieces that can never lead to a
        // packet would fill the table.
        EXPECT_EQ(b->GetFragmentSetCount(), 0u);
        EXPECT_EQ(b->GetFragmentBytesHeld(), 0u);
        ++refused;
    }
    EXPECT_EQ(b->GetLinkStats().GetRefusedFragments() - refusedBefore, refused);
    // 655 pieces of 100 bytes hold 65,500, which is less than 65,535, so 656 is the highest count
    // that can be genuine and must get through.
    fragments[3]->fragmentCount = 656;
    fragments[4]->fragmentCount = 656;
    Offer(fragments, {3});
    EXPECT_EQ(b->GetFragmentSetCount(), 1u) << "656 is possible";
    Offer(fragments, {4});
    EXPECT_EQ(b->GetFragmentSetCount(), 1u) << "so are two pieces of them";
    b->Update();

    // Pieces that contradict their set drop the whole set: a count, a piece size or a total
    // that differs from what the others say.
    const struct
    {
        const char* name;
        int changed;
        // The packet's total size is in its first two bytes, low byte first, and so at the start
        // of piece 0: 1000 is E8 03. Putting 0x10 into the second gives 0x10E8 = 4328, more than
        // ten pieces of 100 can hold. Writing 0x10 and 0 gives 16, less than the pieces already
        // there.
        void (*change)(FragmentPacket&);
    } contradictions[] = {
        {"another count", 1, [](FragmentPacket& f) { f.fragmentCount = 11; }},
        {"a shorter middle piece", 5, [](FragmentPacket& f) { f.payload.pop_back(); }},
        {"a shorter last piece", 9, [](FragmentPacket& f) { f.payload.pop_back(); }},
        {"a total beyond the pieces", 0, [](FragmentPacket& f) { f.payload[1] = 0x10; }},
        {"a total below the pieces", 0, [](FragmentPacket& f) { f.payload[0] = 0x10, f.payload[1] = 0; }},
    };
    // Goes on from packet 1 at the top of the test, so each case has a sequence number, and with
    // it a set, of its own.
    uint32_t number = 2;
    for (const auto& entry : contradictions)
    {
        SCOPED_TRACE(entry.name);
        auto others = Fragments(number++);
        entry.change(*others[static_cast<size_t>(entry.changed)]);
        // Sets of earlier steps may still be held, so the counts are compared with those taken
        // before the case and not with zero.
        const size_t setsBefore = b->GetFragmentSetCount();
        const size_t bytesBefore = b->GetFragmentBytesHeld();
        // Fragment 0, which announces the total, comes before the contradicting one.
        std::vector<int> order = {2, 3, 4};
        // If piece 0 is the altered one, the order is 2, 3, 4, 0; otherwise piece 0 goes in
        // unaltered first, as in 2, 3, 4, 0, 9. Either way the contradiction comes last, when
        // there is a set to drop.
        if (entry.changed != 0)
            order.push_back(0);
        order.push_back(entry.changed);
        EXPECT_EQ(Offer(others, order).first, 0u);
        EXPECT_EQ(b->GetFragmentSetCount(), setsBefore);
        EXPECT_EQ(b->GetFragmentBytesHeld(), bytesBefore);
    }
}

TEST_F(FragmentReassemblyTest, ARebuiltPacketShorterThanItsHeaderSaysIsDropped)
{
    auto fragments = Fragments(1);
    // The last piece now has 99 bytes, so the ten add up to 999 while the packet's header says
    // 1000. All pieces are there, yet no packet may come out, and the set must not stay behind.
    fragments[9]->payload.pop_back();
    EXPECT_EQ(Offer(fragments, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), (std::pair<uint32_t, int>{0, 0}));
    EXPECT_EQ(b->GetFragmentSetCount(), 0u);
}

TEST_F(FragmentReassemblyTest, FragmentSetsAreBoundedAndExpire)
{
    std::vector<std::vector<std::unique_ptr<FragmentPacket>>> packets;
    // One packet more than there may be sets. Just the first piece of each is offered, so no set
    // can complete and make room.
    for (uint32_t number = 1; number <= NetworkConnection::kMaxFragmentSets + 1; ++number)
        packets.push_back(Fragments(number));
    for (auto& fragments : packets)
        Offer(fragments, {0});
    EXPECT_EQ(b->GetFragmentSetCount(), NetworkConnection::kMaxFragmentSets);

    // At exactly the lifetime the sets still stand; one millisecond more and the next update
    // removes them all.
    Advance(NetworkConnection::kFragmentSetLifetime);
    b->Update();
    EXPECT_EQ(b->GetFragmentSetCount(), NetworkConnection::kMaxFragmentSets);
    Advance(1);
    b->Update();
    EXPECT_EQ(b->GetFragmentSetCount(), 0u);
}

TEST_F(FragmentReassemblyTest, FragmentsOfADeliveredPacketAreDroppedAsADuplicate)
{
    auto datagramsFragments = Fragments(1);
    // The captured datagrams go through the socket and b's update this time, unlike the direct
    // offers above, so the link delivers the packet and remembers that it did.
    const auto datagrams = TakeCaptured(fromA);
    b->SetStatisticsGathering(true);
    b->SetHostID(2);
    Deliver(*a, datagrams, *b);
    const Packets first = Take(*b);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->GetSenderHostID(), 2);
    Deliver(*a, datagrams, *b);
    EXPECT_TRUE(Take(*b).empty());
    EXPECT_EQ(b->GetFragmentSetCount(), 0u);
    // Ten late pieces of one delivered packet count as one duplicate packet and not as ten. They
    // also open no set, which would hold memory for something the link already has.
    EXPECT_EQ(b->GetLinkStats().GetDuplicatePackets(), 1u);
}

// --- over a bad network -----------------------------------------------------------------------

TEST_F(NetworkConnectionTest, EveryPacketArrivesOnceInOrderOverALossyNetwork)
{
    // Both directions are lossy, so resend requests, acknowledgements and heartbeat responses are
    // at risk as well as the data they are meant to repair.
    LossyDatagramFilter lossyA(12345, 20, 10, 3);
    LossyDatagramFilter lossyB(54321, 20, 10, 3);
    a->GetSocket().SetDatagramFilter(&lossyA);
    b->GetSocket().SetDatagramFilter(&lossyB);
    a->SetHostID(1);
    b->SetHostID(0);

    constexpr uint32_t kCount = 2000;
    std::vector<uint32_t> received;
    uint32_t next = 1;
    // At four packets a frame, sending takes 500 frames; the rest of the bound is there for
    // recovery. Each frame moves the clock by 50 ms, so the resend timers run without real
    // waiting.
    for (int frame = 0; frame < 20000 && received.size() < kCount; ++frame)
    {
        for (int i = 0; i < 4 && next <= kCount; ++i, ++next)
        {
            NumberedTestPacket packet;
            packet.number = next;
            // Every 25th is larger than the MTU.
            packet.payload.assign(next % 25 == 0 ? 3000 + next : next % 200, static_cast<uint8_t>(next));
            a->SendPacket(packet);
        }
        a->Update();
        b->Update();
        for (const auto& packet : Take(*b))
        {
            auto* numbered = dynamic_cast<NumberedTestPacket*>(packet.get());
            ASSERT_NE(numbered, nullptr);
            // This is the ID that b was given for its link, not the 1 that a was given.
            EXPECT_EQ(numbered->GetSenderHostID(), 0);
            const uint32_t number = numbered->number;
            ASSERT_EQ(numbered->payload.size(), number % 25 == 0 ? 3000 + number : number % 200);
            // back() needs a payload that is not empty. Each number divisible by 200 is divisible
            // by 25 as well and so has the 3000 + number size, which means that `number % 200` is
            // not zero where it is used.
            EXPECT_EQ(numbered->payload.back(), static_cast<uint8_t>(number));
            received.push_back(number);
        }
        Take(*a);
        Advance(50);
        // Once in 40 frames, which is 2 seconds on the test's clock.
        if (frame % 40 == 39)
        {
            // Nothing stays held back for ever when traffic pauses.
            lossyA.Release(a->GetSocket());
            lossyB.Release(b->GetSocket());
        }
        pollfd entry{b->GetSocket().SafeGetSocketHandle(), POLLIN, 0};
        poll(&entry, 1, 0);
    }
    ASSERT_EQ(received.size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(received[i], i + 1);
    // Shows that the network really was bad: with hardly any loss, repetition or delay, the checks
    // above would say nothing about recovery.
    EXPECT_GT(lossyA.GetDropped(), 100);
    EXPECT_GT(lossyA.GetDuplicated(), 50);
    EXPECT_GT(lossyA.GetHeldBack(), 50);
    EXPECT_FALSE(a->IsLinkLost());
    EXPECT_FALSE(b->IsLinkLost());
}

// A frame hands the socket's errors to the link's statistics; passing ones are cleared, a
// fatal one stays for the manager to see (and is counted again each frame until it acts).
TEST_F(NetworkConnectionTest, AFrameCountsSocketErrorsAndClearsOnlyPassingOnes)
{
    const struct
    {
        const char* name;
        std::vector<int> codes;
        int leftOnSocket;
    } cases[] = {
        {"none", {}, 0},
        {"one passing", {10035}, 0},
        {"two passing", {10035, 10055}, 0},
        {"fatal among passing", {10035, 10054}, 2},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        auto link = MakeLink();
        for (int code : entry.codes)
            link->GetSocket().LogError(code);
        // If a fatal code is among them, not even the passing one is cleared: both stay on the
        // socket, and the second update counts them again, 2 + 2 = 4. Two passing codes are
        // counted once and stay at 2.
        link->Update();
        EXPECT_EQ(link->GetLinkStats().GetNumberOfErrors(), entry.codes.size());
        EXPECT_EQ(link->GetErrorCount(), entry.leftOnSocket);
        link->Update();
        EXPECT_EQ(link->GetLinkStats().GetNumberOfErrors(),
                  entry.codes.size() + static_cast<size_t>(entry.leftOnSocket));
    }
}


// --- forged packets ---------------------------------------------------------------------------

// A fragment's bytes as a forger writes them, unsigned like every fragment.
std::vector<char> FragmentBytes(uint32_t sequence, uint32_t count, uint32_t index, const std::vector<uint8_t>& data,
                                bool outOfBand = false)
{
    FragmentPacket fragment;
    fragment.GetHeader().sequenceNumber = sequence;
    fragment.GetHeader().outOfBand = outOfBand;
    fragment.fragmentCount = count;
    fragment.fragmentNumber = index;
    fragment.payload = data;
    // Serializing fills the packet's own buffer, which ends with the local packet, so the bytes
    // are copied out.
    const unsigned size = fragment.PrepareOutBuffer();
    return std::vector<char>(fragment.GetOutBuffer(), fragment.GetOutBuffer() + size);
}

// Sends the bytes as one datagram, at once, to the socket's remote address.
void SendRaw(UdpSocket& socket, const std::vector<char>& bytes)
{
    socket.Send(bytes.data(), static_cast<int>(bytes.size()), 0, false);
}

// Only resend requests and their acknowledgements travel out of band. Whatever else carries
// the bit is forged however it is signed and wherever it comes from, and so is a packet rebuilt
// from fragments that carried it, or one whose own header carries it: each is dropped and
// counted as a failed signature.
TEST_F(NetworkConnectionTest, OnlyResendRequestsAndAcknowledgementsTravelOutOfBand)
{
    NetworkConnection wrongKey;
    wrongKey.SetPacketCreator(&creator);
    wrongKey.AddSessionKey(std::vector<unsigned char>(16, 0x5A));
    ASSERT_TRUE(wrongKey.Bind(0, htonl(INADDR_LOOPBACK)));
    wrongKey.Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(b->GetPort())));
    b->SetHostID(3);

    const struct
    {
        const char* name;
        NetworkConnection* signer;
        bool fromPeer;
    } cases[] = {
        {"junk-signed from a stranger", &wrongKey, false},
        {"junk-signed from the peer's address", &wrongKey, true},
        {"signed by the peer itself", a.get(), true},
    };
    // A running total that each forged packet must raise by exactly one. A packet dropped without
    // being counted would fail here as well.
    uint32_t failures = b->GetLinkStats().GetAuthenticationFailures();
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        NumberedTestPacket packet;
        packet.number = 77;
        packet.GetHeader().outOfBand = true;
        CapturingDatagramFilter forged;
        // The packet is signed by one link but caught before the wire, then sent from the socket
        // that the case names, so signature and source address can be combined freely. The filter
        // is taken off again because `forged` ends with the iteration.
        entry.signer->GetSocket().SetDatagramFilter(&forged);
        entry.signer->SendPacket(packet);
        entry.signer->GetSocket().FlushSendQueue();
        entry.signer->GetSocket().SetDatagramFilter(nullptr);
        ASSERT_EQ(forged.captured.size(), 1u);
        Deliver(entry.fromPeer ? *a : wrongKey, forged.captured, *b);
        EXPECT_TRUE(Take(*b).empty()) << "not delivered as from host 3";
        EXPECT_EQ(b->GetLinkStats().GetAuthenticationFailures(), ++failures);
    }

    // A 3000-byte packet of the peer, signed, cut into three pieces that carry the bit.
    Capture(*a, fromA);
    const auto honestPieces = Send(*a, fromA, 78, 3000);
    Packets pieces = Decode(honestPieces);
    ASSERT_EQ(pieces.size(), 3u);
    // The pieces are sent raw from here on and must reach the wire instead of the capture.
    a->GetSocket().SetDatagramFilter(nullptr);
    for (const auto& piece : pieces)
    {
        auto* fragment = dynamic_cast<FragmentPacket*>(piece.get());
        ASSERT_NE(fragment, nullptr);
        // Number, count, index and data are those of the genuine pieces, so the bit is what is
        // left to refuse them for.
        SendRaw(a->GetSocket(), FragmentBytes(fragment->GetHeader().sequenceNumber, fragment->fragmentCount,
                                              fragment->fragmentNumber, fragment->payload, true));
    }
    WaitAndUpdate(*b);
    EXPECT_TRUE(Take(*b).empty());
    EXPECT_EQ(b->GetFragmentSetCount(), 0u);
    // Each piece is refused as it arrives, so the three of them add three failures and open no
    // set.
    failures += 3;
    EXPECT_EQ(b->GetLinkStats().GetAuthenticationFailures(), failures);

    // The same packet rebuilt from in-band pieces, but whose own header carries the bit, signed
    // with the peer's key and numbered next.
    NumberedTestPacket claimed;
    claimed.number = 79;
    claimed.payload.assign(3000, 4);
    claimed.GetHeader().outOfBand = true;
    // b has delivered nothing in band yet, so 1 is the number it expects next. With a valid
    // signature too, the bit is the one reason left to drop the packet.
    claimed.GetHeader().sequenceNumber = 1;
    const unsigned size = claimed.PrepareOutBuffer();
    std::vector<unsigned char> signedBytes(claimed.GetOutBuffer(), claimed.GetOutBuffer() + size);
    a->SignPacket(signedBytes.data(), size, 8, 8);
    const unsigned piece = a->GetMTU() - FragmentPacket::GetOverhead();
    // Rounded up, so that the last piece takes what is left: at MTU 1400 the 3024 bytes would
    // split into 1372, 1372 and 280.
    const uint32_t count = (size + piece - 1) / piece;
    for (uint32_t index = 0; index < count; ++index)
    {
        const unsigned from = index * piece;
        const unsigned to = std::min(size, from + piece);
        SendRaw(a->GetSocket(), FragmentBytes(1, count, index,
                                              std::vector<uint8_t>(signedBytes.begin() + from, signedBytes.begin() + to)));
    }
    WaitAndUpdate(*b);
    EXPECT_TRUE(Take(*b).empty());
    // One failure this time, not one for each piece: the pieces are in band and get through, and
    // it is the rebuilt packet that is refused.
    EXPECT_EQ(b->GetLinkStats().GetAuthenticationFailures(), ++failures);

    // In band, the peer's packets still arrive.
    Deliver(*a, honestPieces, *b);
    Capture(*a, fromA);
    Deliver(*a, Send(*a, fromA, 80), *b);
    // The honest packet has sequence number 1, the number the forged one claimed, so its delivery
    // shows that a dropped forgery does not use up its number. Packet 80 follows it directly,
    // since the earlier out-of-band send took no in-band number.
    EXPECT_EQ(Numbers(Take(*b)), (std::vector<uint32_t>{78, 80}));
}

// A frame takes a bounded number of packets from its socket: a stranger who sends faster than
// the frame can handle them delays the rest to the next frame instead of holding this one for
// as long as it keeps sending.
TEST_F(NetworkConnectionTest, AFrameReadsABoundedNumberOfPacketsAndLeavesTheRestForTheNext)
{
    NetworkConnection stranger;
    stranger.SetPacketCreator(&creator);
    stranger.AddSessionKey(std::vector<unsigned char>(16, 0x5A));
    ASSERT_TRUE(stranger.Bind(0, htonl(INADDR_LOOPBACK)));
    stranger.Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(b->GetPort())));
    // Each packet is signed with a key that b does not have and so adds one authentication
    // failure. The failures therefore tell how many packets a frame has read: kPacketsPerFrame in
    // the first and the remaining 100 in the second.
    const uint32_t sent = Socket::kPacketsPerFrame + 100;
    for (uint32_t i = 0; i < sent; ++i)
    {
        NumberedTestPacket packet;
        packet.number = i;
        stranger.SendPacket(packet);
    }
    stranger.GetSocket().FlushSendQueue();

    const uint32_t before = b->GetLinkStats().GetAuthenticationFailures();
    WaitAndUpdate(*b);
    EXPECT_EQ(b->GetLinkStats().GetAuthenticationFailures() - before, static_cast<uint32_t>(Socket::kPacketsPerFrame));
    WaitAndUpdate(*b);
    EXPECT_EQ(b->GetLinkStats().GetAuthenticationFailures() - before, sent) << "the rest, the next frame";
    EXPECT_TRUE(Take(*b).empty());
}

// While an honest 60,000-byte packet crosses a lossy link, a forger fills the fragment table:
// from a port of its own with pieces as large as a datagram holds, and from the peer's own
// address (as one who can forge source addresses would) with piece sets that never complete.
// The table never holds more than its limit; the honest packet, nearer delivery than any of
// the forger's, makes its way and arrives whole.
TEST_F(NetworkConnectionTest, AnHonestLargePacketArrivesWhileAForgerFillsTheFragmentTable)
{
    LossyDatagramFilter lossy(4242, 20, 5, 2);
    a->GetSocket().SetDatagramFilter(&lossy);
    a->SetHostID(1);
    b->SetHostID(0);
    NetworkConnection stranger;
    stranger.SetPacketCreator(&creator);
    ASSERT_TRUE(stranger.Bind(0, htonl(INADDR_LOOPBACK)));
    stranger.Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(b->GetPort())));

    NumberedTestPacket honest;
    honest.number = 1;
    // With the 24 bytes that come before the payload, the whole packet has 60,000.
    honest.payload.resize(60000 - 24);
    // The pattern changes from byte to byte and repeats after 251, so that data put back in the
    // wrong place is likely to show in the comparison at the end.
    for (size_t i = 0; i < honest.payload.size(); ++i)
        honest.payload[i] = static_cast<uint8_t>(i * 7 % 251);
    a->SendPacket(honest);

    const size_t limit = b->GetFragmentByteLimit();
    const unsigned piece = b->GetMTU() - FragmentPacket::GetOverhead();
    // The number of pieces that a largest packet of 65,535 bytes needs, rounded up: 48 at an MTU
    // of 1400, where a piece holds 1372. The forged sets claim this count, but the loop below
    // leaves out the last piece, so none of them completes.
    const uint32_t count = (0xFFFF + piece - 1) / piece;
    const std::vector<uint8_t> full(piece, 0);
    const std::vector<uint8_t> huge(60000, 0);
    uint32_t forgedSequence = 100;
    size_t mostHeld = 0;
    bool arrived = false;
    uint32_t next = 2;
    for (int frame = 0; frame < 3000 && !arrived; ++frame)
    {
        // Claims sequence number 1, the honest packet's own, with a count of 2. If it were taken
        // in spite of its foreign port, it would contradict the pieces of the honest set.
        SendRaw(stranger.GetSocket(), FragmentBytes(1, 2, 0, huge));
        // The forged pieces leave through a's socket, which gives them the peer's address. The
        // lossy filter is off meanwhile, so that it drops none of them, and comes back before a
        // sends its own traffic.
        a->GetSocket().SetDatagramFilter(nullptr);
        for (uint32_t index = 0; index + 1 < count; ++index)
            SendRaw(a->GetSocket(), FragmentBytes(forgedSequence, count, index, full));
        a->GetSocket().SetDatagramFilter(&lossy);
        // Runs from 100 up to 1000 and then starts over, so the next frame works on another set,
        // and each of them is farther from delivery than the honest number 1.
        forgedSequence = forgedSequence < 1000 ? forgedSequence + 1 : 100;

        // Later packets let the receiver see what is missing and ask for it.
        if (frame % 10 == 0)
        {
            NumberedTestPacket later;
            later.number = next++;
            a->SendPacket(later);
        }
        a->Update();
        pollfd entry{b->GetSocket().SafeGetSocketHandle(), POLLIN, 0};
        poll(&entry, 1, 5);
        b->Update();
        mostHeld = std::max(mostHeld, b->GetFragmentBytesHeld());
        for (const auto& packet : Take(*b))
            if (auto* numbered = dynamic_cast<NumberedTestPacket*>(packet.get()); numbered != nullptr && numbered->number == 1)
            {
                EXPECT_EQ(numbered->payload, honest.payload);
                arrived = true;
            }
        Take(*a);
        Advance(50);
        // Every 20 frames, one second on the test's clock, what the filter holds back is let go,
        // so that no honest piece is kept for good.
        if (frame % 20 == 19)
            lossy.Release(a->GetSocket());
    }
    EXPECT_TRUE(arrived);
    EXPECT_GT(lossy.GetDropped(), 5);
    // The largest amount seen after any frame counts, not the amount at the end, since the table
    // may have emptied by then.
    EXPECT_LE(mostHeld, limit);
    // The table must have come within two full forged sets of its limit, with each piece counted
    // together with its overhead. Without this check the test could pass although the table was
    // never under pressure.
    EXPECT_GT(mostHeld, limit - 2 * count * (piece + FragmentSet::kPieceOverhead)) << "the forger filled the table";
    EXPECT_GT(b->GetLinkStats().GetAuthenticationFailures(), 0u) << "pieces from a stranger's port";
    EXPECT_GT(b->GetLinkStats().GetRefusedFragments(), 0u) << "pieces with no room left";
}

} // namespace
} // namespace GAME
