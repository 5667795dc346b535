/*
 * Checks a TCP socket against a real listener on loopback, which plays the peer within the same
 * process. A connected socket sends whole blocks and runs a receive thread; Disconnect joins that
 * thread. The result of Send tells the cases apart: the byte count when taken, 0 for a block over
 * the limit, -1 when there is no connection.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Thread.h"
#include "Support/LoopbackListener.h"
#include "Support/WaitUntil.h"
#include "Engine/Net/Transport/TcpSocket.h"

namespace GAME {
namespace {


TEST(TcpSocketTest, ConnectsByNameOrAddressAndSendsEveryByte)
{
    for (const char* host : {"127.0.0.1", "localhost"})
    {
        SCOPED_TRACE(host);
        LoopbackListener listener;
        ASSERT_NE(listener.GetPort(), 0);
        TcpSocket socket;
        if (!socket.Connect(host, listener.GetPort()))
        {
            // "localhost" may resolve to ::1 first on some machines; 127.0.0.1 must work.
            ASSERT_STRNE(host, "127.0.0.1");
            continue;
        }
        EXPECT_TRUE(socket.IsConnected());
        ASSERT_TRUE(listener.Accept());

        // Far more than a socket buffer holds, so sending has to go on after partial writes
        // while the reader drains.
        std::string payload(4 * 1024 * 1024, '\0');
        // The second term keeps blocks from being alike: i * 7 alone repeats every 256 bytes, so
        // each 65536-byte block would start with 0. With it the second block starts with 5 (65536
        // / 251 = 261, less 256), and a swapped or repeated block shows.
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(i * 7 + i / 251);
        std::string received;
        // The reader needs its own thread. If this one sent everything first, Send would wait for
        // room that nobody makes.
        std::thread reader([&] { received = listener.Receive(payload.size()); });
        // One send takes at most SEND_QUEUE_SIZE bytes; each block goes whole.
        int sent = 0;
        // 4 MiB is exactly 64 blocks of 65536 bytes, so the last block does not reach past the
        // payload.
        for (size_t offset = 0; offset < payload.size(); offset += Socket::SEND_QUEUE_SIZE)
            sent += socket.Send(payload.data() + offset, static_cast<int>(Socket::SEND_QUEUE_SIZE), 0, false);
        // The join comes before any look at the received string, which the reader writes until it
        // ends.
        reader.join();
        EXPECT_EQ(sent, static_cast<int>(payload.size()));
        EXPECT_EQ(socket.Send(payload.data(), static_cast<int>(Socket::SEND_QUEUE_SIZE) + 1, 0, false), 0);
        // A plain comparison keeps a mismatch from printing two strings of 4 MiB.
        EXPECT_TRUE(received == payload);
    }
}

TEST(TcpSocketTest, ConnectFailsWithoutLeavingAConnection)
{
    // Listening and then stopping yields a port that was free a moment ago, so connecting to it is
    // refused.
    LoopbackListener closedPort;
    const int unusedPort = closedPort.GetPort();
    closedPort.StopListening();

    // Usable ports run from 1 to 65535, so 0, -5 and 65536 lie just outside or below. Names under
    // .invalid are reserved and never resolve.
    const struct
    {
        const char* host;
        int port;
    } cases[] = {
        {nullptr, 80},
        {"", 80},
        {"127.0.0.1", 0},
        {"127.0.0.1", -5},
        {"127.0.0.1", 65536},
        {"no-such-host.invalid", 80},
        {"127.0.0.1", unusedPort},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.host ? entry.host : "(null)") + ":" + std::to_string(entry.port));
        TcpSocket socket;
        EXPECT_FALSE(socket.Connect(entry.host, entry.port));
        EXPECT_FALSE(socket.IsConnected());
        EXPECT_EQ(socket.Send("x", 1, 0, false), -1);
    }
}

TEST(TcpSocketTest, DestroyingOrReconnectingClosesTheConnection)
{
    LoopbackListener first;
    LoopbackListener second;
    {
        // The inner scope destroys the socket before the last check, which expects the second
        // listener to see the close.
        TcpSocket socket;
        ASSERT_TRUE(socket.Connect("127.0.0.1", first.GetPort()));
        ASSERT_TRUE(first.Accept());
        // Connecting again without disconnecting drops the first connection, and the new one works
        // at once.
        ASSERT_TRUE(socket.Connect("127.0.0.1", second.GetPort()));
        EXPECT_TRUE(first.PeerClosed());
        ASSERT_TRUE(second.Accept());
        EXPECT_EQ(socket.Send("ab", 2, 0, false), 2);
        EXPECT_EQ(second.Receive(2), "ab");
    }
    EXPECT_TRUE(second.PeerClosed());
}

TEST(TcpSocketTest, SendFailsOnceThePeerHasGoneAndDoesNotRaiseASignal)
{
    LoopbackListener listener;
    TcpSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", listener.GetPort()));
    ASSERT_TRUE(listener.Accept());
    listener.CloseAccepted();

    // The first writes may still be taken by the system; the reset follows soon after.
    const std::vector<char> block(1024, 'z');
    int result = 0;
    // Tries for at least 200 ms, a millisecond apart, until a write fails. Writing to a reset
    // connection raises SIGPIPE by default, which would end the process, so getting past the loop
    // is itself part of the check.
    for (int attempt = 0; attempt < 200 && result >= 0; ++attempt)
    {
        result = socket.Send(block.data(), static_cast<int>(block.size()), 0, false);
        if (result >= 0)
            usleep(1000);
    }
    EXPECT_EQ(result, -1);
    // The failed write also ends the connected state, so the next Send returns -1 without a new
    // Connect.
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(socket.Send(block.data(), 1, 0, false), -1);
}

// Looks through the names of the whole process, so another connected socket alive at the same time
// would also make this true.
bool ReceiveThreadListed()
{
    for (const auto& [id, name] : GetNamedThreads())
        if (name == "Receive Thread")
            return true;
    return false;
}

// The thread blocks in a receive the peer never answers, or has ended because the peer closed:
// either way disconnecting ends and joins it.
TEST(TcpSocketTest, TheReceiveThreadRunsWhileConnectedAndIsJoinedOnDisconnect)
{
    for (bool peerCloses : {false, true})
    {
        SCOPED_TRACE(peerCloses ? "peer closed" : "peer silent");
        LoopbackListener listener;
        // Held by pointer so that the socket can be destroyed before the listener is asked whether
        // its peer closed.
        auto socket = std::make_unique<TcpSocket>();
        ASSERT_TRUE(socket->Connect("127.0.0.1", listener.GetPort()));
        ASSERT_TRUE(listener.Accept());
        EXPECT_TRUE(socket->HasReceiveThread());
        EXPECT_TRUE(WaitUntil(ReceiveThreadListed));
        if (peerCloses)
        {
            listener.CloseAccepted();
            EXPECT_TRUE(WaitUntil([] { return !ReceiveThreadListed(); }));
        }
        // The thread must be gone as soon as this returns, so the checks below do not wait as the
        // earlier ones do.
        socket->Disconnect();
        EXPECT_FALSE(socket->HasReceiveThread());
        EXPECT_FALSE(ReceiveThreadListed());
        EXPECT_FALSE(socket->IsConnected());
        socket.reset();
        if (!peerCloses) {
            EXPECT_TRUE(listener.PeerClosed());
        }
    }
}

} // namespace
} // namespace GAME
