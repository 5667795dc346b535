#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Net/Connections/NetworkAddressResolver.h"

namespace GAME {

class ServerConnectAckPacket;
class ServerConnectRejectPacket;
class ServerConnectRequestPacket;

// The joining side of a connect handshake: from Start on it sends its request every second
// until the server acknowledges or rejects it (with this attempt's tag), or 15 s after the
// first request have passed.
class ClientAddressResolver : public NetworkAddressResolver
{
public:
    static constexpr int kRequestInterval = 1000;
    static constexpr int kAttemptTimeout = 15000;

    // Makes the Diffie-Hellman side of a new attempt; by default a fresh 512-bit group.
    using KeyExchangeFactory = std::unique_ptr<NetworkKeyExchange> (*)();
    // Null restores the default.
    static void SetKeyExchangeFactory(KeyExchangeFactory factory);

    ClientAddressResolver(ConnectionManager* manager, ADDRESS_RESOLVER_TYPE type);
    ~ClientAddressResolver() override;

    void Update() override;
    // The server's acknowledgement or rejection of this attempt (its tag).
    void HandlePacket(NetPacket* packet) override;
    // The LAN and public attempts draw a fresh tag; the internet one takes the negotiation's.
    void Start(unsigned long address, unsigned short port, int tag) override;
    void Cleanup() override;
    virtual void SendConnectRequest() = 0;

    int GetTag() const { return tag; }
    bool IsRequesting() const { return requesting; }
    ADDRESS_RESOLVER_TYPE GetRequestType() const { return requestType; }

    // The password field of a request: HMAC-SHA1 keyed by the password's UTF-8 bytes over the
    // tag (4 bytes, little-endian) and the public-key blob, as 40 lower-case hex digits. The
    // password itself never travels.
    static std::u16string MakePasswordProof(const std::u16string& password, int32_t tag,
                                            const std::vector<uint8_t>& publicKey);

protected:
    // The request's fields for this attempt; false without a usable key.
    bool FillRequest(ServerConnectRequestPacket& request);
    // The server's answers; only those carrying this attempt's tag count.
    void HandleAcknowledgement(ServerConnectAckPacket& ack);
    void HandleRejection(ServerConnectRejectPacket& reject);
    // Ends the attempt: the manager tells the program why.
    void Abort(const std::string& reason);
    // The session key agreed with the server's public key; false when the key is unusable.
    bool AddServerKey(const std::vector<uint8_t>& serverKey, const char* message);

    SystemTimer requestTimer;
    SystemTimer attemptTimer;
    bool requesting = false;
    uint32_t serverAddress = 0;
    uint16_t serverPort = 0;
    ADDRESS_RESOLVER_TYPE requestType;
    int32_t tag = 0;
};

// Over the control sockets, announcing the machine's local address.
class LANClientAddressResolver : public ClientAddressResolver
{
public:
    explicit LANClientAddressResolver(ConnectionManager* manager);
    void GetPublicAddress(in_addr* out) override;
    void SendConnectRequest() override;

protected:
    LANClientAddressResolver(ConnectionManager* manager, ADDRESS_RESOLVER_TYPE type);
};

// Over the control sockets, announcing the address the matchmaking service sees for this
// machine (the client manager keeps it as its public address).
class PublicClientAddressResolver : public LANClientAddressResolver
{
public:
    explicit PublicClientAddressResolver(ConnectionManager* manager);
    void GetPublicAddress(in_addr* out) override;
};

// Over the server link that NAT negotiation made, announcing no address.
class InternetClientAddressResolver : public ClientAddressResolver
{
public:
    explicit InternetClientAddressResolver(ConnectionManager* manager);
    void SendConnectRequest() override;
};

} // namespace GAME
