// Layers of water painted block by block over the ground: depth colours,
// the brush, which block holds a point, and mirroring.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Support/NullDevice.h"
#include "Support/WaterFixture.h"

namespace GAME {
namespace {

// Checks painted water from a single depth colour up to whole layers. Blocks are nine cells wide
// but hold ten samples a side, so a block's last row and column repeat the next block's first, and
// many expected numbers here follow from that. The layer tests paint with UpdateArea or set masks
// by hand, then read back block counts, masks and vertices. A vertex colour joins both results:
// the mask sits in its top byte and the depth in the low sixteen bits.
TEST(WaterDepthColor, WholeUnitsInGreenAndTheFractionInBlueClamped)
{
    struct Case
    {
        float height;
        uint16_t color;
    };
    // With no ground given, the height itself is the depth. 2.5 gives 2 in the high byte and 0.5 *
    // 255 = 127.5, cut to 127 (0x7F), in the low one. 300 stops at 255 with no fraction, and 0.9
    // of a 1/255 step is cut to 0, not rounded up.
    const Case cases[] = {{2.5f, 0x027F}, {0.5f, 0x007F}, {-3.0f, 0x0000}, {300.0f, 0xFF00}, {0.9f / 255.0f, 0x0000},
                          {1.01f / 255.0f, 0x0001}};
    for (const Case& c : cases)
        EXPECT_EQ(WaterDepthColor(Vec3(3, c.height, 3), nullptr, nullptr), c.color) << c.height;
}

class WaterLayerTest : public WaterFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WaterFixture::SetUp());
        WaterTypeManager::Get()->CreateWaterType("Pond");
    }

    // Ground at 5 but for a dip at 0 over samples x, z <= 8.
    std::unique_ptr<TerrainRT> Dip() { return Ground(17, [](float x, float z) { return x <= 8 && z <= 8 ? 0.0f : 5.0f; }); }
    static int WetSamples(const WaterBlock* block)
    {
        int wet = 0;
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i)
                wet += block != nullptr && block->GetMask(i, j) != 0 ? 1 : 0;
        return wet;
    }
};

TEST_F(WaterLayerTest, TheBrushWetsOnlyWhereGroundLiesUnderTheSurfaceAndDriesWhatItCovers)
{
    auto ground = Dip();
    auto water = MakeWater(16, 16, ground.get());
    WaterLayer* layer = water->AddWaterLayer("Pond", 2.0f);
    // Block (1, 0) begins at sample 9, where the ground at 5 is above the surface at 2, so it gets
    // no block although the brush reaches it.
    layer->UpdateArea(Vec3(8, 0, 8), 30.0f, true);
    // Only block (0, 0) reaches into the dip.
    EXPECT_EQ(layer->GetNumBlocks(), 1u);
    ASSERT_NE(layer->GetBlock(0, 0), nullptr);
    // The mask is set even over the bank, where the surface lies under the ground; there the depth
    // in the colour is 0.
    EXPECT_EQ(WetSamples(layer->GetBlock(0, 0)), 100);
    const std::vector<WaterVertex> vertices = ReadVertices(layer->GetBlock(0, 0)->GetVertexBuffer(), 100);
    ASSERT_EQ(vertices.size(), 100u);
    EXPECT_EQ(vertices[0].color, 0xFF000200u);  // 2 deep over the dip
    EXPECT_EQ(vertices[99].color, 0xFF000000u); // over the bank
    // The surface plane spans the whole cells of the blocks present.
    EXPECT_EQ(layer->GetReflectionPlane().GetBounds().centre, Vec3(4.5f, 2.0f, 4.5f));
    EXPECT_EQ(layer->GetReflectionPlane().GetPlane().distance, -2.0f);

    // A dry brush over part of it keeps the block; over all of it, removes it.
    layer->UpdateArea(Vec3(0, 0, 0), 3.0f, false);
    EXPECT_EQ(layer->GetNumBlocks(), 1u);
    EXPECT_EQ(layer->GetBlock(0, 0)->GetMask(0, 0), 0);
    layer->UpdateArea(Vec3(4, 0, 4), 20.0f, false);
    EXPECT_EQ(layer->GetNumBlocks(), 0u);
    // Removing a block must also take it out of the water's space, or the space would still list a
    // block that is gone.
    EXPECT_EQ(water->GetSpace()->GetRoot().head, nullptr);
}

TEST_F(WaterLayerTest, ABlockLivesWhileAWetSampleIsAtLeastOneStepDeep)
{
    struct Case
    {
        float height;
        uint32_t blocks;
    };
    // Ground is 0 everywhere: level water is painted and dropped at once.
    const Case cases[] = {{0.0f, 0}, {0.5f / 255.0f, 0}, {1.5f / 255.0f, 1}, {-1.0f, 0}};
    for (const Case& c : cases)
    {
        auto water = MakeWater(18, 18);
        WaterLayer* layer = water->AddWaterLayer("Pond", c.height);
        layer->UpdateArea(Vec3(4, 0, 4), 2.0f, true);
        EXPECT_EQ(layer->GetNumBlocks(), c.blocks) << c.height;
    }
}

TEST_F(WaterLayerTest, APointOnABlocksFarBorderBelongsToTheNextAndOnTheWatersToNone)
{
    auto water = MakeWater(18, 18);
    WaterLayer* layer = water->AddWaterLayer("Pond", 1.0f);
    layer->UpdateArea(Vec3(4.5f, 0, 4.5f), 20.0f, true);
    ASSERT_EQ(layer->GetNumBlocks(), 4u);
    layer->RemoveBlock(1, 0);
    struct Case
    {
        float x, z;
        bool in;
    };
    // With block (1, 0) removed, (9, 1) falls in the hole, while (9, 9) lands in block (1, 1).
    // -0.01 must not be truncated to column 0.
    const Case cases[] = {{8.99f, 1, true}, {9.0f, 1, false}, {9.0f, 9.0f, true}, {17.99f, 17.99f, true},
                          {18.0f, 10, false}, {-0.01f, 1, false}, {4, 18.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(layer->IsPointInLayer(Vec3(c.x, 1, c.z)), c.in) << c.x << " " << c.z;
}

TEST_F(WaterLayerTest, MirroringGoesThroughTheSampleMap)
{
    auto water = MakeWater(16, 16);
    WaterLayer* layer = water->AddWaterLayer("Pond", 1.0f);
    WaterBlock* left = layer->AddBlock(0, 0);
    WaterBlock* right = layer->AddBlock(1, 0);
    left->CreateVertexBuffer(nullptr, nullptr);
    right->CreateVertexBuffer(nullptr, nullptr);
    left->SetMask(1, 2, 255);  // sample (1, 2)
    left->SetMask(9, 0, 255);  // sample (9, 0), shared with the right block's (0, 0)
    right->SetMask(0, 0, 0);
    right->SetMask(8, 1, 255); // sample (17, 1): beyond the 16-wide map
    // The value 9 shows that masks are carried over as they are, not just as wet or dry.
    right->SetMask(3, 4, 9);   // sample (12, 4)
    layer->MirrorX(0.0f);
    // (1, 2) -> (14, 2); (12, 4) -> (3, 4); the shared border took the later
    // block's 0; the sample beyond the map is lost.
    ASSERT_NE(layer->GetBlock(1, 0), nullptr);
    ASSERT_NE(layer->GetBlock(0, 0), nullptr);
    EXPECT_EQ(layer->GetBlock(1, 0)->GetMask(5, 2), 255);
    EXPECT_EQ(layer->GetBlock(0, 0)->GetMask(3, 4), 9);
    // Neither remaining sample lies on a shared border, so adding up the two blocks counts neither
    // twice.
    EXPECT_EQ(WetSamples(layer->GetBlock(0, 0)) + WetSamples(layer->GetBlock(1, 0)), 2);

    // Applied on top of the first mirroring: z becomes 15 - z, so 2 goes to 13, row 13 - 9 = 4 of
    // the second block row, and 4 goes to 11, row 2.
    layer->MirrorZ(0.0f);
    EXPECT_EQ(layer->GetBlock(1, 1)->GetMask(5, 4), 255); // (14, 13)
    EXPECT_EQ(layer->GetBlock(0, 1)->GetMask(3, 2), 9);   // (3, 11)
}

TEST_F(WaterLayerTest, SwappingTheAxesTransposesTheMapAndTheGrid)
{
    auto water = MakeWater(18, 9);
    WaterLayer* layer = water->AddWaterLayer("Pond", 1.0f);
    ASSERT_EQ(layer->GetNumBlocksX(), 2u);
    ASSERT_EQ(layer->GetNumBlocksZ(), 1u);
    WaterBlock* block = layer->AddBlock(1, 0);
    block->CreateVertexBuffer(nullptr, nullptr);
    block->SetMask(3, 2, 255); // sample (12, 2)
    // Sample (12, 2) becomes (2, 12): column 2 of block column 0, row 12 - 9 = 3 of block row 1.
    // The grid's counts have to swap with the samples, or block (0, 1) would lie outside the grid.
    layer->MirrorXZ();
    EXPECT_EQ(layer->GetNumBlocksX(), 1u);
    EXPECT_EQ(layer->GetNumBlocksZ(), 2u);
    EXPECT_EQ(layer->GetSize(), Vec2(9, 18));
    ASSERT_EQ(layer->GetNumBlocks(), 1u);
    ASSERT_NE(layer->GetBlock(0, 1), nullptr);
    EXPECT_EQ(layer->GetBlock(0, 1)->GetMask(2, 3), 255); // (2, 12)
}

TEST_F(WaterLayerTest, ABlocksVerticesAreClippedToTheWaterAndDrawnAsOneStrip)
{
    auto water = MakeWater(16, 16);
    WaterLayer* layer = water->AddWaterLayer("Pond", 1.0f);
    layer->UpdateArea(Vec3(12, 0, 4), 2.0f, true);
    WaterBlock* block = layer->GetBlock(1, 0);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetVertexBuffer()->GetSize(), 3200);
    const std::vector<WaterVertex> vertices = ReadVertices(block->GetVertexBuffer(), 100);
    EXPECT_EQ(vertices[9].position, Vec3(16, 1, 0));  // sample 18 held at the water's edge
    // Vertices run row by row, ten to a row: index 43 is column 3 of row 4, which is sample (9 +
    // 3, 4).
    EXPECT_EQ(vertices[3 + 40].position, Vec3(12, 1, 4));
    EXPECT_EQ(vertices[3 + 40].color, 0xFF000100u);
    EXPECT_EQ(vertices[3 + 40].texture, Vec2(12, 4));
    // Sample (9, 0) is 5 away from the brush centre, out of its reach of 2, so its mask stays 0.
    EXPECT_EQ(vertices[0].color >> 24, 0u);

    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    control->ClearCalls();
    block->Render(*water->GetDevice(), 0);
    const std::vector<NullDeviceCall> draws = control->GetCalls("DrawIndexedPrimitives");
    ASSERT_EQ(draws.size(), 1u);
    // Nine rows of twenty indices make 180, and a strip gives two fewer triangles than indices,
    // hence 178. The 81 cells need 162 of them; the other 16 are left for joining the rows.
    EXPECT_EQ(draws[0].values, (std::vector<double>{1, 0, 100, 178, 0, 0}));
}

} // namespace
} // namespace GAME
