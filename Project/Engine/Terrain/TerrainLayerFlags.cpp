/*
 * Turns the opacities of a layer stack into per-cell visibility, then packs that visibility into
 * per-sample bit flags. ComputeLayerVisibility sizes the maps and hands them to
 * UpdateLayerVisibility, which can also refresh just a rectangle of existing maps.
 * ComputeRunTimeLayerFlags reads finished maps, so it has to run after them.
 */
#include "Engine/Terrain/TerrainLayerFlags.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr uint8_t kTransparentBelow = 6;
constexpr uint8_t kOpaqueFrom = 250;

} // namespace

void UpdateLayerVisibility(const std::vector<const uint8_t*>& opacity, const std::vector<uint32_t*>& visibility,
                           uint32_t cellsX, uint32_t cellsZ, int x0, int z0, int x1, int z1)
{
    const int count = static_cast<int>(std::min(opacity.size(), visibility.size()));
    if (count == 0 || cellsX == 0 || cellsZ == 0)
        return;
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, static_cast<int>(cellsX) - 1);
    z1 = std::min(z1, static_cast<int>(cellsZ) - 1);
    const auto at = [cellsX](int x, int z) { return static_cast<std::size_t>(z) * cellsX + static_cast<std::size_t>(x); };
    // Goes from the top down because each layer reads the value just written for the one above.
    // Layer 0 is left to the last loop, as it needs no opacities.
    for (int layer = count - 1; layer > 0; --layer)
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
            {
                const std::size_t cell = at(x, z);
                if (layer + 1 < count)
                {
                    const uint32_t above = visibility[static_cast<std::size_t>(layer + 1)][cell];
                    // Hidden counts as covered too, which carries an opaque layer's cover all the
                    // way down: with layer 3 opaque, layer 2 becomes hidden, and layer 1 is hidden
                    // because layer 2 is.
                    if (above != LayerTransparent && above != LayerPartial)
                    {
                        visibility[static_cast<std::size_t>(layer)][cell] = LayerHidden;
                        continue;
                    }
                }
                // Neighbours outside the grid are skipped, so a corner cell judges by four
                // opacities. Neighbours outside the given range are still read, so an opacity
                // change at one cell can alter the result of the cells around it.
                uint8_t low = 255, high = 0;
                for (int dz = -1; dz <= 1; ++dz)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx, nz = z + dz;
                        if (nx < 0 || nz < 0 || nx >= static_cast<int>(cellsX) || nz >= static_cast<int>(cellsZ))
                            continue;
                        const uint8_t o = opacity[static_cast<std::size_t>(layer)][at(nx, nz)];
                        low = std::min(low, o);
                        high = std::max(high, o);
                    }
                // Lowest 251 gives opaque and highest 5 gives transparent; a neighbourhood from 0
                // to 255 gives partial, so an opaque cell beside a bare one still blends.
                visibility[static_cast<std::size_t>(layer)][cell] =
                    low >= kOpaqueFrom ? LayerOpaque : (high < kTransparentBelow ? LayerTransparent : LayerPartial);
            }
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            const std::size_t cell = at(x, z);
            if (count == 1)
                visibility[0][cell] = LayerOpaque;
            else
            {
                // The bottom layer shows in full wherever the layer above lets anything through,
                // and is never partial or transparent.
                const uint32_t above = visibility[1][cell];
                visibility[0][cell] = above == LayerOpaque || above == LayerHidden ? LayerHidden : LayerOpaque;
            }
        }
}

std::vector<std::vector<uint32_t>> ComputeLayerVisibility(const std::vector<std::vector<uint8_t>>& opacity,
                                                          uint32_t cellsX, uint32_t cellsZ)
{
    const std::size_t cells = static_cast<std::size_t>(cellsX) * cellsZ;
    std::vector<std::vector<uint8_t>> own = opacity;
    std::vector<std::vector<uint32_t>> maps(opacity.size(), std::vector<uint32_t>(cells, LayerHidden));
    std::vector<const uint8_t*> in;
    std::vector<uint32_t*> out;
    for (std::size_t l = 0; l < own.size(); ++l)
    {
        // Short or empty maps are padded to one value a cell, on a copy, so the pointers passed on
        // cover the whole grid.
        own[l].resize(cells, l == 0 ? 255 : 0);
        in.push_back(own[l].data());
        out.push_back(maps[l].data());
    }
    UpdateLayerVisibility(in, out, cellsX, cellsZ, 0, 0, static_cast<int>(cellsX) - 1, static_cast<int>(cellsZ) - 1);
    return maps;
}

std::vector<uint8_t> ComputeRunTimeLayerFlags(const LayerFlagSource& source)
{
    const std::size_t layerCount = source.visibility.size();
    // Bit 0 is taken by the sample's own visibility, so seven layers fit one byte and an eighth
    // needs a second.
    const std::size_t bytes = layerCount / 8 + 1;
    std::vector<uint8_t> flags(static_cast<std::size_t>(source.numX) * source.numY * bytes, 0);
    const uint32_t cellsX = source.numX > 1 ? source.numX - 1 : 0;
    for (uint32_t z = 0; z < source.numY; ++z)
        for (uint32_t x = 0; x < source.numX; ++x)
        {
            uint8_t* own = flags.data() + (static_cast<std::size_t>(z) * source.numX + x) * bytes;
            if (cellsX > 0 && source.numY > 1)
            {
                // There is one more sample than cells along each side, so the last row and column
                // reuse the last cell: with numX 10, sample 9 reads cell 8.
                const std::size_t cell =
                    static_cast<std::size_t>(std::min(z, source.numY - 2)) * cellsX + std::min(x, source.numX - 2);
                for (std::size_t l = 0; l < layerCount; ++l)
                {
                    const uint32_t value = source.visibility[l][cell];
                    const std::size_t byte = (l + 1) / 8;
                    const unsigned bit = static_cast<unsigned>((l + 1) % 8);
                    if (value == LayerOpaque)
                    {
                        // Everything written for the lower layers goes.
                        std::fill(own, own + byte, 0);
                        // Layer 9 has bit 2 of byte 1: when opaque, byte 0 is zeroed, the mask 3
                        // clears bits 0 and 1 here, and bit 2 is set below.
                        own[byte] = static_cast<uint8_t>(own[byte] & ~((1u << bit) - 1u));
                    }
                    if (value == LayerPartial || value == LayerOpaque)
                        own[byte] = static_cast<uint8_t>(own[byte] | (1u << bit));
                }
            }
            // Set after the layers, since an opaque one clears bit 0 along with the lower layers.
            if (!source.visible || source.visible(x, z))
                own[0] = static_cast<uint8_t>(own[0] | 1u);
        }
    return flags;
}

} // namespace GAME
