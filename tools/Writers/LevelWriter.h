#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/Math/Coords.h"

namespace GAME {

// Writes level files of versions 10 to 13 (14 comes from the level's own
// save), including damaged ones: any chunks in any order, name indexes
// outside the table, non-finite placements, cut-off files.
class LevelWriter
{
public:
    struct Entity
    {
        uint32_t nameIndex = 0;
        Coords coords;
        bool hasId = false; // written from version 12
        UniqueId id;
    };

    explicit LevelWriter(uint8_t version = 13) : version(version) {}

    // Chunk 5: the name table, then the entities.
    LevelWriter& Entities(const std::vector<std::string>& names, const std::vector<Entity>& entities);
    // Chunk 20: one record per (index, bytes).
    LevelWriter& EntityData(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& records);
    // Chunk 6 with the kind word (from version 11) and the body.
    LevelWriter& Ground(uint32_t kind, const std::vector<uint8_t>& body);
    // Any chunk as given; `declaredLength` overrides the body's length.
    LevelWriter& Chunk(uint32_t id, const std::vector<uint8_t>& body, int64_t declaredLength = -1);

    std::vector<uint8_t> Build(const char* magic = "LVL") const;

    // A run-time terrain body of numX by numY samples at the given heights
    // (index z * numX + x) with two layers (the second at opacity 128 and
    // present nowhere) and one plug of one flat triangle at the origin.
    static std::vector<uint8_t> RunTimeTerrain(uint32_t numX, uint32_t numY, const std::vector<float>& heights);

private:
    uint8_t version;
    std::vector<uint8_t> body;
};

} // namespace GAME
