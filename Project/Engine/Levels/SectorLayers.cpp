/*
 * Keeps one byte per cell for each sector layer, and per layer a table that maps those bytes to
 * sector ids; 0 means no sector. Painting goes through PrimeForEdit, which picks the layer and
 * byte that Edit and Fill then write. All layers share one width and height and are indexed as x +
 * width * y. Save and Load walk the cells in the same order, which has to stay matched.
 */
#include "Engine/Levels/SectorLayers.h"

#include <algorithm>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/Sectors/SectorDataManager.h"

namespace GAME {

namespace {

constexpr uint32_t kFormatVersion = 1;
// A table entry in the file: one value byte and a 16-byte id.
constexpr uint32_t kEntryBytes = 1 + 16;

} // namespace

// Sets every cell to 0 but leaves the id tables alone, as Destroy does too.
void SectorLayers::Initialize(uint32_t newWidth, uint32_t newHeight)
{
    Destroy();
    const size_t count = static_cast<size_t>(newWidth) * newHeight;
    for (std::vector<uint8_t>& layer : cells)
        layer.assign(count, 0);
    width = newWidth;
    height = newHeight;
}

void SectorLayers::Destroy()
{
    for (std::vector<uint8_t>& layer : cells)
    {
        layer.clear();
        // Clearing alone would keep the capacity; this asks for the memory back.
        layer.shrink_to_fit();
    }
    width = 0;
    height = 0;
}

bool SectorLayers::IsInitialized() const
{
    // False for an empty grid, so callers can index the cells once this holds.
    const size_t count = static_cast<size_t>(width) * height;
    return count > 0 && std::all_of(std::begin(cells), std::end(cells),
                                    [count](const std::vector<uint8_t>& layer) { return layer.size() == count; });
}

void SectorLayers::SetHeightCallbacks(TerrainBase* terrain, GridRegion* grid)
{
    heightTerrain = terrain;
    heightGrid = grid;
}

uint32_t SectorLayers::GetCellIndex(int x, int y) const
{
    // The upper bound stays at 0 for an empty grid, since a clamp needs its limits in order. In a
    // 4 x 3 grid, (9, 1) clamps to (3, 1) and gives 3 + 4 * 1 = 7.
    const int maxX = width > 0 ? static_cast<int>(width) - 1 : 0;
    const int maxY = height > 0 ? static_cast<int>(height) - 1 : 0;
    const uint32_t cx = static_cast<uint32_t>(std::clamp(x, 0, maxX));
    const uint32_t cy = static_cast<uint32_t>(std::clamp(y, 0, maxY));
    return cx + width * cy;
}

UniqueId SectorLayers::GetUniqueIdForValue(int layer, uint8_t value) const
{
    if (!IsLayer(layer))
        return UniqueId();
    for (const Entry& entry : tables[layer])
        if (entry.value == value)
            return entry.id;
    return UniqueId();
}

uint8_t SectorLayers::GetValue(int layer, int x, int y) const
{
    if (!IsLayer(layer) || !IsInitialized())
        return 0;
    return cells[layer][GetCellIndex(x, y)];
}

UniqueId SectorLayers::GetTargetId(int layer, int x, int y) const
{
    const uint8_t value = GetValue(layer, x, y);
    return value == 0 ? UniqueId() : GetUniqueIdForValue(layer, value);
}

// Reuses the id's value if the table already has it; otherwise adds an entry with the lowest free
// value.
void SectorLayers::PrimeForEdit(int layer, const UniqueId& id)
{
    if (!IsLayer(layer))
        return;
    editLayer = layer;
    std::vector<Entry>& table = tables[layer];
    for (const Entry& entry : table)
    {
        if (entry.id == id)
        {
            editValue = entry.value;
            return;
        }
    }
    bool used[256] = {};
    for (const Entry& entry : table)
        used[entry.value] = true;
    // Starts at 1 because 0 marks an empty cell, which leaves 255 usable values. With 1, 2 and 4
    // taken the new id gets 3.
    int value = 1;
    while (value < 256 && used[value])
        ++value;
    // Every value is taken: the new id cannot be painted.
    if (value == 256)
    {
        editValue = 0;
        return;
    }
    editValue = static_cast<uint8_t>(value);
    table.push_back(Entry{editValue, id});
}

void SectorLayers::Edit(int x, int y, bool paint)
{
    // Cells outside are ignored, not clamped as in GetValue, so a stroke past the border does not
    // paint the edge cells.
    if (!IsInitialized() || x < 0 || y < 0 || static_cast<uint32_t>(x) >= width || static_cast<uint32_t>(y) >= height)
        return;
    cells[editLayer][static_cast<uint32_t>(x) + width * static_cast<uint32_t>(y)] = paint ? editValue : 0;
}

void SectorLayers::Fill()
{
    if (IsInitialized())
        std::fill(cells[editLayer].begin(), cells[editLayer].end(), editValue);
}

void SectorLayers::ValidateMapping()
{
    // Without an engine there is no sector data to check against, so the tables stay as they are.
    if (gEngine == nullptr)
        return;
    const SectorDataManager& manager = gEngine->GetSectorDataManager();
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        std::vector<Entry>& table = tables[layer];
        // The index moves on only past a valid entry; after an erase the next entry already sits
        // at the same index.
        for (size_t index = 0; index < table.size();)
        {
            if (manager.IsValidSectorValue(layer, table[index].id))
            {
                ++index;
                continue;
            }
            // The cells are zeroed along with the entry, because PrimeForEdit may hand the freed
            // value to another id, which these cells would then show.
            std::replace(cells[layer].begin(), cells[layer].end(), table[index].value, uint8_t{0});
            table.erase(table.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
}

void SectorLayers::Save(BinaryWriter& writer) const
{
    writer.WriteUInt32(kFormatVersion);
    writer.WriteUInt32(kLayerCount);
    for (const std::vector<Entry>& table : tables)
    {
        writer.WriteUInt32(static_cast<uint32_t>(table.size()));
        for (const Entry& entry : table)
        {
            writer.WriteUInt8(entry.value);
            entry.id.Write(writer);
        }
    }
    // The size is written even for an empty grid, so Load finds it and reads no cells.
    writer.WriteUInt32(width);
    writer.WriteUInt32(height);
    if (!IsInitialized())
        return;
    // A byte a cell and layer: written through a cursor.
    BinaryWriteCursor cursor(writer);
    // Column by column, with the layers of a cell side by side.
    for (uint32_t x = 0; x < width; ++x)
        for (uint32_t y = 0; y < height; ++y)
            for (const std::vector<uint8_t>& layer : cells)
                cursor.WriteUInt8(layer[x + width * y]);
}

bool SectorLayers::Load(BinaryReader& reader)
{
    // Tables are read into locals and moved in only after the size checks, so a file rejected
    // before that point leaves this object unchanged.
    if (!reader.CanRead(8) || reader.ReadUInt32() != kFormatVersion)
        return false;
    const uint32_t layerCount = reader.ReadUInt32();
    // More layers than kinds cannot be held.
    if (layerCount > kLayerCount)
        return false;
    std::vector<Entry> readTables[kLayerCount];
    for (uint32_t layer = 0; layer < layerCount; ++layer)
    {
        const uint32_t count = reader.ReadUInt32();
        // Checked before the resize, so a count larger than the remaining bytes allow does not
        // allocate.
        if (!reader.CanReadElements(count, kEntryBytes))
            return false;
        readTables[layer].resize(count);
        for (Entry& entry : readTables[layer])
        {
            entry.value = reader.ReadUInt8();
            entry.id.Read(reader);
        }
    }
    if (!reader.CanRead(8))
        return false;
    const uint32_t fileWidth = reader.ReadUInt32();
    const uint32_t fileHeight = reader.ReadUInt32();
    // Widened to 64 bits, as the product of two 32-bit sizes can exceed 32 bits.
    const uint64_t cellCount = static_cast<uint64_t>(fileWidth) * fileHeight;
    // The grid is sized from the file only as far as the file's own cells
    // back it: a size without layers would allocate from nothing.
    if (!reader.CanRead(cellCount * layerCount) || (cellCount > 0 && layerCount == 0))
        return false;
    // Layers the file lacks get empty tables here.
    for (int layer = 0; layer < kLayerCount; ++layer)
        tables[layer] = std::move(readTables[layer]);
    // The arrays take the file's size, so the cells read never land past them.
    if (!IsInitialized() || width != fileWidth || height != fileHeight)
        Initialize(fileWidth, fileHeight);
    // With an unchanged size Initialize did not run, so layers absent from the file would
    // otherwise keep their old cells.
    for (uint32_t layer = layerCount; layer < kLayerCount; ++layer)
        std::fill(cells[layer].begin(), cells[layer].end(), uint8_t{0});
    for (uint32_t x = 0; x < fileWidth; ++x)
        for (uint32_t y = 0; y < fileHeight; ++y)
            for (uint32_t layer = 0; layer < layerCount; ++layer)
                cells[layer][x + fileWidth * y] = reader.ReadUInt8();
    return reader.IsValid();
}

} // namespace GAME
