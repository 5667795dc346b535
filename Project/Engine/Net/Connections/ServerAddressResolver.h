#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Net/Connections/NetworkAddressResolver.h"

namespace GAME {

class ConnectionVerifyPacket;
class ServerConnectRequestPacket;
struct HostTableEntry;

// The hosting side of a connect handshake: checks a client's request, makes its link and
// answers with the host id and the server's half of the key, again for every repeated request,
// until its lifetime of 60 s from the first request ends; one whose client has not verified
// within the handshake bound of the manager's limits ends then.
class ServerAddressResolver : public NetworkAddressResolver
{
public:
    static constexpr int kLifetime = 60000;

    ServerAddressResolver(ConnectionManager* manager, ADDRESS_RESOLVER_TYPE type);
    ~ServerAddressResolver() override;

    void Update() override;

    // The checks of a request, in their order: the player's level, mod and map (on the
    // control-socket paths also the map's checksum), version and record database, password.
    enum class Check
    {
        Passed,
        PlayerLevel,
        ModOrMap,
        Version,
        Password
    };
    static Check CheckRequest(const ServerConnectRequestPacket& request, bool controlSocketPath);
    // The reason a refusal sends.
    static const char* GetRejectReason(Check check, bool controlSocketPath);
    // Whether the request's password field proves the session's password (constant time).
    static bool CheckPassword(const ServerConnectRequestPacket& request);

    // A handshake younger than this is never given up for another: a real client's verify
    // follows its acknowledgement within a round trip.
    static constexpr int kHalfOpenGrace = 1000;
    // Whether the client's verify came (the handshake finished), and the time since the first
    // request.
    bool IsVerified() const { return verified; }
    int GetAge() const { return timeoutArmed ? lifetimeTimer.GetTotalElapsedTime() : 0; }
    // Ends an unfinished handshake now, for a newer one: its host, when it has one, goes too.
    void GiveUp();

    int32_t GetCurrentTag() const { return currentTag; }
    const std::vector<int32_t>& GetDeadTags() const { return deadTags; }
    bool IsDeadTagOf(int32_t tag) const { return IsDeadTag(tag); }
    uint32_t GetPeerAddress() const { return peerAddress; }
    int GetPeerPort() const { return peerPort; }

protected:
    bool IsDeadTag(int32_t tag) const;

    SystemTimer lifetimeTimer;
    uint32_t peerAddress = INADDR_NONE;
    sockaddr_in peerDatagramAddress{};
    int peerPort = -1;
    int32_t currentTag = 0;
    std::vector<int32_t> deadTags;
    // The client's verify came over the new link: the handshake finished.
    bool verified = false;
    ADDRESS_RESOLVER_TYPE type;
};

// Over the control sockets, announcing the machine's local address.
class LANServerAddressResolver : public ServerAddressResolver
{
public:
    explicit LANServerAddressResolver(ConnectionManager* manager);
    void HandlePacket(NetPacket* packet) override;
    void Cleanup() override;
    // Requests and verifies announcing this attempt's client address from its datagram source.
    bool OwnsPacket(NetPacket* packet) override;
    void GetPublicAddress(in_addr* out) override;

protected:
    LANServerAddressResolver(ConnectionManager* manager, ADDRESS_RESOLVER_TYPE type);

private:
    void HandleVerify(ConnectionVerifyPacket& verify);
    void HandleRequest(ServerConnectRequestPacket& request);
    void Reject(const ServerConnectRequestPacket& request, const char* reason, const sockaddr_in& reply);
};

// Over the control sockets, announcing the server's public address.
class PublicServerAddressResolver : public LANServerAddressResolver
{
public:
    explicit PublicServerAddressResolver(ConnectionManager* manager);
    void GetPublicAddress(in_addr* out) override;
};

// Over the link that NAT negotiation made for the host with the attempt's tag.
class InternetServerAddressResolver : public ServerAddressResolver
{
public:
    explicit InternetServerAddressResolver(ConnectionManager* manager);
    void HandlePacket(NetPacket* packet) override;
    void Start(unsigned long address, unsigned short port, int tag) override;
    void Cleanup() override;
    bool OwnsPacket(NetPacket* packet) override;
};

} // namespace GAME
