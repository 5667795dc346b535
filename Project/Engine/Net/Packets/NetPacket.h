#pragma once

#include <netinet/in.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Engine/Net/Packets/PacketType.h"

namespace GAME {

// The 16 bytes in front of every packet, and the fields the sockets and the transport keep
// beside them. Wire layout (little-endian): u16 size, u8 type, u8 flags (bits 0-3 the sender's
// host id, bit 4 out-of-band), u32 sequence number, two u32 authentication words.
struct NetPacketHeader
{
    static constexpr uint32_t kSize = 16;
    static constexpr uint32_t kAuthenticationOffset = 8;
    static constexpr uint32_t kAuthenticationSize = 8;
    static constexpr uint8_t kHostIdMask = 0x0F;
    static constexpr uint8_t kOutOfBandFlag = 0x10;

    // Total packet length, header included; only the low 16 bits travel.
    uint32_t size = 0;
    PACKET_TYPE type = PACKET_TYPE_FIRST;
    // The sending host (0-15); masked, never rejected, when written.
    int32_t hostId = 0;
    uint32_t sequenceNumber = 0;
    bool outOfBand = false;
    uint32_t authWord0 = 0;
    uint32_t authWord1 = 0;
    // Where a received packet came from; set by the receiving socket, never sent.
    in_addr sourceAddress{};
    uint16_t sourcePort = 0;
    // The host of the link a received packet arrived on, as the receiving connection
    // manager knows it; kUnknownSender until it says. Never sent, never read from the wire:
    // unlike `hostId`, which is whatever the sender wrote, a sender cannot choose it.
    static constexpr int32_t kUnknownSender = -1;
    int32_t senderHostId = kUnknownSender;

    // Writes the wire form into the header's own image and returns it; valid until the next
    // Serialize or the header's end.
    const uint8_t* Serialize();
    // Reads the fields from 16 wire bytes.
    void Deserialize(const uint8_t* bytes);

    static constexpr uint32_t Size() { return kSize; }
    static constexpr uint32_t GetAuthenticationOffset() { return kAuthenticationOffset; }
    static constexpr uint32_t GetAuthenticationSize() { return kAuthenticationSize; }

private:
    std::array<uint8_t, kSize> wireImage{};
};

// The base of every packet: a header and the serialized bytes that PrepareOutBuffer builds.
// Each packet class writes its payload through NetPacketOutBuffer and reads it back through
// NetPacketInBuffer, calling the same forms in the same order.
class NetPacket
{
public:
    explicit NetPacket(PACKET_TYPE type);
    virtual ~NetPacket();

    NetPacket(const NetPacket&) = delete;
    NetPacket& operator=(const NetPacket&) = delete;

    // Packets made for received bytes live for one relay or one handling each; their blocks
    // come from free lists of this thread, one per object size, so that a packet costs no
    // trip through the heap once its size has been seen (see NetPacketBlocks).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;

    // Builds the out buffer (header and payload) and returns its size; the base builds
    // nothing and returns 0.
    virtual unsigned PrepareOutBuffer();
    // Null and 0 before the first PrepareOutBuffer that built something.
    virtual const char* GetOutBuffer() const;
    virtual unsigned GetOutBufferSize() const;
    // Reads a received packet, header included; the base reads nothing.
    virtual void CopyInbound(const unsigned char* data, int length);
    virtual std::string GetPacketDescription(bool withByteMap);
    // Asked by a server before it sends the packet to a host; false withholds it from that
    // host. The base always sends.
    virtual bool CheckObjects(int host);
    // Called on a received packet before it is handled; the base does nothing.
    virtual void FinishObjectProcessing();

    NetPacketHeader& GetHeader() { return header; }
    const NetPacketHeader& GetHeader() const { return header; }
    PACKET_TYPE GetPacketType() const { return header.type; }
    void SetHostID(int hostId) { header.hostId = hostId; }
    // The host whose link delivered this packet (see NetPacketHeader::senderHostId).
    void SetSenderHostID(int hostId) { header.senderHostId = hostId; }
    int GetSenderHostID() const { return header.senderHostId; }
    PACKET_CLASS GetPacketClass() const { return packetClass; }

    // Replaces the out buffer by `size` new bytes (zeroed) and returns them. Small packets
    // (most of them) keep their bytes inside the packet; larger ones on the heap.
    char* CreateOutBuffer(unsigned size);
    static constexpr unsigned kInlineOutBufferSize = 128;

    // The bytes a received packet was read from, kept for checking its authentication code.
    void SetReceiveBuffer(const uint8_t* bytes, unsigned size) { receiveBuffer.assign(bytes, bytes + size); }
    uint8_t* GetReceiveBuffer() { return receiveBuffer.empty() ? nullptr : receiveBuffer.data(); }
    unsigned GetReceiveBufferSize() const { return static_cast<unsigned>(receiveBuffer.size()); }

protected:
    void SetPacketClass(PACKET_CLASS newClass) { packetClass = newClass; }

private:
    friend class NetPacketOutBuffer;
    // CreateOutBuffer without the zeroing, for a writer that fills every byte at once.
    char* ReserveOutBuffer(unsigned size);

    NetPacketHeader header;
    char* outBuffer = nullptr;
    std::unique_ptr<char[]> heapOutBuffer;
    unsigned outBufferSize = 0;
    alignas(8) char inlineOutBuffer[kInlineOutBufferSize];
    std::vector<uint8_t> receiveBuffer;
    PACKET_CLASS packetClass = PACKET_CLASS_DATA;
};

// The address and port a received packet came from, as a socket address.
sockaddr_in SourceOf(const NetPacket& packet);

} // namespace GAME
