#include "Engine/Terrain/Terrain.h"

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/ImpassableData.h"

namespace GAME {

namespace {

bool IsPowerOfTwoOrZero(uint32_t value)
{
    return (value & (value - 1)) == 0;
}

} // namespace

bool Terrain::New(uint32_t x, uint32_t y)
{
    if (x < 2 || y < 2 || !IsPowerOfTwoOrZero(x - 1) || !IsPowerOfTwoOrZero(y - 1) || x > 4097 || y > 4097)
        return false;
    SetSamples(x, y, std::vector<float>(static_cast<std::size_t>(x) * y, 0.0f));
    return true;
}

bool Terrain::Load(BinaryReader& /*reader*/, int /*levelVersion*/)
{
    return false;
}

void Terrain::Save(BinaryWriter& /*writer*/) const {}

void Terrain::SaveRunTimeFormat(BinaryWriter& writer) const
{
    writer.WriteUInt32(1); // version
    writer.WriteUInt32(0); // layers
    writer.WriteUInt32(numX);
    writer.WriteUInt32(numY);
    for (int i = 0; i < 4; ++i)
        writer.WriteUInt32(0);
    {
        // One value a height and a byte a cell: written through a cursor.
        BinaryWriteCursor cursor(writer);
        for (float height : heights)
            cursor.WriteFloat(height);
        for (std::size_t i = 0; i < heights.size(); ++i)
            cursor.WriteUInt8(1); // visible, no layers
    }
    writer.WriteUInt32(0); // plugs
}

void Terrain::SetImpassableData(ImpassableData* data)
{
    if (data != nullptr && data->HasBeenLoadedOrPrimed())
        impassable = data->GetImpassableBuffer();
}

} // namespace GAME
