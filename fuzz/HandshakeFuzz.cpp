// Connect handshakes fed untrusted answers and requests: the first byte picks the side (client
// or server) and the path (control socket or negotiated link), the rest is a run of packets,
// each a type byte (2 request, 3 acknowledgement, 4 rejection, 5 verify; the top bit stamps
// the client's tag on an answer), a byte naming the
// link it came over and the packet's bytes behind a 16-bit length. Whatever arrives, a client
// ends with no host id or one of 1 to 14, and a server never holds more live hosts than it
// allows. Replies go to 127.0.0.1 only.
#include <arpa/inet.h>

#include <memory>
#include <vector>

#include "Engine/Net/Connections/ClientAddressResolver.h"
#include "Engine/Net/Connections/ClientConnectionManager.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Transport/NetworkKeyExchange.h"
#include "Engine/Net/Connections/ServerAddressResolver.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

// A 512-bit safe prime with generator 2: clients use it in place of a fresh group.
std::unique_ptr<NetworkKeyExchange> FixedGroup()
{
    static const std::vector<unsigned char> group = [] {
        const char* const prime = "B30C9E9C3724F691BDA1CC120F37EADF7FB35696CC422B61EC1551E33EC683F8"
                                  "25B47EC139769B9F4A0DFA5B32C8DC4B87F89059008990452216FB44B46D1FB7";
        const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
        std::vector<unsigned char> bytes = {1, 0, 0, 0, 2, 64, 0, 0, 0};
        for (int i = 0; i < 128; i += 2)
            bytes.push_back(static_cast<unsigned char>(digit(prime[i]) * 16 + digit(prime[i + 1])));
        return bytes;
    }();
    return std::make_unique<NetworkKeyExchange>(group.data(), group.size());
}

std::unique_ptr<NetPacket> MakeHandshakePacket(int type)
{
    switch (type)
    {
    case 2: return std::make_unique<ServerConnectRequestPacket>();
    case 3: return std::make_unique<ServerConnectAckPacket>();
    case 4: return std::make_unique<ServerConnectRejectPacket>();
    case 5: return std::make_unique<ConnectionVerifyPacket>();
    default: return nullptr;
    }
}

// Roles that answer on loopback and keep what they would send.
in_addr Loopback()
{
    in_addr address{};
    address.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

class FuzzServer : public ServerConnectionManager
{
public:
    in_addr GetLocalIP() override { return Loopback(); }
};

class FuzzClient : public ClientConnectionManager
{
public:
    in_addr GetLocalIP() override { return Loopback(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    ClientAddressResolver::SetKeyExchangeFactory(&FixedGroup);
    Fuzz::Input input(data, size);
    const uint8_t choice = input.Byte();
    const bool serverSide = (choice & 1) != 0;
    const auto type = static_cast<ADDRESS_RESOLVER_TYPE>((choice >> 1) % 3);

    FuzzServer server;
    FuzzClient client;
    std::unique_ptr<NetworkAddressResolver> resolver;
    if (serverSide)
    {
        // Host 0 and a negotiated host under the tag the internet handshake expects.
        server.SetLocalHostID(0);
        server.GetHostTable().Add(nullptr, true, false, 0);
        const int id = server.GetHostTable().Add(new NetworkConnection, true, true, 0x2a);
        server.GetHostTable().FindLive(id)->linkState = HOST_LINK_CONTROL;
        if (type == ADDRESS_RESOLVER_LAN)
            resolver = std::make_unique<LANServerAddressResolver>(&server);
        else if (type == ADDRESS_RESOLVER_PUBLIC)
            resolver = std::make_unique<PublicServerAddressResolver>(&server);
        else
            resolver = std::make_unique<InternetServerAddressResolver>(&server);
    }
    else if (type == ADDRESS_RESOLVER_LAN)
        resolver = std::make_unique<LANClientAddressResolver>(&client);
    else if (type == ADDRESS_RESOLVER_PUBLIC)
        resolver = std::make_unique<PublicClientAddressResolver>(&client);
    else
        resolver = std::make_unique<InternetClientAddressResolver>(&client);
    resolver->Start(Loopback().s_addr, 9, 0x2a);

    while (input.RestSize() >= 4)
    {
        const uint8_t typeByte = input.Byte();
        std::unique_ptr<NetPacket> packet = MakeHandshakePacket(typeByte & 0x7F);
        const int sender = static_cast<int>(input.Byte() % 4) - 1;
        const size_t length = input.Byte() | (input.Byte() << 8);
        const size_t taken = length < input.RestSize() ? length : input.RestSize();
        if (packet != nullptr)
        {
            packet->CopyInbound(input.Rest(), static_cast<int>(taken));
            packet->GetHeader().sourceAddress = Loopback();
            packet->GetHeader().sourcePort = 9;
            packet->SetSenderHostID(sender);
            // The top bit gives an answer the client's own (random) tag, so acknowledgements
            // get past the tag check.
            auto* clientResolver = dynamic_cast<ClientAddressResolver*>(resolver.get());
            if ((typeByte & 0x80) != 0 && clientResolver != nullptr)
            {
                if (auto* ack = dynamic_cast<ServerConnectAckPacket*>(packet.get()))
                    ack->clientTag = clientResolver->GetTag();
                if (auto* reject = dynamic_cast<ServerConnectRejectPacket*>(packet.get()))
                    reject->clientTag = clientResolver->GetTag();
            }
            resolver->OwnsPacket(packet.get());
            resolver->HandlePacket(packet.get());
            resolver->Update();
        }
        for (size_t i = 0; i < taken; ++i)
            input.Byte();
    }
    resolver->Cleanup();

    const int host = client.GetLocalHostID();
    FUZZ_CHECK(host == -1 || (host >= 1 && host <= 14));
    FUZZ_CHECK(server.GetHostTable().GetLiveCount() <= server.GetHostTable().GetMaxHosts());
    ClientAddressResolver::SetKeyExchangeFactory(nullptr);
    return 0;
}
