#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/ServerAnnouncePacket.h"

namespace GAME {

class NetPacketDescriber;

// The engine's own packets for finding servers, connecting, keeping links alive,
// acknowledging and re-requesting sequenced packets, fragmenting and leaving. They may cross a
// link that is still being set up. Each is a fixed list of fields, named once in VisitFields:
// they are written and read back in that order, and described in it unless the class says
// otherwise. A packet that comes short keeps none of what it read (its fields are as a new
// packet's).

// How a field of counted bytes is described: each byte as a number under a heading, as
// "    k[i]: " lines or "    Param: " lines, or as a character after a label.
enum class LinkBytesStyle
{
    Indexed,
    Params,
    Characters
};

// Walks a link packet's fields in wire order.
class LinkFieldVisitor
{
public:
    virtual ~LinkFieldVisitor() = default;
    virtual void Field(const char* label, uint32_t& value) = 0;
    virtual void Field(const char* label, int32_t& value) = 0;
    virtual void Field(const char* label, bool& value) = 0;
    virtual void Field(const char* label, in_addr& value) = 0;
    virtual void Field(const char* label, std::u16string& value) = 0;
    // A text written as its bytes behind a u32 count.
    virtual void Raw(const char* label, std::string& value) = 0;
    virtual void Bytes(const char* label, std::vector<uint8_t>& value, LinkBytesStyle style) = 0;
};

// The base of the link packets: a control-class packet made of the fields VisitFields names.
class LinkPacket : public NetPacket
{
public:
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

protected:
    explicit LinkPacket(PACKET_TYPE type, bool outOfBand = false);
    // Names the fields in wire order; none by default (a packet of the header alone).
    virtual void VisitFields(LinkFieldVisitor& visitor);
    // Describes every field in wire order.
    void DescribeFields(NetPacketDescriber& describer);
};

// A client looks for servers on the local network.
class ClientServerQueryPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(0);

    ClientServerQueryPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    in_addr clientAddress{};
    // The client's machine time when it asked; the answer returns it.
    uint32_t timestamp = 0;
    // The querying player's game is player-versus-player.
    bool pvp = false;
};

// A client asks to join: where it listens, who it is, what it runs, and its key exchange.
class ServerConnectRequestPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(2);

    ServerConnectRequestPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;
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
class ServerConnectAckPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(3);

    ServerConnectAckPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    uint32_t clientHostId = 0;
    uint32_t serverPort = 0;
    in_addr serverAddress{};
    int32_t clientTag = 0;
    std::vector<uint8_t> key;
};

// The server refuses a client, saying why.
class ServerConnectRejectPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(4);

    ServerConnectRejectPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    int32_t clientTag = 0;
    std::string reason;
};

// The last step of the connect handshake.
class ConnectionVerifyPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(5);

    ConnectionVerifyPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    int32_t clientTag = 0;
    in_addr clientAddress{};
};

// The client is ready to play.
class ClientReadyPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(6);
    ClientReadyPacket();
};

// The client leaves.
class ClientDisconnectPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(10);
    ClientDisconnectPacket();
};

// The server drops a client, saying why.
class DisconnectClientPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(7);

    DisconnectClientPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    std::string reason;
};

// The transport's keep-alive.
class HeartbeatPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(8);

    HeartbeatPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    uint32_t timestamp = 0;
};

// The answer to a heartbeat: its timestamp echoed, the responder's own time and the last
// sequence number it has.
class HeartbeatResponsePacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(9);

    HeartbeatResponsePacket();
    void VisitFields(LinkFieldVisitor& visitor) override;
    // Shows the ping (local minus remote time), which is not part of the packet.
    std::string GetPacketDescription(bool withByteMap) override;

    uint32_t remoteTimestamp = 0;
    uint32_t localTimestamp = 0;
    uint32_t ackSequenceNumber = 0;
};

// The server tells the remaining hosts that a client left: that client's host id.
class RemoveClientPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(11);

    RemoveClientPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    uint32_t clientHostId = 0;
};

// The transport asks for lost packets again; sent outside the sequenced stream.
class RequestResendPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(12);

    RequestResendPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    uint32_t firstSequenceNumber = 0;
    uint32_t lastSequenceNumber = 0;
};

// The transport acknowledges; sent outside the sequenced stream.
class LinkControlAckPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(13);

    LinkControlAckPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    uint32_t ackSequenceNumber = 0;
};

// A packet of counted bytes and nothing else, to try a path's packet size.
class LinkMTUTestPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(14);

    LinkMTUTestPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    std::vector<uint8_t> payload;
};

// One piece of a packet too large for the link's packet size.
class FragmentPacket : public LinkPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(15);
    // The header and the count, number and payload length: 28 bytes.
    static constexpr unsigned GetOverhead() { return NetPacketHeader::Size() + 12; }

    FragmentPacket();
    void VisitFields(LinkFieldVisitor& visitor) override;

    uint32_t fragmentCount = 0;
    // 0-based.
    uint32_t fragmentNumber = 0;
    // The next piece of the fragmented packet's serialized bytes.
    std::vector<uint8_t> payload;
};

} // namespace GAME
