#include "Engine/Terrain/TerrainRT.h"

#include "Engine/Core/BinaryReader.h"

namespace GAME {

namespace {

bool IsPowerOfTwoOrZero(uint32_t value)
{
    return (value & (value - 1)) == 0;
}

} // namespace

bool TerrainRT::Load(BinaryReader& reader, int /*levelVersion*/)
{
    SetSamples(0, 0, {});
    reader.ReadUInt32(); // version
    const uint32_t layerCount = reader.ReadUInt32();
    const uint32_t x = reader.ReadUInt32();
    const uint32_t y = reader.ReadUInt32();
    reader.Skip(16);
    if (reader.Failed() || !IsPowerOfTwoOrZero(x - 1) || !IsPowerOfTwoOrZero(y - 1) || x == 0 || y == 0)
        return false;
    const uint64_t samples = static_cast<uint64_t>(x) * y;
    if (!reader.CanRead(samples * 4))
        return false;
    std::vector<float> values(static_cast<std::size_t>(samples));
    for (float& value : values)
        value = reader.ReadFloat();
    const uint64_t bitBytes = static_cast<uint64_t>(layerCount / 8 + 1) * samples;
    if (!reader.CanRead(bitBytes))
        return false;
    reader.Skip(static_cast<uint32_t>(bitBytes));
    const uint64_t opacityBytes = static_cast<uint64_t>(x - 1) * (y - 1);
    for (uint32_t layer = 0; layer < layerCount && !reader.Failed(); ++layer)
    {
        std::string type;
        // A layer name that cannot be taken leaves the rest misread.
        if (!reader.ReadString(type))
            return false;
        if (layer > 0)
        {
            if (!reader.CanRead(opacityBytes))
                return false;
            reader.Skip(static_cast<uint32_t>(opacityBytes));
        }
    }
    const uint32_t plugCount = reader.ReadUInt32();
    for (uint32_t plug = 0; plug < plugCount && !reader.Failed(); ++plug)
    {
        const uint32_t triangles = reader.ReadUInt32();
        if (!reader.CanReadElements(triangles, 72))
            return false;
        reader.Skip(triangles * 72);
        const uint32_t plugLayers = reader.ReadUInt32();
        if (!reader.CanReadElements(plugLayers, 4))
            return false;
        reader.Skip(plugLayers * 4);
    }
    if (reader.Failed())
        return false;
    SetSamples(x, y, std::move(values));
    return true;
}

} // namespace GAME
