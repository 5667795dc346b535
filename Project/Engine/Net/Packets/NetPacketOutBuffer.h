#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/BinaryWriter.h"

namespace GAME {

class NetPacket;
class SmartObjectId;
class SmartObjectIdList;
class WorldCoords;
class WorldVec3;
struct Vec3;

// Builds a packet's payload, one wire form per call, then hands header and payload to the
// packet (Done). The payload carries no tags and no padding: the reader must ask for the same
// forms in the same order. All values are little-endian.
//
// Positions travel relative to their region, with the region's index in the current world:
// a 16-bit flags word (bits 0-11 the region index, 4095 for none; 0x2000 byte form, 0x4000
// short form, neither for floats; 0x8000 a WorldCoords rotation of nine signed bytes) and the
// coordinates in the chosen form.
class NetPacketOutBuffer
{
public:
    explicit NetPacketOutBuffer(NetPacket* packet);
    NetPacketOutBuffer(const NetPacketOutBuffer& other);
    NetPacketOutBuffer& operator=(const NetPacketOutBuffer& other);
    ~NetPacketOutBuffer();

    // Four bytes. The fixed-width forms are inline: a packet writes a dozen of them.
    void Add(const unsigned int* value) { payload.WriteUInt32(*value); }
    void Add(const int* value) { payload.WriteInt32(*value); }
    void Add(const float* value) { payload.WriteFloat(*value); }
    // The address's four bytes as they stand in memory (network order).
    void Add(const in_addr* value);
    // One byte, 1 or 0.
    void Add(const bool* value) { payload.WriteUInt8(*value ? 1 : 0); }
    // One byte: the character itself, not a text.
    void Add(const char* value) { payload.WriteUInt8(static_cast<uint8_t>(*value)); }
    // Three floats.
    void Add(const Vec3* value);
    // The low 16 bits (the reader widens 0xFFFF back to 0xFFFFFFFF for unsigned values, and
    // sign-extends signed ones).
    void Add16Bit(const unsigned int* value) { payload.WriteUInt16(static_cast<uint16_t>(*value)); }
    void Add16Bit(const int* value) { payload.WriteInt16(static_cast<int16_t>(*value)); }
    // A u32 count of 16-bit units, then the units.
    void Add(const std::u16string& value);
    // A u32 byte count, then the bytes, no terminator.
    void AddRaw(const std::string& value);
    // The text's u32 index in the record database's string table, the text taken exactly as
    // given (case and slashes kept; see AddFileName); 0xFFFFFFFF when the table lacks it.
    void Add(const std::string& value);
    void Add(const WorldVec3* value);
    void Add(const WorldCoords* value);
    // Counted bytes: a u32 count, then the bytes.
    void Add(const std::vector<uint8_t>* bytes);
    // Counted 32-bit values: a u32 count, then the values.
    void Add(const std::vector<uint32_t>* values);
    // An object reference: its id, a spawn byte and, when the reference is marked for
    // replication and its object is an actor, what the receiver needs to create it.
    void Add(const SmartObjectId* reference);
    // A u32 count, then each reference.
    void Add(const SmartObjectIdList& list);
    // The record path as its u32 index in the record database's string table, after
    // normalising it as record look-ups do; 0xFFFFFFFF when the table lacks it.
    void AddFileName(const std::string& name);

    // Writes the header (its size now the total) and the payload into the packet's out
    // buffer and returns the total size: 16 + the payload's.
    unsigned Done();

    NetPacket* GetPacket() const { return packet; }
    const uint8_t* GetPayload() const { return payload.GetBuffer(); }
    uint32_t GetPayloadSize() const { return payload.GetSize(); }

private:
    // The flags word of a position, without the rotation flag.
    static uint16_t PositionFlags(const WorldVec3& position, Vec3& regionPosition);
    void AddPosition(uint16_t flags, const Vec3& regionPosition);

    // A payload of up to kInlineSize bytes (nearly every packet's) is written here, on the
    // caller's stack; a longer one moves to the heap as the writer grows.
    static constexpr uint32_t kInlineSize = 256;

    NetPacket* packet;
    alignas(8) uint8_t inlinePayload[kInlineSize];
    BinaryWriter payload;
};

// The u32 that AddFileName writes for a name: the index of its normalised form.
unsigned StringToNetworkIndex(const std::string& fileName);

} // namespace GAME
