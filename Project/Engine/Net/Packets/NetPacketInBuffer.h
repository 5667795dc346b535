#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/BinaryReader.h"

namespace GAME {

struct NetPacketHeader;
class SmartObjectId;
class SmartObjectIdList;
class WorldCoords;
class WorldVec3;
struct Vec3;

// Reads a received packet: the constructor decodes the header, then each Remove reads the
// form that the matching NetPacketOutBuffer::Add wrote and moves past it.
//
// Reads never leave the received bytes. A read that does not fit gives zero values (an empty
// text, an unchanged position) and marks the buffer invalid, and every later read does the
// same; CopyInbound checks IsValid once at the end and drops a packet that came short.
class NetPacketInBuffer
{
public:
    // `header` receives the 16 header bytes; the cursor goes to the first payload byte. Fewer
    // than 16 bytes leave the header as it was and the buffer invalid.
    NetPacketInBuffer(NetPacketHeader* header, const unsigned char* bytes, int length);
    NetPacketInBuffer(const NetPacketInBuffer& other);
    NetPacketInBuffer& operator=(const NetPacketInBuffer& other);
    ~NetPacketInBuffer();

    // The fixed-width forms are inline: a packet reads a dozen of them.
    void Remove(unsigned int* value) { *value = reader.ReadUInt32(); }
    void Remove(int* value) { *value = reader.ReadInt32(); }
    void Remove(float* value) { *value = reader.ReadFloat(); }
    void Remove(in_addr* value);
    // True for any byte but 0.
    void Remove(bool* value) { *value = reader.ReadUInt8() != 0; }
    void Remove(char* value) { *value = static_cast<char>(reader.ReadUInt8()); }
    void Remove(Vec3* value);
    // Two bytes: 0xFFFF gives 0xFFFFFFFF, anything else is zero-extended.
    void Remove16Bit(unsigned int* value)
    {
        const uint16_t bits = reader.ReadUInt16();
        *value = bits == 0xFFFF ? 0xFFFFFFFFu : bits;
    }
    // Two bytes, sign-extended.
    void Remove16Bit(int* value) { *value = reader.ReadInt16(); }
    // Clears the text, then reads a u32 byte count and the bytes.
    void RemoveRaw(std::string& value);
    // Clears the text, then reads a u32 count of 16-bit units and the units.
    void Remove(std::u16string& value);
    // A string-table index (as AddFileName writes it): the table's text, or an empty text for
    // an index the table lacks.
    void Remove(std::string& value);
    // Returns the flags word. The destination changes only when the region index names a
    // region slot of the current world; the bytes are consumed either way.
    unsigned Remove(WorldVec3* value);
    // The origin as Remove(WorldVec3*) reads it; the rotation is always assigned.
    void Remove(WorldCoords* value);
    // Counted bytes, appended to the vector. A count beyond the bytes left appends nothing.
    void Remove(std::vector<uint8_t>* bytes);
    // Counted 32-bit values, appended to the vector; a count beyond the bytes left appends
    // nothing and reserves nothing.
    void Remove(std::vector<uint32_t>* values);
    void Remove(SmartObjectId* reference);
    // Appends one reference made by the list's CreateId per reference read; the list is not
    // cleared first.
    void Remove(SmartObjectIdList& list);

    // A buffer over the next `size` bytes, which this buffer then skips; the reader of a
    // nested section cannot stray into what follows it. Both are invalid when fewer remain.
    NetPacketInBuffer TakeSection(uint32_t size);

    bool IsValid() const { return reader.IsValid(); }
    // For a reader that finds what follows cannot be trusted: every later read gives zero
    // values, as after a short read.
    void MarkInvalid() { reader.SetFailed(); }
    uint32_t GetRemaining() const { return reader.GetRemaining(); }
    NetPacketHeader* GetHeader() const { return header; }

private:
    NetPacketInBuffer(NetPacketHeader* header, BinaryReader&& reader);
    static BinaryReader Borrow(const BinaryReader& source);

    NetPacketHeader* header;
    BinaryReader reader;
};

// The text of a string-table index; empty for an index the table lacks.
std::string NetworkIndexToString(unsigned index);

} // namespace GAME
