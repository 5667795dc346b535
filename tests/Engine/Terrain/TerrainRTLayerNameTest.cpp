#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Terrain/TerrainRT.h"

namespace GAME {
namespace {

// A 2 × 2 run-time ground of one layer whose name has the given length word
// (and no bytes when the length cannot be taken), without plugs.
std::vector<uint8_t> GroundWithLayerName(uint32_t nameLength)
{
    BinaryWriter writer(256u);
    writer.WriteUInt32(1);
    writer.WriteUInt32(1); // layers
    writer.WriteUInt32(2);
    writer.WriteUInt32(2);
    for (int i = 0; i < 4; ++i)
        writer.WriteUInt32(0);
    for (int i = 0; i < 4; ++i)
        writer.WriteFloat(static_cast<float>(i));
    for (int i = 0; i < 4; ++i)
        writer.WriteUInt8(3);
    writer.WriteUInt32(nameLength);
    for (uint32_t i = 0; i < nameLength && nameLength <= 16; ++i)
        writer.WriteUInt8('g');
    writer.WriteUInt32(0); // plugs
    return writer.GetBytes();
}

TEST(TerrainRTLayerNameTest, ALayerNameThatCannotBeTakenFailsTheLoad)
{
    const struct
    {
        uint32_t nameLength;
        bool loads;
    } cases[] = {{5, true}, {2000000, false}, {1048577, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nameLength);
        const std::vector<uint8_t> bytes = GroundWithLayerName(c.nameLength);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        TerrainRT ground(nullptr);
        EXPECT_EQ(ground.Load(reader, 0), c.loads);
        EXPECT_EQ(ground.GetHeight(1, 1), c.loads ? 3.0f : 0.0f);
    }
}

} // namespace
} // namespace GAME
