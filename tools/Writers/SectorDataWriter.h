#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Writes sector-data files by hand, including the older layouts the engine
// still reads (file version 1, fewer kinds, kind versions before the third
// ambient text and the second name flag).
class SectorDataWriter
{
public:
    explicit SectorDataWriter(uint32_t fileVersion, uint32_t kindCount);
    // Starts the next kind with its version and record count.
    SectorDataWriter& Kind(uint32_t kindVersion, uint32_t recordCount);
    // The base block of a record.
    SectorDataWriter& Base(const std::string& name, uint32_t idWord);
    SectorDataWriter& U32(uint32_t value);
    SectorDataWriter& F32(float value);
    SectorDataWriter& Text(const std::string& text);
    const std::vector<uint8_t>& Bytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

} // namespace GAME
