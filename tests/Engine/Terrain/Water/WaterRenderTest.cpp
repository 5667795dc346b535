// How water reaches the scene on the headless device: the shared index
// buffers, the passes and styles, shader values per type, and the ripples.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterPath.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/Terrain/Water/WaterWaveSet.h"
#include "Engine/World/World.h"
#include "Support/NullDevice.h"
#include "Support/TerrainDoubles.h"
#include "Support/TestSceneRenderer.h"
#include "Support/WaterFixture.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

constexpr RenderGenerationId kGeneration = RenderGenerationId(0);

// Vec2 holds x and z here, so the tangent runs along +x with length handle and the normal along
// +z. Points that share a z therefore give a straight piece of river or surf.
ControlPoint Along(float x, float z, float handle, float width)
{
    ControlPoint point;
    point.position = Vec2(x, z);
    point.tangent = Vec2(handle, 0);
    point.normal = Vec2(0, 1);
    point.width = width;
    return point;
}

class WaterRenderTest : public WaterFixture
{
protected:
    void SetUp() override
    {
        // The macro is needed because a fatal failure inside the base SetUp returns only from that
        // function; without it this one would go on with a half-built engine.
        ASSERT_NO_FATAL_FAILURE(WaterFixture::SetUp());
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        WaterTypeManager::Get()->CreateWaterType("Pond");
        WaterTypeManager::Get()->CreateWaterType("Sea");
        region = build.Loaded("bay", IntVec3(32, 0, -64));
        water = std::make_unique<Water>(region);
        water->Initialize(36, 36, nullptr, nullptr);
        renderer.Admit(region);
    }
    void TearDown() override
    {
        // The water was built on a raw region pointer, so it goes before the world is unloaded,
        // and both go before the base fixture is torn down.
        water.reset();
        world.Unload();
        WaterFixture::TearDown();
    }

    // Two layers of two types (two blocks each, listed out of type order), a
    // river and a wave set.
    void Fill()
    {
        // Listed as Sea, Pond, Sea, the layers are out of type order. The brushes are centred at x
        // 4, 13, 22 and 31 with radius 2, so they cover 2-6, 11-15, 20-24 and 29-33 and fall in
        // four different blocks. The four draws expected of pass 0 rest on that.
        WaterLayer* sea = water->AddWaterLayer("Sea", 1.0f);
        WaterLayer* pond = water->AddWaterLayer("Pond", 2.0f);
        WaterLayer* more = water->AddWaterLayer("Sea", 1.5f);
        sea->UpdateArea(Vec3(4, 0, 4), 2.0f, true);
        pond->UpdateArea(Vec3(13, 0, 4), 2.0f, true);
        pond->UpdateArea(Vec3(22, 0, 4), 2.0f, true);
        more->UpdateArea(Vec3(31, 0, 4), 2.0f, true);
        WaterPath* river = water->AddWaterPath("Pond", 1.0f, Along(2, 20, 3, 2));
        river->AddControlPoint(Along(12, 20, 3, 2));
        WaterWaveSet* surf = water->AddWaveSet(0.5f, Along(2, 30, 4, 3));
        surf->AddControlPoint(Along(14, 30, 4, 3));
    }

    static Frustum Everything() { return TerrainBoxFrustum(Vec3(-10, -10, -10), Vec3(50, 10, 50)); }

    // Takes the two steps that turn a requested style into a drawable pass: the shader is fetched
    // for the pass index, then GetShaderStyle maps the requested name to the one to draw with,
    // such as emissiveStyle to waterBlockStyle for pass 0, and its index is looked up. Without a
    // shader the index is -1.
    RenderablePass PassOf(int index, const Name& style)
    {
        WaterRenderInterface& face = water->GetRenderInterface();
        RenderablePass pass;
        pass.renderable = &face;
        pass.region = region;
        pass.passIndex = index;
        pass.shader = face.GetShader2(index, style);
        const Name chosen = face.GetShaderStyle(index, style, kGeneration, nullptr);
        pass.styleIndex = pass.shader != nullptr ? pass.shader->FindStyleByName(chosen) : -1;
        return pass;
    }

    // Draw calls and shader-value sends of one pass.
    std::pair<size_t, size_t> Draw(int index, const char* style)
    {
        const Name name = Name::Create(style);
        control->ClearCalls();
        water->GetRenderInterface().RenderPass(PassOf(index, name), name, *engine->GetGraphicsEngine()->GetCanvas(),
                                               renderer);
        size_t sends = 0;
        // A call counts as a send when its first recorded value is 1; the empty test comes first
        // so that values[0] is not read from an empty list.
        for (const NullDeviceCall& call : control->GetCalls("SetDebugShaderInfo"))
            sends += !call.values.empty() && call.values[0] == 1.0 ? 1 : 0;
        return {control->GetCalls("DrawIndexedPrimitives").size(), sends};
    }

    NullDeviceControl* control = nullptr;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    std::unique_ptr<Water> water;
    TestSceneRenderer renderer;
};

TEST_F(WaterRenderTest, SharedIndexBuffersHoldTheStripsAndLists)
{
    const std::vector<uint16_t> blocks = ReadIndices(water->GetBlockIndexBuffer());
    // 64 strips of 10 columns with 2 indices each. A strip zigzags between rows r and r + 1 of a
    // grid ten vertices wide: row 0 starts 10, 0, 11, 1 and row 1 starts 20, 10, 21, 11.
    ASSERT_EQ(blocks.size(), 1280u);
    std::vector<uint16_t> expected;
    for (int r = 0; r < 64; ++r)
        for (int k = 0; k < 10; ++k)
        {
            expected.push_back(static_cast<uint16_t>(10 * r + 10 + k));
            expected.push_back(static_cast<uint16_t>(10 * r + k));
        }
    EXPECT_EQ(blocks, expected);

    const std::vector<uint16_t> waves = ReadIndices(water->GetWavesIndexBuffer());
    // 600 indices for 100 quads, then 306 for three strips and 102 for a last strip, stored in
    // that order in one buffer.
    ASSERT_EQ(waves.size(), 1008u);
    expected.clear();
    for (int q = 0; q < 100; ++q)
        for (int corner : {0, 1, 2, 0, 2, 3})
            expected.push_back(static_cast<uint16_t>(4 * q + corner));
    // Each strip runs between columns c and c + 1 of rows four vertices wide: for c = 1 it starts
    // 1, 2, 5, 6. The 51 steps of k give 102 indices.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k <= 50; ++k)
        {
            expected.push_back(static_cast<uint16_t>(c + 4 * k));
            expected.push_back(static_cast<uint16_t>(c + 1 + 4 * k));
        }
    for (int k = 0; k <= 50; ++k)
    {
        expected.push_back(static_cast<uint16_t>(2 * k));
        expected.push_back(static_cast<uint16_t>(2 * k + 1));
    }
    EXPECT_EQ(waves, expected);

    const std::vector<uint16_t> ripples = ReadIndices(water->GetRippleSet().GetIndexBuffer());
    ASSERT_EQ(ripples.size(), 768u);
    // The last of 128 quads starts at vertex 4 * 127 = 508. The vertex buffer below holds 128 * 4
    // vertices of 32 bytes, 16384 bytes in all.
    EXPECT_EQ(std::vector<uint16_t>(ripples.end() - 6, ripples.end()),
              (std::vector<uint16_t>{508, 509, 510, 508, 510, 511}));
    EXPECT_EQ(water->GetRippleSet().GetVertexBuffer()->GetSize(), 128 * 4 * 32);
}

TEST_F(WaterRenderTest, FivePassesWhenSomethingIsSeenAndNoneElse)
{
    engine->GetOptions()->SetBool(Options::detailObjects, true);
    water->AddToScene(renderer, Everything());
    EXPECT_EQ(renderer.GetNumRenderables(), 0) << "no element";
    EXPECT_EQ(water->GetRenderInterface().GetNumRenderPasses(Name::Create("emissiveStyle"), kGeneration), 0);

    Fill();
    water->AddToScene(renderer, TerrainBoxFrustum(Vec3(100, -10, 100), Vec3(120, 10, 120)));
    EXPECT_EQ(renderer.GetNumRenderables(), 0) << "none in view";
    water->AddToScene(renderer, Everything());
    EXPECT_EQ(renderer.GetNumRenderables(), 2) << "the water and its ripples";
    WaterRenderInterface& face = water->GetRenderInterface();
    EXPECT_EQ(face.GetNumRenderPasses(Name::Create("emissiveStyle"), kGeneration), 5);
    for (int pass = 0; pass < 5; ++pass)
        EXPECT_EQ(face.GetRenderPassSortOrder(pass, Name::Create("fogStyle"), kGeneration), 1001);
    // Sorted by type: the wave segment (no type) first, each type's run together.
    const std::vector<WaterElement*>& seen = face.GetVisibleElements();
    ASSERT_EQ(seen.size(), 4u + 1u + 1u);
    EXPECT_EQ(seen[0]->GetElementType(), WaterElement::ElementWaveSegment);
    // Starts at 2 to skip the wave segment. Addresses can vary from run to run, so only a
    // non-decreasing order is checked, and they are compared as integers because < on pointers to
    // unrelated objects has no specified result.
    for (size_t i = 2; i < seen.size(); ++i)
        EXPECT_LE(reinterpret_cast<uintptr_t>(seen[i - 1]->GetWaterType()),
                  reinterpret_cast<uintptr_t>(seen[i]->GetWaterType()));
    EXPECT_EQ(face.GetRenderPassBoundingBox().GetMin().x, 0.0f);

    engine->GetOptions()->SetBool(Options::detailObjects, false);
    TestSceneRenderer plain;
    plain.Admit(region);
    water->AddToScene(plain, Everything());
    EXPECT_EQ(plain.GetNumRenderables(), 1);
    TestSceneRenderer dry;
    dry.Admit(region);
    dry.EnableWater(false);
    water->AddToScene(dry, Everything());
    EXPECT_EQ(dry.GetNumRenderables(), 0);
}

TEST_F(WaterRenderTest, OnlyTheEmissiveAndFogStylesDrawAndFogSkipsTheWaves)
{
    Fill();
    water->Update(100);
    ASSERT_TRUE(water->GetRenderInterface().Update(IntVec3(), Everything()));
    // Blocks: four draws; values sent once per type (Sea, Pond, Sea again
    // would be three unsorted; sorted it is two).
    EXPECT_EQ(Draw(0, "emissiveStyle"), std::make_pair(size_t(4), size_t(2)));
    EXPECT_EQ(Draw(1, "emissiveStyle"), std::make_pair(size_t(1), size_t(1)));
    EXPECT_EQ(Draw(2, "emissiveStyle").first, 6u);
    EXPECT_EQ(Draw(3, "emissiveStyle").first, 2u);
    EXPECT_EQ(Draw(4, "emissiveStyle").first, 1u);
    EXPECT_EQ(Draw(0, "fogStyle").first, 4u);
    EXPECT_EQ(Draw(1, "fogStyle").first, 1u);
    for (int pass = 2; pass < 5; ++pass)
        EXPECT_EQ(Draw(pass, "fogStyle").first, 0u) << pass;
    EXPECT_EQ(Draw(0, "depthStyle").first, 0u);
    // waterBlockStyle is what pass 0 chooses for emissiveStyle; requested by that name itself, the
    // pass draws nothing.
    EXPECT_EQ(Draw(0, "waterBlockStyle").first, 0u);
}

TEST_F(WaterRenderTest, TheReflectStylesAreChosenOnlyWithReflectionsOn)
{
    WaterRenderInterface& face = water->GetRenderInterface();
    const Name emissive = Name::Create("emissiveStyle");
    struct Case
    {
        bool reflections;
        int pass;
        const char* style;
    };
    // Passes 0 and 1 are tried with reflections off and on, since their style depends on it; each
    // wave pass is tried with one setting.
    const Case cases[] = {{false, 0, "waterBlockStyle"}, {true, 0, "waterBlockReflectStyle"},
                          {false, 1, "waterPathStyle"},  {true, 1, "waterPathReflectStyle"},
                          {true, 2, "blendStyle"},       {false, 3, "bumpStyle"},
                          {true, 4, "blendStyle"}};
    for (const Case& c : cases)
    {
        engine->GetGraphicsEngine()->EnableReflections(c.reflections);
        EXPECT_EQ(face.GetShaderStyle(c.pass, emissive, kGeneration, nullptr), Name::Create(c.style)) << c.pass;
    }
    EXPECT_EQ(face.GetShaderStyle(0, Name::Create("fogStyle"), kGeneration, nullptr), Name::Create("fogStyle"));
    EXPECT_EQ(face.GetShader2(1, emissive), water->GetWaterShader());
    EXPECT_EQ(face.GetShader2(2, emissive), water->GetWavesShader());
}

TEST_F(WaterRenderTest, RipplesGrowAUnitASecondFadeOutAndAreAtMost128)
{
    WaterRippleSet& ripples = water->GetRippleSet();
    // Replays the generator to learn the four numbers AddRipple will use, in the order radius,
    // maximum, x, z. Seeding again with 5 before the call gives it the same sequence; changing the
    // order of draws in AddRipple would break the checks below.
    SeedRand15(5);
    std::vector<float> draws;
    for (int i = 0; i < 4; ++i)
        draws.push_back(static_cast<float>(Rand15()) / 32767.0f);
    SeedRand15(5);
    ASSERT_TRUE(ripples.AddRipple(Vec3(10, 1, 10), 0.5f, 4.0f));
    const WaterRippleSet::WaterRipple& first = ripples.GetRipple(0);
    // Each random value is spread by 0.2 either way: a radius of 0.5 becomes 0.3 to 0.7 and a
    // maximum of 4 becomes 3.8 to 4.2. The height is not random but lifted by 0.01.
    EXPECT_FLOAT_EQ(first.radius, 0.3f + draws[0] * 0.4f);
    EXPECT_FLOAT_EQ(first.maximumRadius, 3.8f + draws[1] * 0.4f);
    EXPECT_FLOAT_EQ(first.position.x, 10 - 0.2f + draws[2] * 0.4f);
    EXPECT_FLOAT_EQ(first.position.z, 10 - 0.2f + draws[3] * 0.4f);
    EXPECT_FLOAT_EQ(first.position.y, 1.01f);

    const float start = first.radius;
    water->Update(1000);
    EXPECT_FLOAT_EQ(first.radius, start + 1.0f);
    EXPECT_EQ(ripples.GetVisibleCount(), 1u);
    std::vector<WaterVertex> vertices = ReadVertices(ripples.GetVertexBuffer(), 4);
    // The factor 1.05 makes the ripple clear at about 95% of its maximum. With radius 1.5 and
    // maximum 4, f is 0.39375 and the alpha is 0.60625 * 255, cut to 154; it sits in the top byte
    // and the other three bytes are zero.
    const float f = (start + 1.0f) / first.maximumRadius * 1.05f;
    EXPECT_EQ(vertices[0].color, static_cast<uint32_t>((1.0f - f) * 255.0f) << 24);
    EXPECT_EQ(vertices[0].position, Vec3(first.position.x + first.radius, 1.01f, first.position.z + first.radius));
    EXPECT_EQ(vertices[2].texture, Vec2(0, 0));

    // Held at its maximum it is drawn clear, then dropped.
    water->Update(10000);
    EXPECT_EQ(first.radius, first.maximumRadius);
    EXPECT_EQ(ReadVertices(ripples.GetVertexBuffer(), 1)[0].color, 0u);
    water->Update(10);
    EXPECT_FALSE(first.active);
    EXPECT_EQ(ripples.GetVisibleCount(), 0u);

    // A maximum below the start is dropped without being drawn.
    ASSERT_TRUE(ripples.AddRipple(Vec3(10, 1, 10), 0.5f, -1.0f));
    water->Update(10);
    EXPECT_EQ(ripples.GetVisibleCount(), 0u);
    EXPECT_EQ(ripples.GetActiveCount(), 0);

    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(ripples.AddRipple(Vec3(5, 0, 5), 0.5f, 4.0f));
    // With no ripple active beforehand, 128 fill the set, and the next one is refused instead of
    // replacing an older one.
    EXPECT_FALSE(ripples.AddRipple(Vec3(5, 0, 5), 0.5f, 4.0f));
    water->Update(10);
    EXPECT_EQ(ripples.GetVisibleCount(), 128u);
    control->ClearCalls();
    const Name style = Name::Create("emissiveStyle");
    RenderablePass pass;
    pass.shader = ripples.GetShader2(0, style);
    ASSERT_NE(pass.shader, nullptr);
    pass.styleIndex = pass.shader->FindStyleByName(style);
    ripples.RenderPass(pass, style, *engine->GetGraphicsEngine()->GetCanvas(), renderer);
    const std::vector<NullDeviceCall> draws2 = control->GetCalls("DrawIndexedPrimitives");
    ASSERT_EQ(draws2.size(), 1u);
    // One draw covers the whole set: 128 quads give 512 vertices and 256 triangles.
    EXPECT_EQ(draws2[0].values, (std::vector<double>{0, 0, 512, 256, 0, 0}));
    EXPECT_EQ(ripples.GetRenderPassSortOrder(0, style, kGeneration), 1);
    EXPECT_EQ(ripples.GetRenderPassSortOrder(0, Name::Create("noSuchStyle"), kGeneration), 0);
}

TEST_F(WaterRenderTest, ADeviceResetRebuildsTheBuffersAndGeometry)
{
    Fill();
    // The reset lets go of the shared and per-element buffers but keeps the layers and paths
    // themselves, so the geometry can be rebuilt without painting it again.
    water->PreDeviceReset();
    EXPECT_EQ(water->GetBlockIndexBuffer(), nullptr);
    EXPECT_EQ(water->GetLayer(0)->GetBlock(0, 0)->GetVertexBuffer(), nullptr);
    EXPECT_EQ(water->GetPath(0)->GetSegment(0)->GetVertexBuffer(), nullptr);
    water->PostDeviceReset();
    EXPECT_EQ(ReadIndices(water->GetBlockIndexBuffer()).size(), 1280u);
    const std::vector<WaterVertex> block = ReadVertices(water->GetLayer(0)->GetBlock(0, 0)->GetVertexBuffer(), 100);
    // Vertex 44 is row 4, column 4 of the ten-wide block, the centre of the first Sea brush at (4,
    // 4), so its colour shows that the painted content came back and not just an empty buffer.
    EXPECT_EQ(block.at(44).color, 0xFF000100u);
    EXPECT_NE(water->GetWaveSet(0)->GetSegment(0)->GetVertexBuffer(), nullptr);
}

} // namespace
} // namespace GAME
