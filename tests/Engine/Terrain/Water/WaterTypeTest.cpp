// Water types: their record, the shared manager and the values they give
// the shader.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Terrain/Water/WaterType.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Support/WaterFixture.h"

namespace GAME {
namespace {

class WaterTypeTest : public ::testing::Test
{
protected:
    // The manager is shared, so it is destroyed after each test; otherwise types and reference
    // counts would carry over to the next one.
    void TearDown() override { WaterTypeManager::Destroy(); }
    WaterTypeManager& Manager() { return *WaterTypeManager::Get(); }
};

TEST_F(WaterTypeTest, RecordKeepsEveryValueButTheColoursAlpha)
{
    WaterType type("Lagoon");
    type.MinDepthOpacity() = 0.1f;
    type.MaxDepthOpacity() = 0.9f;
    type.MinDepth() = 0.5f;
    type.MaxDepth() = 7.0f;
    type.ScrollSpeed() = -2.0f;
    type.Smoothness() = 3.0f;
    type.Specularity() = 50.0f;
    type.Reflectivity() = 0.25f;
    type.Direction() = 45.0f;
    type.TextureScale() = Vec2(8.0f, 4.0f);
    // The alpha of 0.3 is not kept: nine single values, two for the texture scale and three for
    // the colour make up the 14 floats of the record. Load therefore gives an alpha of 1.
    type.WaterColor() = Color(0.2f, 0.4f, 0.6f, 0.3f);
    type.SkyMapFilename() = "Sky.tex";
    type.NoiseTextureName() = "Noise.dbr";
    BinaryWriter writer(256u);
    type.Save(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    // Version word, 14 floats, three strings.
    EXPECT_EQ(bytes.size(), 4u + 14 * 4 + (4 + 6) + (4 + 7) + (4 + 9));

    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    WaterType read;
    EXPECT_TRUE(read.Load(reader));
    // Load must stop exactly where Save did, or whatever follows a record in the same stream would
    // be read from the wrong place.
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(read.TypeName(), "Lagoon");
    EXPECT_EQ(read.ScrollSpeed(), -2.0f);
    EXPECT_EQ(read.Direction(), 45.0f);
    EXPECT_EQ(read.TextureScale(), Vec2(8.0f, 4.0f));
    EXPECT_EQ(read.MaxDepth(), 7.0f);
    EXPECT_EQ(read.NoiseTextureName(), "Noise.dbr");
    EXPECT_EQ(read.WaterColor().blue, 0.6f);
    EXPECT_EQ(read.WaterColor().alpha, 1.0f);

    // Defaults come back without touching the name.
    read.SetDefaultValues();
    EXPECT_EQ(read.TypeName(), "Lagoon");
    EXPECT_EQ(read.MaxDepthOpacity(), 0.8f);
    EXPECT_EQ(read.TextureScale(), Vec2(16.0f, 16.0f));
    EXPECT_EQ(read.SkyMapFilename(), "Effects/EnvironmentMaps/SkyBright.tex");
    EXPECT_EQ(read.NoiseTextureName(), "Records/WaterType/NoiseTextures/defaultWaves.dbr");
}

TEST_F(WaterTypeTest, NamesMatchWithoutCaseAndReferencesAreCounted)
{
    WaterType* sea = Manager().CreateWaterType("Sea");
    EXPECT_EQ(Manager().CreateWaterType("SEA"), sea);
    EXPECT_EQ(Manager().GetWaterType("sea"), sea);
    EXPECT_TRUE(Manager().IsWaterType("sEa"));
    EXPECT_EQ(Manager().GetWaterType("Lake"), nullptr);
    // Both CreateWaterType calls and the successful GetWaterType took a reference each;
    // IsWaterType and the failed lookup took none.
    EXPECT_EQ(Manager().GetReferenceCount(sea), 3);

    // A definition of a held name changes nothing and takes no reference.
    WaterType other("SEA");
    other.ScrollSpeed() = 9.0f;
    EXPECT_EQ(Manager().AddWaterType(other), nullptr);
    EXPECT_EQ(sea->ScrollSpeed(), 1.0f);
    EXPECT_EQ(Manager().GetReferenceCount(sea), 3);

    // ReleaseWaterType is true only for the call that drops the last reference: 3 to 2 and 2 to 1
    // give false, 1 to 0 gives true and removes the type.
    EXPECT_FALSE(Manager().ReleaseWaterType(sea));
    EXPECT_FALSE(Manager().ReleaseWaterType(sea));
    EXPECT_TRUE(Manager().ReleaseWaterType(sea));
    EXPECT_FALSE(Manager().IsWaterType("Sea"));
    EXPECT_FALSE(Manager().ReleaseWaterType(sea));
    EXPECT_FALSE(Manager().ReleaseWaterType(nullptr));
}

TEST_F(WaterTypeTest, AFreedEntryIsReusedSoNamesComeInEntryOrder)
{
    WaterType* a = Manager().CreateWaterType("A");
    Manager().CreateWaterType("B");
    Manager().CreateWaterType("C");
    // A holds a single reference, so this frees the first entry, and D goes there instead of after
    // C.
    Manager().ReleaseWaterType(a);
    WaterType added("D");
    ASSERT_NE(Manager().AddWaterType(added), nullptr);
    // The old content shows that GetWaterTypeNames replaces what the vector holds instead of
    // adding to it.
    std::vector<std::string> names{"stale"};
    Manager().GetWaterTypeNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"D", "B", "C"}));

    // Refused because C is held and names match without case; the next call is refused because X
    // is not held.
    EXPECT_FALSE(Manager().RenameWaterType("B", "c"));
    EXPECT_FALSE(Manager().RenameWaterType("X", "Y"));
    EXPECT_TRUE(Manager().RenameWaterType("b", "E"));
    EXPECT_TRUE(Manager().IsWaterType("E"));
    EXPECT_FALSE(Manager().IsWaterType("B"));
}

TEST_F(WaterTypeTest, ScrollOffsetIsTheSignedFractionOnceAFrame)
{
    struct Case
    {
        int gameMs;
        float speed;
        float scale;
        float offset;
    };
    // The offset is seconds times speed over scale with the whole repeats cut off towards zero, so
    // it keeps its sign: 40 s / 16 is 2.5 and leaves 0.5, while 8 s * 2 / 4 is exactly 4 and
    // leaves 0.
    const Case cases[] = {
        {2500, 1.0f, 16.0f, 0.15625f},  // 2.5 s × 1 / 16
        {40000, 1.0f, 16.0f, 0.5f},     // 2.5 repeats
        {-2500, 1.0f, 16.0f, -0.15625f},
        {2500, -1.0f, 16.0f, -0.15625f},
        {8000, 2.0f, 4.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        WaterType type;
        type.ScrollSpeed() = c.speed;
        type.TextureScale().x = c.scale;
        type.UpdateScroll(1, c.gameMs);
        EXPECT_FLOAT_EQ(type.GetScrollOffset(), c.offset) << c.gameMs << " " << c.speed;
        // The same frame again changes nothing.
        type.UpdateScroll(1, c.gameMs + 1000);
        // The frame number decides, not the time: counting the extra second would turn the first
        // case into 3.5 / 16 = 0.21875.
        EXPECT_FLOAT_EQ(type.GetScrollOffset(), c.offset);
    }
}

TEST_F(WaterTypeTest, OpacityRampsBetweenTheDepthsOverARangeOfAtLeastOne)
{
    struct Case
    {
        float minDepth, maxDepth, depth, opacity;
    };
    // The share of the way, (depth - minDepth) / range held to 0..1, blends 0.2 into 0.8. For
    // depths 2 to 2.5 the range is raised to 1, so depth 2.5 is half way and gives 0.5 instead of
    // 0.8. The minimum also keeps equal depths from dividing by zero.
    const Case cases[] = {
        {0, 5, -1, 0.2f},     // shallower than the start
        {0, 5, 2.5f, 0.5f},   // half way
        {0, 5, 9, 0.8f},      // deeper than the end
        {2, 2.5f, 2.5f, 0.5f}, // range 0.5 taken as 1
        {2, 1, 3, 0.8f},      // reversed depths: range 1
    };
    for (const Case& c : cases)
    {
        WaterType type;
        type.MinDepth() = c.minDepth;
        type.MaxDepth() = c.maxDepth;
        type.MinDepthOpacity() = 0.2f;
        type.MaxDepthOpacity() = 0.8f;
        EXPECT_FLOAT_EQ(type.CalculateOpacity(c.depth), c.opacity) << c.minDepth << " " << c.maxDepth << " " << c.depth;
    }
    WaterType flowing;
    flowing.ScrollSpeed() = 2.0f;
    flowing.Direction() = 90.0f;
    // Direction is in degrees: 90 gives 2 * (cos, sin) = (0, 2). The cosine does not come out as
    // exactly zero in floats, hence the tolerance.
    EXPECT_NEAR(flowing.CalculateVelocity().x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(flowing.CalculateVelocity().y, 2.0f);
}

class WaterTypeShaderTest : public WaterFixture
{
};

TEST_F(WaterTypeShaderTest, ShaderGetsTheTypesValuesAndTheBumpTextureOnlyWithNoise)
{
    auto water = MakeWater(18, 18);
    GraphicsShader2* shader = water->GetWaterShader();
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->Begin(0));

    WaterType type("River");
    type.Direction() = 90.0f;
    type.TextureScale() = Vec2(4.0f, 8.0f);
    type.Smoothness() = 2.0f;
    type.WaterColor() = Color(0.1f, 0.2f, 0.3f, 1.0f);
    type.UpdateScroll(1, 1000); // offset 0.25
    type.SetShaderParams(shader, IntVec3(10, 0, -12));
    const std::vector<float> direction = Floats(shader, "textureDirection");
    ASSERT_GE(direction.size(), 2u);
    EXPECT_NEAR(direction[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(direction[1], 1.0f);
    const std::vector<float> scale = Floats(shader, "textureScale");
    ASSERT_GE(scale.size(), 2u);
    EXPECT_EQ(scale[0], 0.25f);
    EXPECT_EQ(scale[1], 0.125f);
    const std::vector<float> offset = Floats(shader, "textureOffset");
    ASSERT_GE(offset.size(), 2u);
    EXPECT_FLOAT_EQ(offset[0], 0.5f + 0.25f);   // frac(10 / 4) + scroll
    // The scroll is added to the first component only: -12 / 8 is -1.5, and its fraction arrives
    // as it is.
    EXPECT_FLOAT_EQ(offset[1], -0.5f);          // frac(-12 / 8) keeps the sign
    EXPECT_FLOAT_EQ(Floats(shader, "surfaceParams").at(0), 2.0f);
    EXPECT_FLOAT_EQ(Floats(shader, "waterColor").at(2), 0.3f);
    // This test sets no depths, so the 5 comes from the type's defaults.
    EXPECT_FLOAT_EQ(Floats(shader, "depthParams").at(1), 5.0f);
    // No noise texture held (its record does not exist): no bump texture.
    EXPECT_EQ(type.GetNoiseTexture(), nullptr);
    EXPECT_EQ(shader->GetSetValue(Name::Create("bumpTexture")), nullptr);
    EXPECT_NE(shader->GetSetValue(Name::Create("skyTexture")), nullptr);
    shader->End();
}

} // namespace
} // namespace GAME
