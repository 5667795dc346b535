#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Net/NetPacket.h"
#include "Engine/Net/ServerAnnouncePacket.h"

namespace GAME {

// The engine's own packets for finding servers, connecting, keeping links alive,
// acknowledging and re-requesting sequenced packets, fragmenting and leaving. They may cross a
// link that is still being set up. Each writes its fields in the order they are declared and
// reads them back the same way; a packet that comes short keeps none of what it read (its
// fields are as a new packet's).

// A client looks for servers on the local network.
class ClientServerQueryPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(0);

    ClientServerQueryPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    in_addr clientAddress{};
    // The client's machine time when it asked; the answer returns it.
    uint32_t timestamp = 0;
    // The querying player's game is player-versus-player.
    bool pvp = false;
};

// A client asks to join: where it listens, who it is, what it runs, and its key exchange.
class ServerConnectRequestPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(2);

    ServerConnectRequestPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    // The password is shown as hidden.
    std::string GetPacketDescription(bool withByteMap) override;

    uint32_t clientPort = 0;
    uint32_t clientControlPort = 0;
    in_addr clientAddress{};
    int32_t clientTag = 0;
    int32_t addressResolverType = 0;
    std::u16string password;
    std::u16string version;
    uint32_t databaseChecksum = 0;
    std::vector<uint8_t> keyParams;
    std::vector<uint8_t> key;
    std::u16string modName;
    std::u16string mapName;
    uint32_t mapChecksum = 0;
    int32_t playerLevel = 0;
};

// The server accepts a client: the host id it gives it and the server's half of the key.
class ServerConnectAckPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(3);

    ServerConnectAckPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    uint32_t clientHostId = 0;
    uint32_t serverPort = 0;
    in_addr serverAddress{};
    int32_t clientTag = 0;
    std::vector<uint8_t> key;
};

// The server refuses a client, saying why.
class ServerConnectRejectPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(4);

    ServerConnectRejectPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    int32_t clientTag = 0;
    std::string reason;
};

// The last step of the connect handshake.
class ConnectionVerifyPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(5);

    ConnectionVerifyPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    int32_t clientTag = 0;
    in_addr clientAddress{};
};

// A packet of the header alone.
class EmptyLinkPacket : public NetPacket
{
public:
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

protected:
    explicit EmptyLinkPacket(PACKET_TYPE type);
};

// The client is ready to play.
class ClientReadyPacket : public EmptyLinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(6);
    ClientReadyPacket();
};

// The client leaves.
class ClientDisconnectPacket : public EmptyLinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(10);
    ClientDisconnectPacket();
};

// The server drops a client, saying why.
class DisconnectClientPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(7);

    DisconnectClientPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    std::string reason;
};

// The transport's keep-alive.
class HeartbeatPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(8);

    HeartbeatPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    uint32_t timestamp = 0;
};

// The answer to a heartbeat: its timestamp echoed, the responder's own time and the last
// sequence number it has.
class HeartbeatResponsePacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(9);

    HeartbeatResponsePacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    // Shows the ping (local minus remote time), which is not part of the packet.
    std::string GetPacketDescription(bool withByteMap) override;

    uint32_t remoteTimestamp = 0;
    uint32_t localTimestamp = 0;
    uint32_t ackSequenceNumber = 0;
};

// The server tells the remaining hosts that a client left: that client's host id.
class RemoveClientPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(11);

    RemoveClientPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    uint32_t clientHostId = 0;
};

// The transport asks for lost packets again; sent outside the sequenced stream.
class RequestResendPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(12);

    RequestResendPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    uint32_t firstSequenceNumber = 0;
    uint32_t lastSequenceNumber = 0;
};

// The transport acknowledges; sent outside the sequenced stream.
class LinkControlAckPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(13);

    LinkControlAckPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    uint32_t ackSequenceNumber = 0;
};

// A packet of counted bytes and nothing else, to try a path's packet size.
class LinkMTUTestPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(14);

    LinkMTUTestPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    std::vector<uint8_t> payload;
};

// One piece of a packet too large for the link's packet size.
class FragmentPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(15);
    // The header and the count, number and payload length: 28 bytes.
    static constexpr unsigned GetOverhead() { return NetPacketHeader::Size() + 12; }

    FragmentPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    uint32_t fragmentCount = 0;
    // 0-based.
    uint32_t fragmentNumber = 0;
    // The next piece of the fragmented packet's serialized bytes.
    std::vector<uint8_t> payload;
};

} // namespace GAME
