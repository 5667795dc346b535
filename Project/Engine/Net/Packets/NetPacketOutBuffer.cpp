/*
 * Encodes values into a payload and, in Done, joins it to the packet's header in the packet's own
 * out buffer. The payload starts in an array inside this object, which the writer points into, so
 * copying and assignment build a fresh writer and rewrite the bytes. Positions are handled in two
 * steps: PositionFlags picks region index and number form, then AddPosition writes the flags word
 * and the coordinates in that form. Names from the database travel as string-table indices, not as
 * text.
 */
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketHeaderWire.h"
#include "Engine/Net/Packets/NetPositionForm.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

// The negated comparison also rejects NaN. A component above 1 would not fit a signed byte: 1.5 *
// 127 is 190. One such component sends all nine as floats, 36 bytes instead of 9.
bool IsByteRotation(const WorldCoords& coords)
{
    for (const Vec3* axis : {&coords.GetXAxis(), &coords.GetYAxis(), &coords.GetZAxis()})
        for (int i = 0; i < 3; ++i)
            if (!(std::fabs((*axis)[i]) <= 1.0f))
                return false;
    return true;
}

} // namespace

NetPacketOutBuffer::NetPacketOutBuffer(NetPacket* packet_) : packet(packet_), payload(inlinePayload, kInlineSize) {}

// A memberwise copy would leave this writer pointing into the other object's inline array.
NetPacketOutBuffer::NetPacketOutBuffer(const NetPacketOutBuffer& other)
    : packet(other.packet), payload(inlinePayload, kInlineSize)
{
    payload.WriteBytes(other.payload.GetBuffer(), other.payload.GetSize());
}

NetPacketOutBuffer& NetPacketOutBuffer::operator=(const NetPacketOutBuffer& other)
{
    if (this != &other)
    {
        packet = other.packet;
        // The writer cannot be reassigned; write the other's bytes over ours from the start.
        std::vector<uint8_t> bytes(other.payload.GetBuffer(), other.payload.GetBuffer() + other.payload.GetSize());
        // The old writer must end before a new one is built in the same storage; the new one
        // starts empty on the inline array again.
        payload.~BinaryWriter();
        new (&payload) BinaryWriter(inlinePayload, kInlineSize);
        payload.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return *this;
}

NetPacketOutBuffer::~NetPacketOutBuffer() = default;

void NetPacketOutBuffer::Add(const in_addr* value)
{
    payload.WriteBytes(&value->s_addr, 4);
}

void NetPacketOutBuffer::Add(const Vec3* value)
{
    payload.WriteVec3(*value);
}

void NetPacketOutBuffer::Add(const std::u16string& value)
{
    payload.WriteWideString(value);
}

void NetPacketOutBuffer::AddRaw(const std::string& value)
{
    payload.WriteUInt32(static_cast<uint32_t>(value.size()));
    payload.WriteBytes(value.data(), static_cast<uint32_t>(value.size()));
}

void NetPacketOutBuffer::Add(const std::string& value)
{
    const DatabaseArchive* archive = Singleton<ObjectManager>::Get()->GetHooks().GetDatabaseArchive();
    const unsigned index = archive != nullptr ? static_cast<unsigned>(archive->GetStringId(value)) : 0xFFFFFFFFu;
    Add(&index);
}

// Region 5 with (10.5, 0, -3.25) gives 0x2005. Without a region the position is zero, which fits
// the byte form, so the word is 0x2FFF. A region the current world does not list is also sent as
// none.
uint16_t NetPacketOutBuffer::PositionFlags(const WorldVec3& position, Vec3& regionPosition)
{
    int regionIndex = NetPositionForm::kNoRegion;
    regionPosition = Vec3();
    if (position.GetRegion() != nullptr)
    {
        regionPosition = position.GetRegionPosition();
        const World* world = World::GetCurrent();
        const int index = world != nullptr ? world->GetRegionIndex(position.GetRegion()) : -1;
        // 4095 itself marks no region, and larger indices would run into the bits above the index
        // mask.
        if (index >= 0 && index < NetPositionForm::kNoRegion)
            regionIndex = index;
    }
    return static_cast<uint16_t>(regionIndex | NetPositionForm::ChooseForm(regionPosition));
}

// The flags must come from ChooseForm on this same position, as the casts below rely on its
// limits. The byte form takes 8 bytes in all, the short form 11, floats 14.
void NetPacketOutBuffer::AddPosition(uint16_t flags, const Vec3& regionPosition)
{
    payload.WriteUInt16(flags);
    for (int i = 0; i < 3; ++i)
    {
        const float c = regionPosition[i];
        if (flags & NetPositionForm::kByteForm)
        {
            // Truncates toward zero, so -3.25 becomes -3 and -32. Steps finer than 1/128 are lost:
            // 10.01 is sent as 10 and 1, and read back as 10.0078125.
            const int8_t whole = static_cast<int8_t>(static_cast<int>(c));
            payload.WriteInt8(whole);
            payload.WriteInt8(NetPositionForm::Fraction(c, whole));
        }
        else if (flags & NetPositionForm::kShortForm)
        {
            // 300.75 becomes 300 and 96, three bytes for the coordinate.
            const int16_t whole = static_cast<int16_t>(static_cast<int>(c));
            payload.WriteInt16(whole);
            payload.WriteInt8(NetPositionForm::Fraction(c, whole));
        }
        else
        {
            payload.WriteFloat(c);
        }
    }
}

void NetPacketOutBuffer::Add(const WorldVec3* value)
{
    Vec3 regionPosition;
    const uint16_t flags = PositionFlags(*value, regionPosition);
    AddPosition(flags, regionPosition);
}

void NetPacketOutBuffer::Add(const WorldCoords* value)
{
    Vec3 regionPosition;
    uint16_t flags = PositionFlags(value->GetOrigin(), regionPosition);
    const bool byteRotation = IsByteRotation(*value);
    // The flag has to be set before AddPosition, which writes the word ahead of the coordinates
    // and does not return to it.
    if (byteRotation)
        flags |= NetPositionForm::kByteRotation;
    AddPosition(flags, regionPosition);
    for (const Vec3* axis : {&value->GetXAxis(), &value->GetYAxis(), &value->GetZAxis()})
    {
        for (int i = 0; i < 3; ++i)
        {
            // 1 becomes 127, while 0.5 becomes 63.5, is cut to 63 and is read back as about 0.496.
            if (byteRotation)
                payload.WriteInt8(static_cast<int8_t>((*axis)[i] * 127.0f));
            else
                payload.WriteFloat((*axis)[i]);
        }
    }
}

void NetPacketOutBuffer::Add(const std::vector<uint8_t>* bytes)
{
    payload.WriteUInt32(static_cast<uint32_t>(bytes->size()));
    payload.WriteBytes(bytes->data(), static_cast<uint32_t>(bytes->size()));
}

void NetPacketOutBuffer::Add(const std::vector<uint32_t>* values)
{
    payload.WriteUInt32(static_cast<uint32_t>(values->size()));
    for (uint32_t value : *values)
        payload.WriteUInt32(value);
}

void NetPacketOutBuffer::Add(const SmartObjectId* reference)
{
    reference->Write(*this);
}

void NetPacketOutBuffer::Add(const SmartObjectIdList& list)
{
    const unsigned count = list.Size();
    Add(&count);
    for (unsigned i = 0; i < count; ++i)
        Add(list[i]);
}

void NetPacketOutBuffer::AddFileName(const std::string& name)
{
    const unsigned index = StringToNetworkIndex(name);
    Add(&index);
}

// The size is stored before the header is written, so the wire bytes carry it: a 20-byte payload
// gives 36. The payload itself is left as it was.
unsigned NetPacketOutBuffer::Done()
{
    const unsigned total = NetPacketHeader::Size() + payload.GetSize();
    NetPacketHeader& header = packet->GetHeader();
    header.size = total;
    char* out = packet->ReserveOutBuffer(total);
    WriteNetPacketHeader(header, reinterpret_cast<uint8_t*>(out));
    if (payload.GetSize() > 0)
        std::memcpy(out + NetPacketHeader::Size(), payload.GetBuffer(), payload.GetSize());
    return total;
}

// Normalises the path before the look-up, which Add(const std::string&) does not do; the two can
// give different indices for the same text.
unsigned StringToNetworkIndex(const std::string& fileName)
{
    const DatabaseArchive* archive = Singleton<ObjectManager>::Get()->GetHooks().GetDatabaseArchive();
    if (archive == nullptr)
        return 0xFFFFFFFFu;
    return static_cast<unsigned>(archive->GetStringId(DatabaseArchive::NormalizePath(fileName)));
}

} // namespace GAME
