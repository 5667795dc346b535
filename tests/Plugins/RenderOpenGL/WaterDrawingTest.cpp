// Water drawn on the OpenGL device, seen from straight above, one pixel a
// unit: a layer over deep and shallow ground, and a ripple ring.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/Water/Water.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterType.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/TerrainDoubles.h"
#include "Support/TestSceneRenderer.h"
#include "Support/XvfbDisplay.h"
#include "Writers/SshWriter.h"
#include "Writers/TerrainWriter.h"

namespace GAME {
namespace {

// Both the window and the water measure this many units. The matrix in Start maps x and z by v / 8
// - 1, so 0 to 16 becomes -1 to 1 and one unit is one pixel.
constexpr int kSize = 16;

// Registers 0 to 3: objectToScreenMatrix by rows. The colour carries the
// mask in alpha and the depth in green (units) and blue (fraction).
const char* const kWaterVertex = R"(#version 330 core
in vec3 Position;
in vec2 TexCoord0;
in vec4 Color;
uniform vec4 VertexRegisters[256];
out vec4 tint;
out vec2 uv;
void main()
{
    vec4 p = vec4(Position, 1.0);
    gl_Position = vec4(dot(VertexRegisters[0], p), dot(VertexRegisters[1], p), dot(VertexRegisters[2], p),
                       dot(VertexRegisters[3], p));
    tint = Color;
    uv = TexCoord0;
}
)";

// Pixel register 0 the water colour, 1 the depth parameters.
const char* const kWaterPixel = R"(#version 330 core
in vec4 tint;
in vec2 uv;
uniform vec4 PixelRegisters[224];
out vec4 color;
void main()
{
    float depth = tint.g * 255.0 + tint.b;
    vec4 d = PixelRegisters[1];
    float t = clamp((depth - d.x) / max(d.y - d.x, 1.0), 0.0, 1.0);
    color = vec4(PixelRegisters[0].rgb, mix(d.z, d.w, t) * tint.a);
}
)";

// A bright ring at 0.8 of the quad's half size, faded by the ripple's alpha.
const char* const kRipplePixel = R"(#version 330 core
in vec4 tint;
in vec2 uv;
out vec4 color;
void main()
{
    float d = length(uv * 2.0 - 1.0);
    float ring = 1.0 - clamp(abs(d - 0.8) * 3.0, 0.0, 1.0);
    color = vec4(vec3(ring * tint.a), 1.0);
}
)";

// Builds the file for both the water and the ripples: they share the vertex program and the
// layout, and differ in the pixel program and the two blend factors.
std::vector<uint8_t> ShaderFile(const std::string& generation, const char* pixel, int source, int destination)
{
    SshWriter writer;
    writer.BeginSection(generation);
    writer.AddParameters({{"objectToScreenMatrix", SshFloat4x4, 1, 0, 0},
                          {"waterColor", SshFloat3, 1, 0, 0},
                          {"depthParams", SshFloat4, 1, 0, 0}});
    // Vertex registers 0 to 3 take the matrix, parameter 0; pixel register 0 takes the colour,
    // parameter 1, and register 1 the depth parameters, parameter 2. The ripple program declares
    // no pixel registers, so for it the last two bindings carry nothing it reads.
    writer.AddConstants({{SshVertexProgram, 0, {}, "", {{0, 4, 0, 0}}, kWaterVertex},
                         {SshPixelProgram, 0, {}, "", {{0, 1, 0, 1}, {1, 1, 0, 2}}, pixel},
                         {SshInt, static_cast<uint32_t>(source), {}, "", {}, ""},
                         {SshInt, static_cast<uint32_t>(destination), {}, "", {}, ""}});
    // The last numbers are indexes into the constants: vertex program, pixel program, source blend
    // and destination blend, in that order.
    const std::vector<SshState> states = {{1, 0, 1, 0}, {2, 0, 1, 1}, {3, 0, 1, 2}, {4, 0, 1, 3}};
    // The same states under three names, so the lookup in Draw finds a style whichever of these
    // names GetShaderStyle returns.
    writer.AddStyles({{"emissiveStyle", 0, 1, states},
                      {"waterBlockStyle", 0, 1, states},
                      {"waterBlockReflectStyle", 0, 1, states}});
    return writer.GetBytes();
}

// Start builds the scene and a test adds a layer or a ripple to it. Draw then renders one pass of
// that part, and At picks pixels by world position.
class WaterDrawingTest : public OpenGLEngineFixture
{
protected:
    void SetUp() override { SetUpWindow("Water test", kSize, kSize); }
    void TearDown() override
    {
        // The water goes first, as it uses the "Pond" type made by the manager that is destroyed
        // next. Both go before the base class takes down its own set-up.
        water.reset();
        WaterTypeManager::Destroy();
        OpenGLEngineFixture::TearDown();
    }

    // The water over ground 4 deep at x < 8 and half a unit deep beyond.
    bool Start()
    {
        if (!StartOpenGL())
            return false;
        const std::string generation = engine->GetGraphicsEngine()->GetGenerationName();
        // The shader files are written before the Water is created, so they are in place when it
        // looks for them. Source alpha blending lets the opacity from the pixel program show as a
        // mix of blue and black.
        WriteData(Water::kWaterShader, ShaderFile(generation, kWaterPixel, RenderBlendSourceAlpha,
                                                  RenderBlendInverseSourceAlpha));
        // One plus one adds the ripple to the frame, so the black parts of its quad change
        // nothing.
        WriteData(WaterRippleSet::kShaderName, ShaderFile(generation, kRipplePixel, RenderBlendOne, RenderBlendOne));
        std::vector<float> heights;
        // 17 by 17 heights, one more each way than the cells, with x running fastest. The ground
        // climbs from -4 to -0.5 between x = 7 and x = 8, so the test samples well away from
        // there.
        for (int z = 0; z <= kSize; ++z)
            for (int x = 0; x <= kSize; ++x)
                heights.push_back(x < 8 ? -4.0f : -0.5f);
        const std::vector<uint8_t> bytes =
            TerrainWriter::RunTimeTerrain(TerrainWriter::Heights(kSize + 1, kSize + 1, heights));
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ground = std::make_unique<TerrainRT>(nullptr);
        if (!ground->Load(reader, 13))
            return false;
        WaterType* pond = WaterTypeManager::Get()->CreateWaterType("Pond");
        pond->WaterColor() = Color(0.0f, 0.0f, 1.0f, 1.0f);
        // Opacity runs from 0 at the least depth to 1 at the greatest, which makes the blue of a
        // pixel a direct measure of depth.
        pond->MinDepthOpacity() = 0.0f;
        pond->MaxDepthOpacity() = 1.0f;
        water = std::make_unique<Water>(nullptr);
        water->Initialize(kSize, kSize, ground.get(), nullptr);
        // Above: x to the right, z up the screen.
        renderer.SetWorldToScreenMatrix(Mat4(1.0f / 8, 0, 0, -1, 0, 0, 1.0f / 8, -1, 0, 0, 0, 0.5f, 0, 0, 0, 1));
        // Tests assert this result before drawing, because Draw uses the shader pointer without
        // checking it.
        return water->GetWaterShader() != nullptr && water->GetRippleSet().GetShader2(0, Name()) != nullptr;
    }

    // One pass of the renderable on a black frame, read back.
    std::vector<Pixel> Draw(GraphicsRenderable& renderable, int index)
    {
        GraphicsEngine* graphics = engine->GetGraphicsEngine();
        RenderDevice* device = graphics->GetRenderDevice();
        const Name style = Name::Create("emissiveStyle");
        RenderablePass pass;
        pass.renderable = &renderable;
        pass.passIndex = index;
        pass.shader = renderable.GetShader2(index, style);
        // The style name comes from the renderable itself, which may answer the requested style
        // with another name; the index is looked up from that answer.
        pass.styleIndex = pass.shader->FindStyleByName(renderable.GetShaderStyle(index, style, RenderGenerationId(0), nullptr));
        std::vector<Pixel> pixels(kSize * kSize);
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(device->BeginFrame());
        device->SetClearColor(Color(0, 0, 0, 1));
        device->Clear(RenderClearColor | RenderClearDepth, 1.0f);
        // The shader is not begun here: RenderPass receives it and the style index through the
        // pass.
        renderable.RenderPass(pass, style, *graphics->GetCanvas(), renderer);
        EXPECT_TRUE(device->ReadFrameBuffer(pixels.data(), kSize, kSize));
        device->EndFrame();
        return pixels;
    }

    // With 16 rows, z = 0 is row 15 and z = 15 is row 0.
    static const Pixel& At(const std::vector<Pixel>& pixels, int x, int z)
    {
        // Rows come from the top of the screen: z grows upwards.
        return pixels[static_cast<size_t>(kSize - 1 - z) * kSize + x];
    }

    // Declared before the water, which holds a pointer to it, so that it would also be destroyed
    // after it.
    std::unique_ptr<TerrainRT> ground;
    std::unique_ptr<Water> water;
    TestSceneRenderer renderer;
};

TEST_F(WaterDrawingTest, DeepWaterIsNearerTheWaterColourThanShallow)
{
    ASSERT_TRUE(Start());
    WaterLayer* layer = water->AddWaterLayer("Pond", 0.0f);
    layer->UpdateArea(Vec3(8, 0, 8), 30.0f, true);
    ASSERT_EQ(layer->GetNumBlocks(), 4u);
    // The box reaches one unit past the water on each side in x and z, and in y holds both the
    // surface at 0 and the ground at -4.
    ASSERT_TRUE(water->GetRenderInterface().Update(IntVec3(), TerrainBoxFrustum(Vec3(-1, -5, -1), Vec3(17, 5, 17))));
    const std::vector<Pixel> pixels = Draw(water->GetRenderInterface(), 0);
    const Pixel& deep = At(pixels, 3, 8);
    const Pixel& shallow = At(pixels, 12, 8);
    // Opacity 0.8 over 4 units, 0.1 over half a unit, of blue over black.
    EXPECT_GT(deep.blue, 180);
    // An opacity of 0.1 gives about 26 of 255. The lower bound shows that the shallow water was
    // drawn, the upper one that it stayed far from the deep water's 204.
    EXPECT_LT(shallow.blue, 60);
    EXPECT_GT(shallow.blue, 5);
    EXPECT_LT(deep.red + deep.green, 10);
}

TEST_F(WaterDrawingTest, ARippleRingBrightensItsPixels)
{
    ASSERT_TRUE(Start());
    // A fixed seed makes whatever the ripple draws from this generator the same in each run.
    SeedRand15(11);
    WaterRippleSet& ripples = water->GetRippleSet();
    ASSERT_TRUE(ripples.AddRipple(Vec3(8, 0, 8), 4.0f, 8.0f));
    water->Update(1);
    const std::vector<Pixel> pixels = Draw(ripples, 0);
    // With a half size of 4 units, the centre of this pixel lies about 3.54 from the ripple's
    // centre, or 0.88 of the half size. The ring there is 1 - 0.08 * 3, about 0.75 before fading.
    // Column 4 is its mirror image.
    EXPECT_GT(At(pixels, 11, 8).red, 40);
    EXPECT_GT(At(pixels, 4, 8).red, 40);
    // Close to the centre the distance is about 0.18 of the half size, too far from 0.8 for the
    // ring, so the pixel adds black.
    EXPECT_LT(At(pixels, 8, 8).red, 10);
    // The corner lies outside the quad and keeps the clear colour.
    EXPECT_LT(At(pixels, 0, 15).red, 10);
}

} // namespace
} // namespace GAME
