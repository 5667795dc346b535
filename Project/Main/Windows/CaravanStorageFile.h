#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

class IOStream;

// One item of a caravan storage: the item, the further potions stacked
// behind it, and its place in cells.
struct CaravanStoredItem
{
    int stackCount = 0;
    ItemReplicaInfo replica;
    float column = 0.0f;
    float row = 0.0f;
};

// What one caravan storage file holds: the sack's size in cells and its items.
struct CaravanStorageContent
{
    int columns = 0;
    int rows = 0;
    std::vector<CaravanStoredItem> items;
};

// The caravan storage file: a u32 check value (Crc32 of the body,
// little-endian), then the body, one named-property stream: begin block,
// "stashVersion" 4, "fName" (the path the file was written to), "sackWidth",
// "sackHeight", "numItems", per item "stackCount", the replica block,
// "xOffset" and "yOffset" (cells), end block.
class CaravanStorageFile
{
public:
    static constexpr int kVersion = 4;
    // A stored sack larger than this either way is taken for damage.
    static constexpr int kMaxCells = 64;

    // The whole file for the path.
    static std::vector<uint8_t> Encode(const std::string& path, const CaravanStorageContent& content);
    // False for fewer than 4 bytes, a check value that does not match, or a
    // body ReadBody refuses; `out` then holds nothing.
    static bool Parse(const uint8_t* data, uint32_t size, const std::string& path, CaravanStorageContent& out);

    // The body through a property stream of either direction; reading is
    // false for another version, another path in "fName" (a missing one
    // matches) or a size outside 1 to kMaxCells. Items placed off the grid
    // or at no number are left out.
    static bool StreamBody(IOStream* stream, const std::string& path, CaravanStorageContent& content);

    // Paths the way the file compares them: '/' and '\' alike, any case.
    static bool IsSamePath(const std::string& first, const std::string& second);
};

} // namespace GAME
