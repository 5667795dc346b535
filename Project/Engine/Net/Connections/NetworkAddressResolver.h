#pragma once

#include <netinet/in.h>

#include <memory>

namespace GAME {

class ConnectionManager;
class NetPacket;
class NetworkKeyExchange;

// The three ways a connect handshake travels: over the control sockets announcing the local
// address (LAN) or the public one (public), or over a link the matchmaking service's NAT
// negotiation made beforehand (internet).
enum ADDRESS_RESOLVER_TYPE : int
{
    ADDRESS_RESOLVER_LAN = 0,
    ADDRESS_RESOLVER_PUBLIC = 1,
    ADDRESS_RESOLVER_INTERNET = 2
};

// One connect handshake between a client and a server: it proves both run the same version,
// database, mod and map, checks the level range and the password, gives the client its host
// id, tells each end where the other's link is and agrees the link's session key. The
// connection managers own them: every frame Update, then Cleanup and delete once done.
class NetworkAddressResolver
{
public:
    explicit NetworkAddressResolver(ConnectionManager* manager);
    virtual ~NetworkAddressResolver();

    NetworkAddressResolver(const NetworkAddressResolver&) = delete;
    NetworkAddressResolver& operator=(const NetworkAddressResolver&) = delete;

    virtual void Update();
    virtual void HandlePacket(NetPacket* packet);
    // `address` in network order, `port` in host order.
    virtual void Start(unsigned long address, unsigned short port, int tag);
    virtual void Cleanup();
    // A server's handshake claims the connect requests and verifies of its own attempt.
    virtual bool OwnsPacket(NetPacket* packet);
    // The address this side announces (network order).
    virtual void GetPublicAddress(in_addr* out);

    bool IsDone() const { return done; }
    bool IsStarted() const { return started; }
    bool IsTimeoutArmed() const { return timeoutArmed; }
    NetworkKeyExchange* GetKeyExchange() const { return keyExchange.get(); }

protected:
    bool done = false;
    bool started = false;
    std::unique_ptr<NetworkKeyExchange> keyExchange;
    bool timeoutArmed = false;
    ConnectionManager* manager = nullptr;
};

} // namespace GAME
