// A scene view drawn by the OpenGL device under a virtual X server and read
// back: a lit cube of our own seen through a circular mask with the demo
// data's masked shader.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Main/Widgets/InGame/Scene/UISceneView.h"
#include "Support/GameRecordWriter.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/WorldBuilder.h"
#include "Support/WorldRegions.h"
#include "Writers/DdsWriter.h"
#include "Writers/MshWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

// Builds a cube mesh, a white texture and a round alpha mask in memory, writes them as data files
// and starts the engine over them and the demo resources. SetUp then puts the cube into a loaded
// region, Draw renders a UISceneView over a cleared screen and copies the frame into `pixels`, and
// the test reads single pixels through At. Screen, view background and light each have a primary
// colour of their own, so the strongest channel of a pixel tells which layer it came from. A Draw
// has to come before the first At.
constexpr int kSceneWindow = 128;
// The view: 64 x 64 pixels at (32, 32), so its circle has radius 32 about
// (64, 64); given in design units of the 1024 x 768 screen.
const Rect kSceneViewRect(256.0f, 192.0f, 512.0f, 384.0f);
const Color kScreenGreen(0.0f, 1.0f, 0.0f, 1.0f);

// A cube of side 2 about the origin: position, normal and texture
// coordinates, each face counter-clockwise seen from outside.
std::vector<uint8_t> WriteViewCube()
{
    MshMesh mesh;
    mesh.name = "ViewCube";
    // The stride of 32 bytes is the eight 4-byte floats that the inner loop below writes for each
    // vertex: three of position, three of normal, two of texture coordinates. A change to that
    // list has to change the stride too, since `base` is derived from it.
    mesh.elements = {0, 1, 4};
    mesh.stride = 32;
    struct Face
    {
        Vec3 normal, u, v;
    };
    // In each row u × v gives the normal, for example (0, 0, -1) × (0, 1, 0) = (1, 0, 0). Swapping
    // u and v in a row would reverse that face's winding.
    const Face faces[6] = {
        {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)}, {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)}, {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},  {Vec3(0, 0, -1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},
    };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Face& face : faces) {
        // Vertices written so far. Faces share no vertices because their normals differ, so base
        // runs 0, 4, 8 up to 20, for 24 vertices in all.
        const auto base = static_cast<uint16_t>(mesh.vertexData.size() / mesh.stride);
        for (const auto& corner : corners) {
            // For the first face and corner (-1, -1) this is (1, 0, 0) + (0, 0, 1) + (0, -1, 0) =
            // (1, -1, 1).
            const Vec3 p = face.normal + face.u * corner[0] + face.v * corner[1];
            // The second texture coordinate is flipped: the corner at v = -1 gets 1 and the one at
            // v = 1 gets 0.
            for (float value : {p.x, p.y, p.z, face.normal.x, face.normal.y, face.normal.z, (corner[0] + 1) * 0.5f,
                                (1 - corner[1]) * 0.5f}) {
                uint8_t bytes[4];
                std::memcpy(bytes, &value, 4);
                mesh.vertexData.insert(mesh.vertexData.end(), bytes, bytes + 4);
            }
        }
        // Two triangles that share the diagonal from corner 0 to corner 2, both keeping the order
        // of the corners.
        for (uint16_t index : {0, 1, 2, 0, 2, 3})
            mesh.indices.push_back(static_cast<uint16_t>(base + index));
    }
    MshFaceSet set;
    set.faceCount = static_cast<uint32_t>(mesh.indices.size() / 3);
    set.boxHalfExtents = Vec3(1, 1, 1);
    mesh.faceSets = {set};
    mesh.sections = {"Body"};
    // The texture path has to stay the one under which SetUp writes the cube's texture.
    mesh.materials = {MshMaterial{"Shaders/Mesh.ssh", {MshParameter{"baseTexture", 7, 0, "Meshes/ViewCube.tex", {}}}}};
    mesh.hasBounds = true;
    mesh.boundsMin = Vec3(-1, -1, -1);
    mesh.boundsMax = Vec3(1, 1, 1);
    return WriteMsh(mesh, 11);
}

// Opaque inside the circle that touches the edges, clear outside it.
std::vector<uint8_t> WriteCircleMask(int size)
{
    std::vector<uint8_t> texels;
    const float centre = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the texel's middle, hence the half. With size 64 the centre is 32:
            // texel (31, 0) lies about 31.5 away and is opaque, texel (0, 0) lies about 44.5 away
            // and is clear.
            const float dx = x + 0.5f - centre;
            const float dy = y + 0.5f - centre;
            const uint8_t alpha = std::sqrt(dx * dx + dy * dy) <= centre ? 255 : 0;
            texels.insert(texels.end(), {255, 255, 255, alpha});
        }
    return WriteTex(0, {WriteDds(DdsFileFormat::Bgra8, size, size, {texels})});
}

class SceneViewOnOpenGLTest : public OwnDisplayOpenGLFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindow("Scene view", kSceneWindow, kSceneWindow));
        // A skip raised inside a helper ends just that helper, so SetUp has to return by itself.
        if (IsSkipped())
            return;
        const std::string demo = DEMO_DATA_DIR;
        ASSERT_TRUE(std::filesystem::is_directory(demo)) << demo << " is built by the target demo-data";
        // The paths written here are the ones that the mesh's material, the record below and the
        // test's parameters name.
        WriteData("Meshes/ViewCube.msh", WriteViewCube());
        WriteData("Meshes/ViewCube.tex", WriteTex(0, {WriteSolidDds(4, 4, 255, 255, 255, 255, false)}));
        WriteData("UI/CircleMask.tex", WriteCircleMask(64));
        ASSERT_TRUE(StartOpenGL({{demo + "/Resources", true}}));
        records.Record("Records/Test/ViewCube.dbr", {{"Class", std::string("Actor")},
                                                     {"mesh", std::string("Meshes/ViewCube.msh")}});
        ASSERT_TRUE(records.Mount());
        region = AddLoadedRegion(world, "levels/view.lvl", IntVec3(), ABBox(Vec3(), Vec3(8, 8, 8)));
        ASSERT_NE(region, nullptr);
        cube = ObjectManager::Get()->CreateObjectFromFile<Actor>("Records/Test/ViewCube.dbr", 0, true);
        ASSERT_NE(cube, nullptr);
        ASSERT_TRUE(region->AddEntity(cube, WorldCoords(region, Coords::FromOrigin(Vec3())), true));
        cube->Update(10);
    }

    void TearDown() override
    {
        // SetUp may have ended before there was an engine. Otherwise the objects go first, while
        // the engine still runs and the world, a member destroyed after TearDown, still exists.
        if (engine != nullptr)
            DestroyEveryObject(&world);
        OpenGLEngineFixture::TearDown();
    }

    // The screen cleared green, the view drawn on it, the pixels read back.
    void Draw(UISceneView& view)
    {
        GraphicsCanvas& canvas = *engine->GetGraphicsEngine()->GetCanvas();
        ASSERT_TRUE(canvas.BeginFrame());
        canvas.SetClearColor(kScreenGreen);
        canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
        view.RenderScene(canvas, Vec2());
        // Sized beforehand because ReadFrameBuffer writes straight into the vector's storage: 128
        // × 128 pixels.
        pixels.assign(static_cast<size_t>(kSceneWindow) * kSceneWindow, Pixel());
        // Read while the frame is still open, before EndFrame.
        ASSERT_TRUE(engine->GetGraphicsEngine()->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kSceneWindow,
                                                                                    kSceneWindow));
        canvas.EndFrame();
    }

    // Rows follow one another, so (64, 36) is element 36 * 128 + 64. There is no bounds check:
    // both coordinates have to be below 128.
    const Pixel& At(int x, int y) const { return pixels[static_cast<size_t>(y) * kSceneWindow + x]; }

    World world;
    Region* region = nullptr;
    Actor* cube = nullptr;
    GameRecordWriter records;
    std::vector<Pixel> pixels;
};

TEST_F(SceneViewOnOpenGLTest, ACircularMaskShowsTheLitCubeInsideAndTheScreenInTheCorners)
{
    UISceneViewParams params;
    params.rect = kSceneViewRect;
    params.maskTextureName = "UI/CircleMask.tex";
    // The camera 6 units in front of the cube, the light behind the camera.
    params.targetOffset = Vec3(0, 0, -6);
    // The cube's near face is 5 units from the camera, where half the view spans 5 * tan(20°),
    // about 1.82 units. The face therefore reaches about 32 / 1.82, or 17.6 pixels, from the
    // centre.
    params.fieldOfView = 40.0f;
    params.nearPlane = 0.5f;
    params.farPlane = 50.0f;
    params.lightDirection = Vec3(0, 0, -1);
    params.lightColor = Color(1, 0, 0, 1);
    // With both ambient colours black, the red light alone colours the white cube, which is why
    // green and blue have to stay low at the centre.
    params.skyAmbientColor = Color(0, 0, 0, 1);
    params.groundAmbientColor = Color(0, 0, 0, 1);
    params.backgroundColor = Color(0, 0, 1, 1);
    UISceneView view;
    view.SetParameters(params, 0x1fff);
    // Stops here if the mask did not load, rather than leaving the corner checks to fail without a
    // clear cause.
    ASSERT_NE(view.GetMaskTexture(), nullptr);
    view.SetRegion(region);
    Draw(view);

    const Pixel& centre = At(64, 64);
    EXPECT_GT(centre.red, 150) << "the lit face in the middle of the circle";
    EXPECT_LT(centre.green, 60);
    EXPECT_LT(centre.blue, 60);
    // 28 pixels above the centre: beyond the cube's 17.6 and still within the circle's 32.
    const Pixel& rim = At(64, 36);
    EXPECT_GT(rim.blue, 150) << "the view's background inside the circle, above the cube";
    // All four lie inside the view's square, which covers 32 to 95 on both axes, but about 29.5 *
    // √2 = 41.7 pixels from its centre, so the mask alone keeps the green there.
    for (const auto& [x, y] : {std::pair{34, 34}, std::pair{93, 34}, std::pair{34, 93}, std::pair{93, 93}}) {
        SCOPED_TRACE(testing::Message() << "corner " << x << ", " << y);
        EXPECT_GT(At(x, y).green, 200) << "the screen, masked out of the view";
        EXPECT_LT(At(x, y).red, 60);
        EXPECT_LT(At(x, y).blue, 60);
    }
    EXPECT_GT(At(10, 64).green, 200) << "outside the view";
}

} // namespace
} // namespace GAME
