#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/UniqueId.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class GraphicsPrimitiveDrawer;
class GridRegion;
class TerrainBase;

// A level's painted sectors: six byte layers over the level's cells, one per
// kind of sector settings, whose values map to the ids of the settings
// records. Value 0 is no sector; cell (x, y) covers x..x+1, z = y..y+1 of the
// level's region.
class SectorLayers
{
public:
    static constexpr int kLayerCount = 6;

    SectorLayers() = default;
    virtual ~SectorLayers() = default;

    // Six zeroed layers of the new size (the old ones dropped).
    void Initialize(uint32_t width, uint32_t height);
    void Destroy();
    bool IsInitialized() const;
    uint32_t GetWidth() const { return width; }
    uint32_t GetHeight() const { return height; }

    // Where the editor overlay takes its heights from; either may be none.
    void SetHeightCallbacks(TerrainBase* terrain, GridRegion* grid);
    TerrainBase* GetHeightTerrain() const { return heightTerrain; }
    GridRegion* GetHeightGrid() const { return heightGrid; }

    // The cell index of (x, y) clamped into the grid.
    uint32_t GetCellIndex(int x, int y) const;
    UniqueId GetUniqueIdForValue(int layer, uint8_t value) const;
    // The id of the record painted at the cell (clamped), or the null id.
    UniqueId GetTargetId(int layer, int x, int y) const;
    // The raw value of a cell of a layer (clamped); 0 on an empty grid.
    uint8_t GetValue(int layer, int x, int y) const;

    // Picks the layer and the value that paints the id, giving the id the
    // smallest unused value when it has none yet.
    void PrimeForEdit(int layer, const UniqueId& id);
    int GetEditLayer() const { return editLayer; }
    uint8_t GetEditValue() const { return editValue; }
    // Paints (or clears) one cell inside the grid; outside does nothing.
    void Edit(int x, int y, bool paint);
    void Fill();
    // Drops the values of records that no longer exist, clearing their cells.
    void ValidateMapping();

    void Save(BinaryWriter& writer) const;
    bool Load(BinaryReader& reader);

    // The editor's overlay of the sector data manager's current layer: each
    // painted cell a quad 0.75 over the ground in its record's two colours,
    // checkered in 5 x 5 blocks of world cells, and white lines between cells
    // of different values.
    void Render(GraphicsPrimitiveDrawer& drawer) const;

private:
    struct Entry
    {
        uint8_t value = 0;
        UniqueId id;
    };

    bool IsLayer(int layer) const { return layer >= 0 && layer < kLayerCount; }
    // The ground under a cell corner: the terrain's sample, else the grid's
    // ground, else 0.
    float GetOverlayHeight(uint32_t x, uint32_t z) const;

    int editLayer = 0;
    uint8_t editValue = 0;
    TerrainBase* heightTerrain = nullptr;
    GridRegion* heightGrid = nullptr;
    std::vector<Entry> tables[kLayerCount];
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> cells[kLayerCount];
};

} // namespace GAME
