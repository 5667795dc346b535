#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Writes caravan storage files byte by byte from the format's table, apart
// from the game's own writer: a u32 check value (CRC-32, reflected
// 0xEDB88320, initial 0, no final inversion) of the body, then the body as a
// named-property stream.
struct CaravanFileWriter
{
    struct Item
    {
        int stackCount = 0;
        std::string baseName;
        std::string prefixName;
        std::string suffixName;
        std::string relicName;
        std::string relicBonus;
        int seed = 0;
        int var1 = 0;
        float xOffset = 0.0f; // cells
        float yOffset = 0.0f;
    };

    int version = 4;
    std::string fileName; // "fName"
    bool writeFileName = true;
    int sackWidth = 8;
    int sackHeight = 4;
    // -1: the number of items.
    int numItems = -1;
    std::vector<Item> items;

    std::vector<uint8_t> Body() const;
    // The check value and the body.
    std::vector<uint8_t> File() const;
    // The file with its body's byte at `at` flipped, the check value kept or
    // made anew.
    std::vector<uint8_t> AlteredFile(size_t at, bool recomputeCheck) const;

    static uint32_t Check(const uint8_t* data, size_t size);
    static bool WriteTo(const std::string& path, const std::vector<uint8_t>& bytes);
};

} // namespace GAME
