// The run-time terrain reader: untrusted bytes either fail and leave an empty
// terrain, or give a grid whose every query (inside or outside it, finite or
// not) reads within its arrays, and plugs whose layers name real layers.
#include <cmath>
#include <limits>
#include <vector>

#include "FuzzSupport.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRT.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs above 262144 bytes (1 << 18) are skipped, which also keeps the cast to 32 bits below
    // lossless.
    if (size > 1 << 18)
        return 0;
    BinaryReader reader(data, static_cast<uint32_t>(size));
    TerrainRT terrain(nullptr);
    if (!terrain.Load(reader, 13)) {
        FUZZ_CHECK(terrain.GetNumXSamples() == 0 && terrain.GetNumYSamples() == 0);
        FUZZ_CHECK(terrain.GetSpace() == nullptr && terrain.GetNumTextureLayers() == 0);
        return 0;
    }
    const uint32_t nx = terrain.GetNumXSamples(), nz = terrain.GetNumYSamples();
    // Each side must be a power of two plus one, or a single sample: for nx = 5, 4 & 3 is 0 and
    // passes, while for nx = 4, 3 & 2 is 2 and fails.
    FUZZ_CHECK(nx > 0 && nz > 0 && ((nx - 1) & (nx - 2)) == 0 && ((nz - 1) & (nz - 2)) == 0);
    const float inf = std::numeric_limits<float>::infinity();
    // The same list serves x and z, so on a grid that is not square the values taken from nx need
    // not match the z edge.
    const float positions[] = {-5.0f, 0.0f, 0.5f, static_cast<float>(nx) - 1.0f, static_cast<float>(nx) + 7.0f,
                               inf, -inf, std::nanf(""), 1e30f};
    for (float x : positions)
        for (float z : positions) {
            terrain.GetHeightInterpolated(x, z);
            terrain.GetNormalInterpolated(x, z);
            // The bound is <= on purpose: the last pass asks for a layer one past the end, which
            // the query has to withstand. The results are dropped, since only the memory touched
            // matters.
            for (unsigned layer = 0; layer <= terrain.GetNumTextureLayers(); ++layer)
                terrain.GetLayerOpacityInterpolated(layer, x, z);
            std::vector<unsigned> layers;
            terrain.GetLayersInBox(layers, ABBox(Vec3(x, 0, z), Vec3(2, 2, 2)));
            // Strictly rising order also rules out duplicates: {0, 2} passes, {2, 2} does not.
            for (std::size_t i = 0; i < layers.size(); ++i)
                FUZZ_CHECK(layers[i] < terrain.GetNumTextureLayers() && (i == 0 || layers[i - 1] < layers[i]));
        }
    // nx - 1 is the last valid index and nx the first invalid one. 0xFFFFFFFF turns into -1 as an
    // int, so IsInvisible gets (-1, 1).
    for (unsigned u : {0u, 1u, nx - 1, nx, 0xFFFFFFFFu}) {
        terrain.GetHeight(u, u);
        terrain.GetFastNormal(u, u);
        terrain.IsInvisible(static_cast<int>(u), -static_cast<int>(u));
        for (unsigned layer = 0; layer <= terrain.GetNumTextureLayers(); ++layer)
            terrain.GetLayerOpacity(layer, u, u);
    }
    const float mid = 0.5f * static_cast<float>(nx);
    Intersection hit;
    terrain.GetIntersection(Ray(Vec3(mid, 1e4f, mid), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
    CollisionContact contacts[8];
    // The box is placed at the interpolated height of the column the ray went down, so that it is
    // tried near the surface.
    const OBBox box(Vec3(2, 2, 2), Coords::FromOrigin(Vec3(mid, terrain.GetHeightInterpolated(mid, mid), mid)));
    // The array has 8 slots, so a larger count would claim contacts it cannot hold.
    FUZZ_CHECK(terrain.FindCollisions(box, contacts, 8, PhysicsSurface::None) <= 8);
    std::vector<TerrainObject*> objects;
    terrain.GetAllObjects(objects);
    // The class check has to come first, because the static_cast verifies nothing itself.
    for (TerrainObject* object : objects)
        if (object->GetRTTIClassInfo().IsA(TerrainPlug::GetStaticClassInfo()))
            for (unsigned layer : static_cast<TerrainPlug*>(object)->GetLayers())
                FUZZ_CHECK(layer < terrain.GetNumTextureLayers());
    return 0;
}
