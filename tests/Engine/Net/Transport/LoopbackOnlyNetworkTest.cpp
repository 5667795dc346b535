#include <arpa/inet.h>

#include <gtest/gtest.h>

#include "Engine/Net/Transport/UdpSocket.h"
#include "Support/LoopbackOnlyNetwork.h"

namespace GAME {
namespace {

sockaddr_in Destination(const char* dotted, int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, dotted, &address.sin_addr);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// The test programs never reach another machine: the broadcast address the
// LAN query goes to by default, or any other address but 127.0.0.1, is
// refused before a datagram leaves.
TEST(LoopbackOnlyNetworkTest, TheTestProgramsRefuseEveryDestinationButLoopback)
{
    UdpSocket socket;
    ASSERT_TRUE(socket.Bind(0, htonl(INADDR_LOOPBACK)));
    const char bytes[] = "query";
    ExpectRefusedDestinations expect;
    for (const char* refused : {"255.255.255.255", "127.0.0.2", "10.0.0.1"})
        EXPECT_EQ(socket.SendDatagram(bytes, sizeof(bytes), Destination(refused, 9)), -1) << refused;
    EXPECT_EQ(socket.SendDatagram(bytes, sizeof(bytes), Destination("127.0.0.1", socket.GetLocalPort())),
              static_cast<int>(sizeof(bytes)));
    EXPECT_EQ(expect.GetRefused(), (std::vector<std::string>{"255.255.255.255:9", "127.0.0.2:9", "10.0.0.1:9"}));
}

} // namespace
} // namespace GAME
