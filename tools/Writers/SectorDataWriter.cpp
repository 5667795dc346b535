/*
 * Appends little-endian fields to one growing buffer, each call returning the writer so that calls
 * chain in file order. Counts passed to the constructor and to Kind are written as stated, so the
 * caller must add matching records.
 */
#include "Writers/SectorDataWriter.h"

#include <cstring>

namespace GAME {

SectorDataWriter::SectorDataWriter(uint32_t fileVersion, uint32_t kindCount)
{
    U32(fileVersion).U32(kindCount);
}

SectorDataWriter& SectorDataWriter::Kind(uint32_t kindVersion, uint32_t recordCount)
{
    return U32(kindVersion).U32(recordCount);
}

SectorDataWriter& SectorDataWriter::Base(const std::string& name, uint32_t idWord)
{
    U32(1).Text(name);
    // Id words 3, 2, 1, 0.
    U32(0).U32(0).U32(0).U32(idWord);
    // With these 32 bytes a base block takes 56 bytes plus the name.
    for (int channel = 0; channel < 8; ++channel)
        F32(0.5f);
    return *this;
}

SectorDataWriter& SectorDataWriter::U32(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
}

SectorDataWriter& SectorDataWriter::F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}

SectorDataWriter& SectorDataWriter::Text(const std::string& text)
{
    U32(static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}

} // namespace GAME
