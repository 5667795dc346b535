// Placed decals, a billboard and a trail drawn on the OpenGL device through the
// canvas's dynamic buffers; the pixels are read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Render/Effects/Billboard.h"
#include "Engine/Render/Effects/DecalSet.h"
#include "Engine/Render/Effects/DecalType.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Render/Effects/TrailEffect.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EntityTestPeer.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/TestSceneRenderer.h"
#include "Support/WorldRegions.h"
#include "Writers/ArzWriter.h"
#include "Writers/DdsWriter.h"
#include "Writers/SshWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

// Clip space is 2 wide, so a pixel is 1/8 of a unit. The shapes below have edges at multiples of
// 0.25, which fall exactly between pixels.
constexpr int kSize = 16;

// Positions are clip coordinates through the identity screen matrix.
const char* const kTintVertexProgram = R"(#version 330 core
in vec3 Position;
in vec2 TexCoord0;
in vec4 Color;
uniform vec4 VertexRegisters[256];
out vec2 uv;
out vec4 tint;
void main()
{
    mat4 rows = mat4(VertexRegisters[0], VertexRegisters[1], VertexRegisters[2], VertexRegisters[3]);
    gl_Position = vec4(Position, 1.0) * rows;
    uv = TexCoord0;
    tint = Color;
}
)";

// A billboard's corners spread across the screen from its projected centre,
// whatever way the view turns: half the width each way.
const char* const kFacingVertexProgram = R"(#version 330 core
in vec3 Position;
in vec2 TexCoord0;
in vec4 TexCoord2;
in vec4 Color;
uniform vec4 VertexRegisters[256];
out vec2 uv;
out vec4 tint;
void main()
{
    mat4 rows = mat4(VertexRegisters[0], VertexRegisters[1], VertexRegisters[2], VertexRegisters[3]);
    vec4 centre = vec4(Position, 1.0) * rows;
    vec2 spread = (TexCoord0 - vec2(0.5)) * TexCoord2.y;
    gl_Position = vec4(centre.xy + spread * centre.w, centre.zw);
    uv = TexCoord0;
    tint = Color;
}
)";

// The textures used here are of one solid colour, so the result doesn't depend on the texture
// coordinates; coverage, tint and alpha are what the tests measure.
const char* const kTintPixelProgram = R"(#version 330 core
in vec2 uv;
in vec4 tint;
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    color = texture(Texture0, uv) * tint;
}
)";

// Texture times vertex colour, blended over the frame by its alpha, without
// depth.
std::vector<uint8_t> BlendShaderFile(const std::string& generation, const char* vertexProgram)
{
    // Decals and the trail use this file with the plain vertex program and the billboard with the
    // facing one; blending and depth states are the same for both.
    SshWriter writer;
    writer.BeginSection(generation);
    // The matrix is parameter 0 and the texture parameter 1, the indexes used by the vertex
    // binding and the texture state. The matrix arrives by rows, which is why the vertex programs
    // multiply with the vector on the left.
    writer.AddParameters({{"objectToScreenMatrix", SshFloat4x4, 1, 0, 0}, {"baseTexture", SshDeviceTexture, 1, 0, 0}});
    // The order matters, as the states refer to these by index: 0 and 1 are the programs, 2 and 3
    // the blend factors, 4 the zero that turns depth writing off, 5 the depth test that lets
    // everything pass.
    writer.AddConstants({
        {SshVertexProgram, 0, {}, "", {{0, 4, 0, 0}}, vertexProgram},
        {SshPixelProgram, 0, {}, "", {}, kTintPixelProgram},
        {SshInt, RenderBlendSourceAlpha, {}, "", {}, ""},
        {SshInt, RenderBlendInverseSourceAlpha, {}, "", {}, ""},
        {SshInt, 0, {}, "", {}, ""},
        {SshInt, RenderTestAlways, {}, "", {}, ""},
    });
    // The third number tells a constant (1) from a parameter (0). The texture is the one state
    // taken from a parameter, so it can change from object to object while the rest is fixed in
    // the file.
    writer.AddStyles({{"emissiveStyle",
                       1,
                       1,
                       {{GraphicsShader2::StateVertexProgram, 0, 1, 0},
                        {GraphicsShader2::StatePixelProgram, 0, 1, 1},
                        {GraphicsShader2::StateTexture, 0, 0, 1},
                        {GraphicsShader2::StateSourceBlend, 0, 1, 2},
                        {GraphicsShader2::StateDestBlend, 0, 1, 3},
                        {GraphicsShader2::StateDepthTest, 0, 1, 5},
                        {GraphicsShader2::StateDepthWrite, 0, 1, 4}}}});
    return writer.GetBytes();
}

// SetUp writes the shaders, textures and records to disk or memory and makes a world with one
// region. Each test creates its object from a record, places it in clip coordinates and passes it
// to Draw, then compares the whole frame with the expected shape.
class WorldEffectsDrawingTest : public OpenGLEngineFixture
{
protected:
    void SetUp() override
    {
        SetUpWindow("World effects test", kSize, kSize);
        // A skip inside SetUpWindow returns from that function alone, so SetUp has to stop by
        // itself.
        if (IsSkipped())
            return;
        ASSERT_TRUE(StartOpenGL());
        graphics = engine->GetGraphicsEngine();
        // The files are written before the records that name them are used to create objects.
        WriteData("Shaders/Decal.ssh", BlendShaderFile(graphics->GetGenerationName(), kTintVertexProgram));
        WriteData("Shaders/Facing.ssh", BlendShaderFile(graphics->GetGenerationName(), kFacingVertexProgram));
        WriteData("Textures/Red.tex", WriteTex(0, {WriteSolidDds(4, 4, 255, 0, 0, 255, false)}));
        WriteData("Textures/Green.tex", WriteTex(0, {WriteSolidDds(4, 4, 0, 255, 0, 255, false)}));
        ArzWriter writer;
        // 1 wide and 2 high is half the width and the full height of clip space, so two such
        // decals side by side fill the frame.
        writer.AddRecord("records\\red.dbr", ArzRecord(writer)
                                                 .Strings("Class", {"DecalType"})
                                                 .Reals("width", {1.0f})
                                                 .Reals("height", {2.0f})
                                                 .Strings("texture", {"Textures/Red.tex"})
                                                 .Strings("shader", {"Shaders/Decal.ssh"}));
        // Half a clip unit is 4 pixels. The facing program spreads both axes by the same value, so
        // the one size gives a square.
        writer.AddRecord("records\\sign.dbr", ArzRecord(writer)
                                                  .Strings("Class", {"Billboard"})
                                                  .Strings("textureFileName", {"Textures/Green.tex"})
                                                  .Strings("shaderFileName", {"Shaders/Facing.ssh"})
                                                  .Reals("size.x", {0.5f}));
        // Full red, green, blue and alpha make the tint white and opaque, so the ribbon shows the
        // green of its texture unchanged.
        writer.AddRecord("records\\trail.dbr", ArzRecord(writer)
                                                   .Strings("Class", {"TrailEffect"})
                                                   .Strings("Texture", {"Textures/Green.tex"})
                                                   .Strings("Shader", {"Shaders/Decal.ssh"})
                                                   .Ints("Red256", {255})
                                                   .Ints("Green256", {255})
                                                   .Ints("Blue256", {255})
                                                   .Ints("Alpha256", {255}));
        records = writer.Build();
        ASSERT_TRUE(archive.Load(records.data(), static_cast<uint32_t>(records.size()), false));
        // The depot is given the address of a member of this fixture, so TearDown has to take it
        // back before the archive is destroyed.
        ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(&archive);
        region = AddLoadedRegion(world, "levels/effects.lvl", IntVec3(), ABBox(Vec3(), Vec3(100, 100, 100)));
        World::SetCurrent(&world);
    }

    void TearDown() override
    {
        // graphics is set once OpenGL has started. After a skip or a failed start it is still
        // null, and the world and depot were not set up, so there is nothing here to undo.
        if (engine != nullptr && graphics != nullptr) {
            World::SetCurrent(nullptr);
            // The objects go while the world and its region still exist, since the trail is an
            // entity of that world and the others were placed in or made for the region. The
            // engine is left to the base class, after all of them.
            DestroyAllObjects();
            world.Unload();
            ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(nullptr);
        }
        OpenGLEngineFixture::TearDown();
    }

    // Draws pass 0 of the renderable over a grey frame and reads it back.
    std::vector<Pixel> Draw(GraphicsRenderable& renderable, const TestSceneRenderer& renderer)
    {
        RenderDevice* device = graphics->GetRenderDevice();
        const Name style = Name::Create("emissiveStyle");
        GraphicsShader2* shader = renderable.GetShader2(0, style);
        const GraphicsTexture* texture = renderable.GetTexture(0, style);
        EXPECT_TRUE(shader != nullptr && texture != nullptr);
        std::vector<Pixel> pixels(kSize * kSize);
        // The expectation above doesn't end the function, so this return keeps a missing shader or
        // texture from being used below. The caller gets pixels that were not read from a frame.
        if (shader == nullptr || texture == nullptr)
            return pixels;
        // As the loader thread would have by now.
        shader->EnsureAvailable();
        texture->EnsureAvailable();
        RenderablePass pass;
        pass.renderable = &renderable;
        pass.region = region;
        pass.shader = shader;
        // The file has a single style, named like the one asked for, so the name can be looked up
        // directly.
        pass.styleIndex = shader->FindStyleByName(style);
        EXPECT_TRUE(device->BeginFrame());
        // Grey lets the blend be seen in all three channels: a half transparent red raises red and
        // lowers green and blue, and untouched pixels stay near 128.
        device->SetClearColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
        device->Clear(RenderClearColor | RenderClearDepth, 1.0f);
        // Here the caller begins and ends the shader around RenderPass, which draws with the style
        // already chosen.
        EXPECT_TRUE(shader->Begin(static_cast<unsigned>(pass.styleIndex)));
        renderable.RenderPass(pass, style, *graphics->GetCanvas(), renderer);
        shader->End();
        EXPECT_TRUE(device->ReadFrameBuffer(pixels.data(), kSize, kSize));
        device->EndFrame();
        return pixels;
    }

    static bool Near(const Pixel& p, int red, int green, int blue)
    {
        // Six steps of 255 allow for rounding in the blend and the frame format, while the colours
        // compared here (0, 64, 128, 191, 255) lie much further apart.
        return std::abs(p.red - red) <= 6 && std::abs(p.green - green) <= 6 && std::abs(p.blue - blue) <= 6;
    }

    GraphicsEngine* graphics = nullptr;
    // Kept as a member and declared before the archive, so the bytes are there for as long as the
    // archive is.
    std::vector<uint8_t> records;
    DatabaseArchive archive;
    World world;
    Region* region = nullptr;
};

TEST_F(WorldEffectsDrawingTest, ANewDecalCoversTheGroundAndAnOldOneBlends)
{
    // The record was stored with a backslash in its name and is asked for with a forward slash, so
    // the lookup has to treat the two as equal.
    DecalType* red = ObjectManager::Get()->CreateObjectFromFile<DecalType>("records/red.dbr");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(red->GetTexture(), nullptr);
    // Local to the test, so the set is gone before TearDown unloads the region it points to.
    DecalSet set(region);
    // Facing the screen: x across, z up; 1 × 2 covers a half of clip space.
    const auto facing = [](float x, float y) {
        // The decal's z axis becomes the screen's y, so its height of 2 runs from bottom to top.
        // Its y axis points along -z, which keeps the three axes right-handed, and the origin sits
        // at depth 0.5.
        return Coords(Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(x, y, 0.5f));
    };
    // A full ring: decal k ends k-th oldest, so decal 127 has alpha 127 and
    // the last is opaque; the rest lie off screen.
    for (int k = 0; k < DecalSet::kMaxDecals; ++k) {
        // The old decal is centred at x = 0.5 and covers 0 to 1, the newest at -0.5 and covers -1
        // to 0. Those at (5, 5) span 4.5 to 5.5 across and 4 to 6 up, far outside the -1 to 1 that
        // is visible.
        const Coords at = k == 127 ? facing(0.5f, 0) : k == DecalSet::kMaxDecals - 1 ? facing(-0.5f, 0)
                                                                                       : facing(5, 5);
        ASSERT_TRUE(set.AddDecal(red, at, 0));
    }
    set.Update();
    TestSceneRenderer renderer;
    // The identity matrix makes world positions clip coordinates.
    renderer.SetWorldToScreenMatrix(Mat4(Coords()));
    const std::vector<Pixel> pixels = Draw(set, renderer);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Pixel& p = pixels[static_cast<size_t>(y * kSize + x)];
            // On the left alpha 255 replaces the grey completely. On the right alpha is 127 / 255,
            // about 0.5: red becomes 127 + 64 = 191, and green and blue keep about half of 128,
            // which is 64.
            if (x < kSize / 2)
                EXPECT_TRUE(Near(p, 255, 0, 0)) << "new, at " << x << "," << y << ": " << int(p.red) << " "
                                                << int(p.green);
            else
                EXPECT_TRUE(Near(p, 191, 64, 64)) << "old, at " << x << "," << y << ": " << int(p.red) << " "
                                                  << int(p.green);
        }
}

TEST_F(WorldEffectsDrawingTest, ABillboardFacesTheViewFromEitherSide)
{
    auto* sign = ObjectManager::Get()->CreateObjectFromFile<Billboard>("records/sign.dbr");
    ASSERT_NE(sign, nullptr);
    // The sign is placed without being added to the world; its coordinates are all that drawing
    // needs.
    EntityTestPeer::SetCoords(*sign, WorldCoords(region, Coords::FromOrigin(Vec3(0, 0, 0))));
    sign->SetOffsetFromOrigin(Vec3(0, 0.5f, 0)); // the quad's centre: (0, 0.5, 0)
    // The second angle, 2 radians or about 115 degrees, is past a right angle. A quad fixed in the
    // world would be seen narrowed and from behind, and would not cover the same pixels.
    for (const float yaw : {0.0f, 2.0f}) {
        SCOPED_TRACE(yaw);
        // Turned about y around the sign, which stays at the screen's centre
        // (its y goes up by 0.5 in clip space).
        Coords view = Coords::FromAxisAngle(Vec3(0, 1, 0), yaw);
        // A turn about y leaves the quad's centre (0, 0.5, 0) where it is. Adding this origin
        // brings it to (0, 0, 0.5), the middle of the screen, at both angles.
        view.origin = Vec3(0, -0.5f, 0.5f);
        TestSceneRenderer renderer;
        renderer.SetWorldToScreenMatrix(Mat4(view));
        const std::vector<Pixel> pixels = Draw(*sign, renderer);
        int covered = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const Pixel& p = pixels[static_cast<size_t>(y * kSize + x)];
                const bool green = Near(p, 0, 255, 0);
                covered += green ? 1 : 0;
                // Columns and rows 6 to 9, a square of 4 by 4 pixels around the middle.
                const bool inside = x >= kSize * 3 / 8 && x < kSize * 5 / 8 && y >= kSize * 3 / 8 &&
                                    y < kSize * 5 / 8;
                // Compared both ways, so a missing pixel inside fails as well as a green one
                // outside.
                EXPECT_EQ(green, inside) << x << "," << y;
            }
        EXPECT_EQ(covered, kSize * kSize / 16) << "a quarter of the screen's width each way";
    }
}

TEST_F(WorldEffectsDrawingTest, ATrailRibbonCoversTheBandItsAnchorsSweep)
{
    auto* trail = ObjectManager::Get()->CreateObjectFromFile<TrailEffect>("records/trail.dbr");
    ASSERT_NE(trail, nullptr);
    // The entity stands at (5, 5, 5), off the screen, so a ribbon drawn around its position and
    // not along the anchors would leave the frame grey.
    ASSERT_TRUE(world.AddEntity(trail, WorldCoords(region, Coords::FromOrigin(Vec3(5, 5, 5))), true));
    trail->Start();
    // Anchors swept from left to right across the middle half of the screen,
    // one above the other.
    for (int i = 0; i <= 4; ++i) {
        // Gives -0.5, -0.25, 0, 0.25 and 0.5, which are the pixel edges 4, 6, 8, 10 and 12.
        const float x = -0.5f + 0.25f * static_cast<float>(i);
        trail->SetAnchorPoints(WorldVec3(region, Vec3(x, 0.5f, 0.5f)), WorldVec3(region, Vec3(x, -0.5f, 0.5f)));
        // An elapsed time of 0 lets the trail take up the new anchors without any time passing
        // between the samples. The assertion after the loop checks that all five were kept.
        trail->Update(0);
    }
    ASSERT_EQ(trail->GetSamples().size(), 5u);
    TestSceneRenderer renderer;
    renderer.SetWorldToScreenMatrix(Mat4(Coords()));
    const std::vector<Pixel> pixels = Draw(*trail, renderer);
    int covered = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Pixel& p = pixels[static_cast<size_t>(y * kSize + x)];
            // Columns and rows 4 to 11: the sweep from -0.5 to 0.5 across, and the anchors at 0.5
            // and -0.5 up and down.
            const bool inside = x >= kSize / 4 && x < kSize * 3 / 4 && y >= kSize / 4 && y < kSize * 3 / 4;
            covered += inside ? 1 : 0;
            // Outside the band the clear grey must be untouched, so a ribbon that is too wide
            // fails as surely as one with gaps.
            EXPECT_TRUE(inside ? Near(p, 0, 255, 0) : Near(p, 128, 128, 128))
                << x << "," << y << ": " << int(p.red) << " " << int(p.green) << " " << int(p.blue);
        }
    EXPECT_EQ(covered, kSize * kSize / 4);
}

} // namespace
} // namespace GAME
