// The editable terrain reader: untrusted bytes either fail and leave no
// ground, or give a grid whose queries stay inside its arrays and whose saved
// form reads back to the same bytes.
#include <cmath>
#include <limits>
#include <vector>

#include "FuzzSupport.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Terrain/Terrain.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 18)
        return 0;
    // The first byte picks the level version: before 13 no impassable flags.
    const int version = data[0] & 1 ? 13 : 12;
    BinaryReader reader(data + 1, static_cast<uint32_t>(size - 1));
    Terrain terrain(nullptr);
    if (!terrain.Load(reader, version)) {
        FUZZ_CHECK(terrain.GetNumXSamples() == 0 && terrain.GetNumYSamples() == 0);
        FUZZ_CHECK(terrain.GetSpace() == nullptr && terrain.GetNumTextureLayers() == 0);
        return 0;
    }
    const uint32_t nx = terrain.GetNumXSamples(), nz = terrain.GetNumYSamples();
    FUZZ_CHECK(nx > 0 && nz > 0 && ((nx - 1) & (nx - 2)) == 0 && ((nz - 1) & (nz - 2)) == 0);
    const float inf = std::numeric_limits<float>::infinity();
    const float positions[] = {-5.0f, 0.0f, 0.5f, static_cast<float>(nx) - 1.0f, static_cast<float>(nx) + 7.0f,
                               inf, -inf, std::nanf(""), 1e30f};
    for (float x : positions)
        for (float z : positions) {
            terrain.GetHeightInterpolated(x, z);
            terrain.GetNormalInterpolated(x, z);
            std::vector<unsigned> layers;
            terrain.GetLayersInBox(layers, ABBox(Vec3(x, 0, z), Vec3(2, 2, 2)));
        }
    for (int u : {-1, 0, 1, static_cast<int>(nx) - 1, static_cast<int>(nx), 1 << 30}) {
        terrain.IsInvisible(u, u);
        terrain.IsImpassable(u, u);
        terrain.SetPassable(u, u, 2);
        terrain.SlopeImpassable(u, u);
    }
    BinaryWriter first(256u);
    terrain.Save(first);
    const std::vector<uint8_t> saved = first.GetBytes();
    BinaryReader again(saved.data(), static_cast<uint32_t>(saved.size()));
    Terrain copy(nullptr);
    FUZZ_CHECK(copy.Load(again, 13));
    BinaryWriter second(256u);
    copy.Save(second);
    FUZZ_CHECK(second.GetBytes() == saved);
    return 0;
}
