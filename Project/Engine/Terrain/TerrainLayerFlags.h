#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace GAME {

// What a layer contributes at a cell. Layers are drawn where the value is
// Partial or Opaque.
enum LayerVisibility : uint32_t
{
    LayerHidden = 0,      // an opaque layer above covers the cell
    LayerTransparent = 1, // every opacity of the 3 x 3 neighbourhood is below 6
    LayerPartial = 2,
    LayerOpaque = 3, // every opacity of the neighbourhood is 250 or more
};

// The visibility maps of a layer stack over the cells x0..x1 by z0..z1
// (inclusive, inside the grid), from the top layer down so that each layer
// sees the map of the one above. `opacity[l]` and `visibility[l]` hold one
// value a cell (x + z * cellsX); layer 0's opacities play no part.
void UpdateLayerVisibility(const std::vector<const uint8_t*>& opacity, const std::vector<uint32_t*>& visibility,
                           uint32_t cellsX, uint32_t cellsZ, int x0, int z0, int x1, int z1);

// The maps of a whole stack from its opacities (layer 0's may be empty).
std::vector<std::vector<uint32_t>> ComputeLayerVisibility(const std::vector<std::vector<uint8_t>>& opacity,
                                                          uint32_t cellsX, uint32_t cellsZ);

// What the run-time form's per-sample flags are made from.
struct LayerFlagSource
{
    uint32_t numX = 0;
    uint32_t numY = 0;
    // One map a layer, bottom first, one value a cell.
    std::vector<const uint32_t*> visibility;
    // Whether a sample is visible (bit 0); all are when unset.
    std::function<bool(uint32_t x, uint32_t z)> visible;
};

// layers / 8 + 1 bytes a sample, rows of samples in order: bit 0 visible,
// layer l at bit (l + 1) % 8 of byte (l + 1) / 8, taken from the cell
// (min(x, numX - 2), min(z, numY - 2)) from layer 0 up: Partial sets the
// layer's bit, Opaque sets it and clears the lower layers' bits.
std::vector<uint8_t> ComputeRunTimeLayerFlags(const LayerFlagSource& source);

} // namespace GAME
