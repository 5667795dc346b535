/*
 * Builds the ground of one region from statements fed one at a time to Add, then writes it as
 * run-time terrain. The terrain statement has to come first, as it sizes the height grid that
 * hills and dips change and the cell grid that paint covers. Heights belong to samples and
 * opacities to the cells between them, so a side has one cell fewer than samples. Statement order
 * matters: paint goes to the newest layer, and HeightAt sees just the hills and dips added so far.
 */
#include "DataBuilder/GroundCompiler.h"

#include <algorithm>
#include <cmath>

#include "DataBuilder/SourceText.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Terrain/TerrainLayerFlags.h"
#include "Writers/TerrainWriter.h"

namespace GAME {
namespace {

// Large enough for any demo ground, small enough to keep a level small.
constexpr int64_t kMaxSamples = 1025;
// Width in cells of the soft rim inside a painted circle.
constexpr float kFade = 2.0f;

// 1 at the centre, 0 at the radius and beyond, smooth between.
float Bump(float distance, float radius)
{
    // Written as a negation so that a NaN distance also gives 0; halfway to the radius the cosine
    // is 0 and the result 0.5.
    if (!(distance < radius))
        return 0.0f;
    return 0.5f * (std::cos(3.14159265f * distance / radius) + 1.0f);
}

} // namespace

// Add takes a word it does not match as paint, so a new statement needs a place both here and
// there.
bool GroundCompiler::IsGroundStatement(const std::string& word)
{
    return word == "terrain" || word == "hill" || word == "dip" || word == "layer" || word == "paint";
}

bool GroundCompiler::Add(const std::vector<std::string>& w, std::string& error)
{
    const std::string& what = w[0];
    if (what == "terrain")
    {
        int64_t size = 0;
        float height = 0.0f;
        // A zero samples count stands for no terrain yet, which refuses a second statement. The
        // bit test passes when SIZE - 1 is a power of two: 33 gives 32 & 31 = 0, while 34 gives 33
        // & 32 = 32 and is refused.
        if (samples > 0 || w.size() != 3 || !SourceText::ToInt(w[1], size) || size < 2 || size > kMaxSamples ||
            ((size - 1) & (size - 2)) != 0 || !SourceText::ToFloats(w, 2, 1, &height))
        {
            error = "terrain SIZE HEIGHT, once a region, SIZE - 1 a power of two up to 1024";
            return false;
        }
        samples = static_cast<uint32_t>(size);
        heights.assign(static_cast<std::size_t>(samples) * samples, height);
        return true;
    }
    if (samples == 0)
    {
        error = what + ": after a terrain statement";
        return false;
    }
    if (what == "hill" || what == "dip")
    {
        float v[4];
        if (w.size() != 5 || !SourceText::ToFloats(w, 1, 4, v) || v[2] <= 0.0f)
        {
            error = what + " X Z RADIUS " + (what == "hill" ? "HEIGHT" : "DEPTH");
            return false;
        }
        const float sign = what == "hill" ? 1.0f : -1.0f;
        // Adds to what is there, so overlapping hills and dips sum up. A hill of height 4 and
        // radius 10 raises a sample 5 units away by 2.
        for (uint32_t z = 0; z < samples; ++z)
            for (uint32_t x = 0; x < samples; ++x)
                heights[static_cast<std::size_t>(z) * samples + x] +=
                    sign * v[3] * Bump(std::hypot(static_cast<float>(x) - v[0], static_cast<float>(z) - v[1]), v[2]);
        return true;
    }
    const std::size_t cells = static_cast<std::size_t>(samples - 1) * (samples - 1);
    if (what == "layer")
    {
        if (w.size() != 2)
        {
            error = "layer RECORD";
            return false;
        }
        layerTypes.push_back(DatabaseArchive::NormalizePath(w[1]));
        // The type is already pushed, so size 1 means the base layer, which gets no cells; later
        // layers start fully transparent.
        opacities.emplace_back(layerTypes.size() == 1 ? 0 : cells, 0);
        return true;
    }
    // paint
    float v[4] = {0, 0, 0, 255};
    // The word count is checked before ToFloats, which keeps the read within v; with three numbers
    // v[3] stays at its 255.
    if (layerTypes.size() < 2 || (w.size() != 4 && w.size() != 5) || !SourceText::ToFloats(w, 1, w.size() - 1, v) ||
        v[2] <= 0.0f || v[3] < 0.0f || v[3] > 255.0f)
    {
        error = "paint X Z RADIUS [OPACITY], after a second layer";
        return false;
    }
    std::vector<uint8_t>& own = opacities.back();
    const uint32_t side = samples - 1;
    for (uint32_t z = 0; z < side; ++z)
        for (uint32_t x = 0; x < side; ++x)
        {
            // Measured from the middle of the cell, hence the half.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - v[0], static_cast<float>(z) + 0.5f - v[1]);
            // Full opacity up to two units inside the radius, then a straight fall to 0: radius 5
            // and opacity 200 give 100 at distance 4.
            const float cover = std::clamp((v[2] - d) / kFade, 0.0f, 1.0f) * v[3];
            uint8_t& cell = own[static_cast<std::size_t>(z) * side + x];
            // Taking the larger value means overlapping strokes neither add up nor erase each
            // other.
            cell = std::max(cell, static_cast<uint8_t>(std::lround(cover)));
        }
    return true;
}

float GroundCompiler::HeightAt(float x, float z) const
{
    if (samples == 0)
        return 0.0f;
    const float last = static_cast<float>(samples - 1);
    x = std::clamp(x, 0.0f, last);
    z = std::clamp(z, 0.0f, last);
    const uint32_t i = static_cast<uint32_t>(x), j = static_cast<uint32_t>(z);
    // On the far edge the neighbour is the sample itself, which keeps the reads inside the grid.
    const uint32_t i1 = std::min(i + 1, samples - 1), j1 = std::min(j + 1, samples - 1);
    const float fx = x - static_cast<float>(i), fz = z - static_cast<float>(j);
    const auto h = [this](uint32_t a, uint32_t b) { return heights[static_cast<std::size_t>(b) * samples + a]; };
    // Blends along x on the two rows around z, then between the rows: heights 2 and 4 with fx 0.25
    // give 2.5.
    const float a = h(i, j) + fx * (h(i1, j) - h(i, j));
    const float b = h(i, j1) + fx * (h(i1, j1) - h(i, j1));
    return a + (b - a) * fz;
}

std::vector<uint8_t> GroundCompiler::BuildRunTimeTerrain() const
{
    TerrainWriter::RunTime form;
    form.numX = form.numY = samples;
    form.heights = heights;
    form.layerTypes = layerTypes;
    // Starts at 1 to skip the base, whose opacities are empty.
    for (std::size_t l = 1; l < opacities.size(); ++l)
        form.opacities.push_back(opacities[l]);
    // The layer bits by the engine's own rule, as it saves its run-time form.
    const std::vector<std::vector<uint32_t>> maps = ComputeLayerVisibility(opacities, samples - 1, samples - 1);
    // Keeps pointers into maps, so maps must stay alive and unchanged until the flags are
    // computed.
    LayerFlagSource source;
    source.numX = source.numY = samples;
    for (const std::vector<uint32_t>& map : maps)
        source.visibility.push_back(map.data());
    form.bits = ComputeRunTimeLayerFlags(source);
    return TerrainWriter::RunTimeTerrain(form);
}

} // namespace GAME
