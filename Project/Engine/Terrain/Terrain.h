#pragma once

#include "Engine/Terrain/TerrainBase.h"

namespace GAME {

class BinaryWriter;
class ImpassableData;

// The editable terrain. Until the terrain is built it keeps the samples that
// New makes and writes them in the run-time form; its own editable form is
// not written (Save writes nothing) nor read (Load fails).
class Terrain : public TerrainBase
{
public:
    explicit Terrain(Region* region) : TerrainBase(region, true) {}

    // Flat ground of numX by numY samples at height 0; false for a count
    // below 2 or one whose cell count (count - 1) is not a power of two.
    bool New(uint32_t numX, uint32_t numY);
    bool Load(BinaryReader& reader, int levelVersion) override;
    void Save(BinaryWriter& writer) const;
    // The run-time form: header, heights, one visibility byte per sample,
    // no layers, no plugs.
    void SaveRunTimeFormat(BinaryWriter& writer) const;
    // Keeps the data's impassable flags when it has been loaded or primed.
    void SetImpassableData(ImpassableData* data);
    const std::vector<uint8_t>& GetImpassableFlags() const { return impassable; }
    void ProcessDirtyRects() {}

private:
    std::vector<uint8_t> impassable;
};

} // namespace GAME
