/*
 * Checks the remote log's connection object and the packet it sends, against a listener on the
 * loopback address. A packet turns one integer into 20 bytes, which Send passes to the connected
 * host and CopyInbound turns back into a value. The log is a singleton, so the fixture destroys it
 * after each test to keep a connection from reaching the next one.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "Support/LoopbackListener.h"
#include "Engine/Diagnostics/RemoteLog.h"
#include "Engine/Diagnostics/RemoteLogPacket.h"

namespace GAME {
namespace {


class RemoteLogTest : public ::testing::Test
{
protected:
    void TearDown() override { Singleton<RemoteLog>::Destroy(); }
};

TEST_F(RemoteLogTest, ExistsFromFirstGetUntilDestroyed)
{
    // Destroy is also called when no instance may exist, here and in TearDown, so it has to accept
    // that.
    Singleton<RemoteLog>::Destroy();
    EXPECT_FALSE(Singleton<RemoteLog>::HasInstantiated());
    RemoteLog* log = Singleton<RemoteLog>::Get();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(Singleton<RemoteLog>::HasInstantiated());
    EXPECT_EQ(Singleton<RemoteLog>::Get(), log);
    EXPECT_TRUE(log->GetHost().empty());
    EXPECT_FALSE(log->IsConnected());
    Singleton<RemoteLog>::Destroy();
    EXPECT_FALSE(Singleton<RemoteLog>::HasInstantiated());
}

TEST_F(RemoteLogTest, PacketCarriesOneIntegerBehindTheHeader)
{
    for (int value : {123, 0, -1, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(value);
        RemoteLogPacket sent(value);
        ASSERT_EQ(sent.PrepareOutBuffer(), 20u);
        ASSERT_EQ(sent.GetOutBufferSize(), 20u);
        const auto* bytes = reinterpret_cast<const unsigned char*>(sent.GetOutBuffer());
        EXPECT_EQ(bytes[2], 150); // the packet type in the header
        // The cast wraps negative values, so -1 becomes 0xFFFFFFFF. The loop then expects the
        // lowest byte first, straight after the 16 header bytes.
        const uint32_t wire = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bytes[16 + i], (wire >> (8 * i)) & 0xFF);

        RemoteLogPacket received;
        received.CopyInbound(bytes, 20);
        EXPECT_EQ(received.GetValue(), value);
        EXPECT_EQ(received.GetPacketType(), RemoteLogPacket::kType);
    }
}

TEST_F(RemoteLogTest, ShortPacketLeavesTheValueAndDescriptionEndsWithIt)
{
    RemoteLogPacket sent(77);
    sent.PrepareOutBuffer();
    RemoteLogPacket received(5);
    // 18 bytes hold the header and only half of the integer. The packet must keep its earlier 5
    // rather than take a value from two bytes.
    received.CopyInbound(reinterpret_cast<const unsigned char*>(sent.GetOutBuffer()), 18);
    EXPECT_EQ(received.GetValue(), 5);

    const std::string description = sent.GetPacketDescription(false);
    const std::string last = "data: 77\r\n";
    ASSERT_GE(description.size(), last.size());
    EXPECT_EQ(description.substr(description.size() - last.size()), last);
    EXPECT_NE(description.find("PacketHeader:"), std::string::npos);
}

TEST_F(RemoteLogTest, SendsPreparedPacketsToTheListenerAndClosesWhenDestroyed)
{
    LoopbackListener listener;
    ASSERT_NE(listener.GetPort(), 0);
    RemoteLog* log = Singleton<RemoteLog>::Get();
    ASSERT_TRUE(log->Connect("127.0.0.1", listener.GetPort()));
    EXPECT_EQ(log->GetHost(), "127.0.0.1");
    EXPECT_EQ(log->GetPort(), listener.GetPort());
    ASSERT_TRUE(listener.Accept());

    RemoteLogPacket first(123);
    RemoteLogPacket second(-9);
    // The test does not call PrepareOutBuffer here: Send fills the packet's buffer itself, which
    // is why first.GetOutBuffer() can be compared with the stream afterwards.
    EXPECT_EQ(log->Send(first), 0);
    EXPECT_EQ(log->Send(second), 0);
    log->Update(16);

    // Two packets of 20 bytes arrive back to back in the order sent, so the second one starts at
    // offset 20.
    const std::string stream = listener.Receive(40);
    ASSERT_EQ(stream.size(), 40u);
    EXPECT_EQ(std::memcmp(stream.data(), first.GetOutBuffer(), 20), 0);
    RemoteLogPacket decoded;
    decoded.CopyInbound(reinterpret_cast<const unsigned char*>(stream.data() + 20), 20);
    EXPECT_EQ(decoded.GetValue(), -9);

    Singleton<RemoteLog>::Destroy();
    EXPECT_TRUE(listener.PeerClosed());
}

TEST_F(RemoteLogTest, SendWithoutAConnectionReportsFailure)
{
    LoopbackListener closed;
    // The port is noted before listening stops, which gives a port number that was just in use but
    // now refuses connections.
    const int port = closed.GetPort();
    closed.StopListening();

    RemoteLog* log = Singleton<RemoteLog>::Get();
    RemoteLogPacket packet(1);
    EXPECT_EQ(log->Send(packet), -1);
    EXPECT_FALSE(log->Connect("127.0.0.1", port));
    // A failed Connect still remembers the port it was given, but Send keeps returning -1.
    EXPECT_EQ(log->GetPort(), port);
    EXPECT_EQ(log->Send(packet), -1);
}

} // namespace
} // namespace GAME
