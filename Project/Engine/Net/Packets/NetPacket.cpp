/*
 * Converts the packet header to and from its 16 wire bytes and gives every packet its default
 * behaviour, its out buffer and its memory. Derived packets override PrepareOutBuffer and
 * CopyInbound; the bytes they build live in storage owned by the packet, which outBuffer points
 * to. Packet objects themselves are taken from and given back to a per-thread block pool through
 * the class's own new and delete.
 */
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketHeaderWire.h"
#include "Engine/Core/ThreadBlockPool.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace GAME {

namespace {

// Plain little-endian stores and loads: the header is written and read for every packet, and
// a general writer or reader for 16 fixed bytes costs more than the bytes themselves.
void PutLittle16(uint8_t* at, uint32_t value)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        // Drops everything above 16 bits: a size of 70000 is stored as 4464.
        const uint16_t low = static_cast<uint16_t>(value);
        std::memcpy(at, &low, 2);
        return;
    }
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLittle32(uint8_t* at, uint32_t value)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        std::memcpy(at, &value, 4);
        return;
    }
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t GetLittle32(const uint8_t* at)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        uint32_t value;
        // Copying through memcpy allows an address that is not aligned to four bytes, which a cast
        // pointer would not.
        std::memcpy(&value, at, 4);
        return value;
    }
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

} // namespace

void WriteNetPacketHeader(const NetPacketHeader& header, uint8_t* at)
{
    const uint32_t size = header.size;
    const PACKET_TYPE type = header.type;
    const int32_t hostId = header.hostId;
    const bool outOfBand = header.outOfBand;
    constexpr uint8_t kHostIdMask = NetPacketHeader::kHostIdMask;
    constexpr uint8_t kOutOfBandFlag = NetPacketHeader::kOutOfBandFlag;
    PutLittle16(at, size);
    at[2] = static_cast<uint8_t>(type);
    // The mask keeps the host id out of the flag bits: 17 becomes 1, where an unmasked 17 would
    // also set the out-of-band bit. Host 3 sent out of band gives 0x13.
    uint8_t flags = static_cast<uint8_t>(hostId) & kHostIdMask;
    if (outOfBand)
        flags |= kOutOfBandFlag;
    at[3] = flags;
    PutLittle32(at + 4, header.sequenceNumber);
    PutLittle32(at + 8, header.authWord0);
    PutLittle32(at + 12, header.authWord1);
}

const uint8_t* NetPacketHeader::Serialize()
{
    WriteNetPacketHeader(*this, wireImage.data());
    return wireImage.data();
}

// Reads 16 bytes without a length check, so the caller must have them. The source address, source
// port and senderHostId are left as they were, since they do not come from the wire.
void NetPacketHeader::Deserialize(const uint8_t* bytes)
{
    size = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8);
    type = static_cast<PACKET_TYPE>(bytes[2]);
    const uint8_t flags = bytes[3];
    hostId = flags & kHostIdMask;
    outOfBand = (flags & kOutOfBandFlag) != 0;
    sequenceNumber = GetLittle32(bytes + 4);
    authWord0 = GetLittle32(bytes + 8);
    authWord1 = GetLittle32(bytes + 12);
}

NetPacket::NetPacket(PACKET_TYPE type)
{
    header.type = type;
}

NetPacket::~NetPacket() = default;

unsigned NetPacket::PrepareOutBuffer()
{
    return 0;
}

const char* NetPacket::GetOutBuffer() const
{
    return outBuffer;
}

unsigned NetPacket::GetOutBufferSize() const
{
    return outBufferSize;
}

void NetPacket::CopyInbound(const unsigned char*, int) {}

std::string NetPacket::GetPacketDescription(bool)
{
    return "Description Not Available";
}

bool NetPacket::CheckObjects(int)
{
    return true;
}

void NetPacket::FinishObjectProcessing() {}

char* NetPacket::CreateOutBuffer(unsigned size)
{
    char* bytes = ReserveOutBuffer(size);
    // ReserveOutBuffer leaves the bytes unset, so they are cleared here for callers that do not
    // fill all of them.
    std::memset(bytes, 0, size);
    return bytes;
}

char* NetPacket::ReserveOutBuffer(unsigned size)
{
    // A size of 128 still fits inside the packet, while 129 goes to the heap. Either way pointers
    // from an earlier GetOutBuffer must no longer be used.
    if (size <= kInlineOutBufferSize)
    {
        // Frees the block of an earlier, larger build before switching to the inline bytes.
        heapOutBuffer.reset();
        outBuffer = inlineOutBuffer;
    }
    else
    {
        // The new block is allocated before the old one is freed, so if the allocation throws, the
        // earlier buffer and its size remain in place.
        heapOutBuffer.reset(new char[size]);
        outBuffer = heapOutBuffer.get();
    }
    outBufferSize = size;
    return outBuffer;
}

// The engine library is linked at start, never loaded later: its pool's lists sit in the static
// block and are reached without a call.
using PacketBlocks = ThreadBlockPool<1024>;

void* NetPacket::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // A null result is passed on; being noexcept, this form makes the new expression yield null
    // without running the constructor.
    return PacketBlocks::Take(size);
}

void* NetPacket::operator new(std::size_t size)
{
    void* block = PacketBlocks::Take(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void NetPacket::operator delete(void* block, std::size_t size) noexcept
{
    // The pool needs the size the block was taken with. The virtual destructor ensures that
    // deleting through a NetPacket pointer passes the derived object's size.
    PacketBlocks::Give(block, size);
}

sockaddr_in SourceOf(const NetPacket& packet)
{
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr = packet.GetHeader().sourceAddress;
    // sourcePort is held in host byte order and is swapped here; the address is already in the
    // form a socket address wants.
    source.sin_port = htons(packet.GetHeader().sourcePort);
    return source;
}

} // namespace GAME
