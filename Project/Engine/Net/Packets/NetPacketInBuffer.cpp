/*
 * Turns received bytes back into values, with one reader cursor that each Remove moves forward.
 * The caller must ask for values in the order they were written, since nothing in the bytes says
 * which form comes next. Counted forms compare their count with the bytes left before they touch
 * the destination's storage, and a count that does not fit marks the reader failed. That failure
 * stays with copies of the buffer, so validity can be tested once after a run of reads.
 * String-table indices and region indices are resolved through the running program's database
 * archive and current world.
 */
#include "Engine/Net/Packets/NetPacketInBuffer.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPositionForm.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

// Each reference takes at least its id and its spawn byte.
constexpr uint32_t kMinimumReferenceSize = 5;

} // namespace

// A negative length counts as 0: cast directly, -1 would become 4294967295 and every bounds check
// would pass.
NetPacketInBuffer::NetPacketInBuffer(NetPacketHeader* header_, const unsigned char* bytes, int length)
    : header(header_), reader(bytes, length > 0 ? static_cast<uint32_t>(length) : 0u)
{
    // Deserialize gets a bare pointer with no length, so the header's size has to be checked
    // first.
    if (!reader.CanRead(NetPacketHeader::Size()))
    {
        reader.SetFailed();
        return;
    }
    header->Deserialize(reader.GetCurrent());
    reader.Skip(NetPacketHeader::Size());
}

// Takes over a reader where it stands and decodes no header; TakeSection uses it for bytes inside
// a payload.
NetPacketInBuffer::NetPacketInBuffer(NetPacketHeader* header_, BinaryReader&& reader_)
    : header(header_), reader(std::move(reader_))
{
}

BinaryReader NetPacketInBuffer::Borrow(const BinaryReader& source)
{
    BinaryReader copy(source.GetData(), source.GetSize());
    copy.SetPosition(source.GetPosition());
    // Position and size do not show an earlier failure, so it is carried over; otherwise a copy of
    // an invalid buffer would pass IsValid.
    if (source.Failed())
        copy.SetFailed();
    return copy;
}

NetPacketInBuffer::NetPacketInBuffer(const NetPacketInBuffer& other) : header(other.header), reader(Borrow(other.reader)) {}

NetPacketInBuffer& NetPacketInBuffer::operator=(const NetPacketInBuffer& other)
{
    if (this != &other)
    {
        header = other.header;
        reader = Borrow(other.reader);
    }
    return *this;
}

NetPacketInBuffer::~NetPacketInBuffer() = default;

void NetPacketInBuffer::Remove(in_addr* value)
{
    reader.ReadBytes(&value->s_addr, 4);
}

void NetPacketInBuffer::Remove(Vec3* value)
{
    *value = reader.ReadVec3();
}

void NetPacketInBuffer::RemoveRaw(std::string& value)
{
    value.clear();
    const uint32_t count = reader.ReadUInt32();
    if (!reader.CanRead(count))
    {
        reader.SetFailed();
        return;
    }
    value.assign(reinterpret_cast<const char*>(reader.GetCurrent()), count);
    reader.Skip(count);
}

void NetPacketInBuffer::Remove(std::u16string& value)
{
    reader.ReadWideString(value);
}

void NetPacketInBuffer::Remove(std::string& value)
{
    value = NetworkIndexToString(reader.ReadUInt32());
}

// Byte form example: flags 0x2005 mean region 5, and the bytes -3 and -32 give -3 - 32/128 =
// -3.25. Whole part and fraction carry the same sign, so they are simply added.
unsigned NetPacketInBuffer::Remove(WorldVec3* value)
{
    const uint16_t flags = reader.ReadUInt16();
    Vec3 position;
    for (int i = 0; i < 3; ++i)
    {
        if (flags & NetPositionForm::kByteForm)
        {
            const int whole = reader.ReadInt8();
            const int fraction = reader.ReadInt8();
            position[i] = static_cast<float>(whole) + static_cast<float>(fraction) / 128.0f;
        }
        else if (flags & NetPositionForm::kShortForm)
        {
            const int whole = reader.ReadInt16();
            const int fraction = reader.ReadInt8();
            position[i] = static_cast<float>(whole) + static_cast<float>(fraction) / 128.0f;
        }
        else
        {
            position[i] = reader.ReadFloat();
        }
    }
    // A short read can leave the flags 0, which would name region 0; the IsValid test keeps such a
    // result out of the destination.
    const int regionIndex = flags & NetPositionForm::kNoRegion;
    const World* world = World::GetCurrent();
    if (reader.IsValid() && world != nullptr && regionIndex != NetPositionForm::kNoRegion)
        *value = WorldVec3(world->GetRegion(regionIndex), position);
    return flags;
}

void NetPacketInBuffer::Remove(WorldCoords* value)
{
    // Starts from the present origin, so a position that cannot be resolved keeps it while the
    // axes are still replaced.
    WorldVec3 origin = value->GetOrigin();
    const unsigned flags = Remove(&origin);
    Vec3 axes[3];
    for (Vec3& axis : axes)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (flags & NetPositionForm::kByteRotation)
                axis[i] = static_cast<float>(reader.ReadInt8()) * (1.0f / 127.0f);
            else
                axis[i] = reader.ReadFloat();
        }
    }
    *value = WorldCoords(origin, axes[0], axes[1], axes[2]);
}

void NetPacketInBuffer::Remove(std::vector<uint8_t>* bytes)
{
    const uint32_t count = reader.ReadUInt32();
    if (!reader.CanRead(count))
    {
        reader.SetFailed();
        return;
    }
    const uint8_t* start = reader.GetCurrent();
    bytes->insert(bytes->end(), start, start + count);
    reader.Skip(count);
}

void NetPacketInBuffer::Remove(std::vector<uint32_t>* values)
{
    const uint32_t count = reader.ReadUInt32();
    // Count and element size are passed separately because their 32-bit product can wrap:
    // 0x40000000 times 4 is 0.
    if (!reader.CanReadElements(count, 4))
    {
        reader.SetFailed();
        return;
    }
    values->reserve(values->size() + count);
    for (uint32_t i = 0; i < count; ++i)
        values->push_back(reader.ReadUInt32());
}

void NetPacketInBuffer::Remove(SmartObjectId* reference)
{
    reference->Read(*this);
}

void NetPacketInBuffer::Remove(SmartObjectIdList& list)
{
    const uint32_t count = reader.ReadUInt32();
    // A forged count must not make references for bytes that are not there.
    if (!reader.CanReadElements(count, kMinimumReferenceSize))
    {
        reader.SetFailed();
        return;
    }
    // Five bytes is only the least a reference takes, so a count that passed the check can still
    // run out midway; the loop then stops.
    for (uint32_t i = 0; i < count && reader.IsValid(); ++i)
    {
        SmartObjectId* reference = list.CreateId();
        Remove(reference);
        list.AddId(reference);
    }
}

NetPacketInBuffer NetPacketInBuffer::TakeSection(uint32_t size)
{
    return NetPacketInBuffer(header, reader.ReadSubReader(size));
}

std::string NetworkIndexToString(unsigned index)
{
    const DatabaseArchive* archive = Singleton<ObjectManager>::Get()->GetHooks().GetDatabaseArchive();
    const char* text = archive != nullptr ? archive->GetString(static_cast<int>(index)) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace GAME
