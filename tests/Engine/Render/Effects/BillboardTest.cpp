/*
 * Follows Billboard from its record to the bytes it writes for drawing. The fixture supplies
 * shader files and records held in memory, and Place creates a billboard from a record, positions
 * it in the region and refreshes its box. Tests then either draw it and read the raw vertices, 56
 * bytes apiece, or ask it directly for its box, shaders and ray hits.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "EffectDrawFixture.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Render/Effects/Billboard.h"

namespace GAME {
namespace {

class BillboardTest : public EffectDrawFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the shader contents below depend on the
        // graphics engine's generation name.
        ASSERT_NO_FATAL_FAILURE(EffectDrawFixture::SetUp());
        WriteData(Billboard::kDefaultShader, EffectShader(graphics->GetGenerationName()));
        WriteData("Shaders/Other.ssh", EffectShader(graphics->GetGenerationName()));
        ArzWriter writer;
        // Stamps the class on every record, so the lines below state just what sets each one
        // apart.
        auto add = [&](const char* path, ArzRecord record) {
            writer.AddRecord(path, record.Strings("Class", {"Billboard"}));
        };
        // The height is read under the key with the comma; this record uses it, while the next one
        // uses a dot and keeps the default height of 1.
        add("records\\tall.dbr", ArzRecord(writer).Reals("size.x", {2.0f}).Reals("size,y", {5.0f}));
        add("records\\pointed.dbr", ArzRecord(writer).Reals("size.y", {5.0f}));
        add("records\\wide.dbr", ArzRecord(writer).Reals("size.x", {3.0f}));
        add("records\\plain.dbr", ArzRecord(writer).Strings("textureFileName", {"Textures/sign.tex"}));
        add("records\\shaded.dbr", ArzRecord(writer).Strings("shaderFileName", {"Shaders/Other.ssh"}));
        ASSERT_NO_FATAL_FAILURE(UseRecords(writer));
    }

    // Returns null when the record gives no Billboard, so callers must check before use.
    Billboard* Place(const char* record, const Vec3& at)
    {
        auto* billboard = ObjectManager::Get()->CreateObjectFromFile<Billboard>(record);
        if (billboard != nullptr) {
            // The coordinates are set directly through the test peer, so the bounding box has to
            // be updated by hand afterwards.
            EntityTestPeer::SetCoords(*billboard, WorldCoords(region, Coords::FromOrigin(at)));
            billboard->UpdateBoundingBox();
        }
        return billboard;
    }
};

TEST_F(BillboardTest, TheWidthReachesTheVerticesAndTheLargerSizeTheBox)
{
    struct Case
    {
        const char* record;
        float width;
        float half;
    };
    const Case cases[] = {
        {"records/tall.dbr", 2.0f, 5.0f},
        {"records/pointed.dbr", 1.0f, 1.0f}, // the height's key has a comma
        {"records/wide.dbr", 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Billboard* billboard = Place(c.record, Vec3(4, 5, 6));
        ASSERT_NE(billboard, nullptr);
        // The larger size is used whole as the half extent on all three axes: sizes 2 and 5 give
        // 5, while 3 with the default height 1 gives 3.
        EXPECT_EQ(billboard->GetBoundingBox().halfExtents, Vec3(c.half, c.half, c.half));
        EXPECT_EQ(billboard->GetRegionBoundingBox(false).halfExtents, Vec3(c.half, c.half, c.half));
        ASSERT_NO_FATAL_FAILURE(Draw(*billboard));
        ASSERT_EQ(Draws().size(), 1u);
        // The width sits at byte 40 and is repeated in all four vertices.
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(FloatAt(vertices, 56u * v + 40), c.width) << "vertex " << v;
    }
}

TEST_F(BillboardTest, OneQuadOfFiftySixByteVertices)
{
    Billboard* billboard = Place("records/plain.dbr", Vec3(4, 5, 6));
    ASSERT_NE(billboard, nullptr);
    billboard->SetOffsetFromOrigin(Vec3(0, 1.5f, 0));
    ASSERT_NO_FATAL_FAILURE(Draw(*billboard));
    const std::vector<NullDeviceCall> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].values, (std::vector<double>{0, 0, 6, 2, 0, 0}));
    // Two triangles sharing the edge between corners 0 and 2.
    EXPECT_EQ(std::vector<uint32_t>(indices, indices + 6), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        const uint8_t* at = vertices + 56 * v;
        // All four vertices carry the same point, the position plus the offset: (4, 5 + 1.5, 6).
        // They differ just in the corner values that follow, so the quad has no extent until the
        // shader spreads it.
        EXPECT_EQ(Vec3(FloatAt(at, 0), FloatAt(at, 4), FloatAt(at, 8)), Vec3(4, 6.5f, 6));
        EXPECT_EQ(FloatAt(at, 12), corners[v][0]);
        EXPECT_EQ(FloatAt(at, 16), corners[v][1]);
        // These floats fill bytes 20 to 51. Entry 5 lands on byte 40, the default width of 1, and
        // the last 4 bytes of the vertex follow at 52.
        const float expected[8] = {0, 1, 0, 0, 0, 1, 0, 0};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(FloatAt(at, 20u + 4u * i), expected[i]) << i;
        EXPECT_EQ(WordAt(at, 52), 0xFFFFFFFFu);
    }
    // Byte 224, just past the fourth vertex, must still hold the filler value.
    EXPECT_EQ(vertices[4 * 56], 0xEE) << "four vertices only";
    const std::vector<NullDeviceCall> constants = control->GetCalls("SetVertexShaderConstants");
    ASSERT_EQ(constants.size(), 1u);
    EXPECT_EQ(constants[0].values[2 + 3], 7) << "the renderer's world-to-screen matrix";
    EXPECT_EQ(billboard->GetTextureFileName(), "Textures/sign.tex");
}

TEST_F(BillboardTest, TheDefaultShaderStaysWithoutOneInTheRecord)
{
    Billboard* plain = Place("records/plain.dbr", Vec3());
    Billboard* shaded = Place("records/shaded.dbr", Vec3());
    ASSERT_TRUE(plain != nullptr && shaded != nullptr);
    const Name style = Name::Create("Effect");
    ASSERT_NE(plain->GetShader2(0, style), nullptr);
    EXPECT_EQ(plain->GetShader2(0, style)->GetFileName(), Billboard::kDefaultShader);
    EXPECT_EQ(shaded->GetShader2(0, style)->GetFileName(), "Shaders/Other.ssh");
    EXPECT_EQ(plain->GetRenderPassSortOrder(0, style, RenderGenerationId{}), 1234);
    // An unknown style yields sort order 0 instead of failing.
    EXPECT_EQ(plain->GetRenderPassSortOrder(0, Name::Create("noSuchStyle"), RenderGenerationId{}), 0);
}

TEST_F(BillboardTest, RaysHitTheBoxOnlyWithASurface)
{
    // With its centre at z = 10 the box spans z from 5 to 15, so a ray from the origin along Z
    // enters at distance 5.
    Billboard* billboard = Place("records/tall.dbr", Vec3(0, 0, 10)); // box 5 each way
    ASSERT_NE(billboard, nullptr);
    const Ray ray(Vec3(0, 0, 0), Vec3(0, 0, 1));
    Intersection hit;
    billboard->GetIntersection(ray, hit, PhysicsSurface(0));
    EXPECT_FALSE(hit.IsHit()) << "surface 0, straight through the box";
    billboard->GetIntersection(ray, hit, PhysicsSurface::Grass);
    ASSERT_TRUE(hit.IsHit());
    EXPECT_FLOAT_EQ(hit.distance, 5.0f);
    EXPECT_EQ(hit.point, Vec3(0, 0, 5));
    // The surface passed in decides whether the box can be hit at all, but it is not reported back
    // in the hit.
    EXPECT_EQ(static_cast<uint32_t>(hit.surface), 0u);
    // The result object still holds the previous hit, so a miss has to reset it. This ray runs at
    // y = 20, well above the box's top at 5.
    billboard->GetIntersection(Ray(Vec3(0, 20, 0), Vec3(0, 0, 1)), hit, PhysicsSurface::Grass);
    EXPECT_FALSE(hit.IsHit());
}

TEST_F(BillboardTest, AnOffsetOutsideARegionIsOnlyStored)
{
    // Created by class name and never placed, so it belongs to no region.
    auto* loose = DynamicCast<Billboard>(ObjectManager::Get()->CreateObjectFromClassName("Billboard"));
    ASSERT_NE(loose, nullptr);
    const ABBox before = loose->GetBoundingBox();
    loose->SetOffsetFromOrigin(Vec3(0, 1.5f, 0));
    EXPECT_EQ(loose->GetOffsetFromOrigin(), Vec3(0, 1.5f, 0));
    EXPECT_EQ(loose->GetBoundingBox().centre, before.centre);

    Billboard* placed = Place("records/plain.dbr", Vec3(1, 2, 3));
    ASSERT_NE(placed, nullptr);
    // No UpdateBoundingBox call follows: inside a region the setter refreshes the box itself,
    // moving the centre from y = 2 to 3.5.
    placed->SetOffsetFromOrigin(Vec3(0, 1.5f, 0));
    EXPECT_EQ(placed->GetBoundingBox().centre, Vec3(1, 3.5f, 3));
}

} // namespace
} // namespace GAME
