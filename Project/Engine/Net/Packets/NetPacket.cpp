#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketHeaderWire.h"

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
    std::memset(bytes, 0, size);
    return bytes;
}

char* NetPacket::ReserveOutBuffer(unsigned size)
{
    if (size <= kInlineOutBufferSize)
    {
        heapOutBuffer.reset();
        outBuffer = inlineOutBuffer;
    }
    else
    {
        heapOutBuffer.reset(new char[size]);
        outBuffer = heapOutBuffer.get();
    }
    outBufferSize = size;
    return outBuffer;
}

namespace {

// Free blocks of one thread, by object size in steps of 16 bytes. A block freed on another
// thread than the one that made it joins that thread's lists, which is harmless: every block
// is a plain heap block of its size class. Each list keeps at most kKeptPerSize blocks, so a
// burst of packets does not hold memory for good.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kSizes = kLargest / kGrain;
constexpr std::uint16_t kKeptPerSize = 256;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer must see every packet's block freed, to catch a packet used after delete.
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

struct FreePacketBlock
{
    FreePacketBlock* next;
};

// Plain data, so that reaching it costs one thread-local lookup and no initialisation check.
struct PacketBlockLists
{
    std::array<FreePacketBlock*, kSizes> heads;
    std::array<std::uint16_t, kSizes> counts;
    bool started;
    // Set once the thread's lists are released: packets deleted later (by objects torn down
    // after them) go straight back to the heap.
    bool gone;
};

// The engine library is linked at start, never loaded later, so its thread-local data can sit
// in the static block and be reached without a call.
__attribute__((tls_model("initial-exec"))) thread_local PacketBlockLists packetBlocks{};

// Hands the kept blocks back to the heap when the thread ends.
struct PacketBlockReleaser
{
    ~PacketBlockReleaser()
    {
        PacketBlockLists& own = packetBlocks;
        for (FreePacketBlock*& head : own.heads)
            while (head != nullptr)
            {
                FreePacketBlock* block = head;
                head = block->next;
                std::free(block);
            }
        own.gone = true;
    }
};

void StartPacketBlocks(PacketBlockLists& own)
{
    own.started = true;
    static thread_local PacketBlockReleaser releaser;
    (void)releaser;
}

std::size_t PacketBlockSlot(std::size_t size)
{
    return (size - 1) / kGrain;
}

} // namespace

void* NetPacket::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (!kKeepBlocks || size == 0 || size > kLargest)
        return std::malloc(size == 0 ? 1 : size);
    // Always the whole size class: the block may be kept by another thread.
    const std::size_t slot = PacketBlockSlot(size);
    PacketBlockLists& own = packetBlocks;
    if (!own.gone)
    {
        if (!own.started)
            StartPacketBlocks(own);
        if (FreePacketBlock* block = own.heads[slot])
        {
            own.heads[slot] = block->next;
            --own.counts[slot];
            return block;
        }
    }
    return std::malloc((slot + 1) * kGrain);
}

void* NetPacket::operator new(std::size_t size)
{
    void* block = operator new(size, std::nothrow);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void NetPacket::operator delete(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (kKeepBlocks && size != 0 && size <= kLargest)
    {
        const std::size_t slot = PacketBlockSlot(size);
        PacketBlockLists& own = packetBlocks;
        if (own.started && !own.gone && own.counts[slot] < kKeptPerSize)
        {
            auto* entry = static_cast<FreePacketBlock*>(block);
            entry->next = own.heads[slot];
            own.heads[slot] = entry;
            ++own.counts[slot];
            return;
        }
    }
    std::free(block);
}

sockaddr_in SourceOf(const NetPacket& packet)
{
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr = packet.GetHeader().sourceAddress;
    source.sin_port = htons(packet.GetHeader().sourcePort);
    return source;
}

} // namespace GAME
