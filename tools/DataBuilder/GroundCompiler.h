#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// The ground of one region of a world description, written as the level's
// terrain chunk in the run-time form. Statements, after the region's:
//   terrain SIZE HEIGHT        SIZE x SIZE samples one unit apart from the
//                              region's origin (SIZE - 1 a power of two), flat
//                              at HEIGHT; the region's box then spans them
//   hill X Z RADIUS HEIGHT     a smooth rise centred at (X, Z)
//   dip X Z RADIUS DEPTH       a smooth hollow
//   layer RECORD               a texture layer of that terrain type; the first
//                              is the base, covering everything
//   paint X Z RADIUS [OPACITY] the last layer over the cells within RADIUS of
//                              (X, Z), fading out over its last two units
//                              (OPACITY 0 to 255, 255 when not given)
class GroundCompiler
{
public:
    static bool IsGroundStatement(const std::string& word);

    // False, with the reason, for a statement it cannot take.
    bool Add(const std::vector<std::string>& words, std::string& error);
    bool HasTerrain() const { return samples > 0; }
    uint32_t GetSamples() const { return samples; }
    // The height of the ground at a region position (bilinear, clamped).
    float HeightAt(float x, float z) const;
    // The chunk's body after its kind word.
    std::vector<uint8_t> BuildRunTimeTerrain() const;

private:
    uint32_t samples = 0;
    std::vector<float> heights;
    std::vector<std::string> layerTypes;
    // One byte a cell a layer; the base's stays empty.
    std::vector<std::vector<uint8_t>> opacities;
};

} // namespace GAME
