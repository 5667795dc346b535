// A skinned mesh written by the test, drawn through its mesh instance on the
// OpenGL device; the pixels are read back before and after its bone moves.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Models/SkeletalPose.h"
#include "Support/TestSceneRenderer.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/XvfbDisplay.h"
#include "Writers/MshWriter.h"
#include "Writers/SshWriter.h"

namespace GAME {
namespace {

// Draws a one-bone quad through a mesh instance into an 8 × 8 frame and checks that moving the
// bone moves the quad. The shader and mesh files are built in memory, written to the data folder
// and then loaded by name: the mesh's material names the shader, and the shader's parameter table
// ties matrices and colour to the registers its programs read. Draw renders one pass and reduces
// the frame to a green or not green flag per pixel. The test calls it twice, in the bind pose and
// after a new skeletal pose, and expects the green half to change sides.
constexpr int kSize = 8;

// Each vertex goes through the bone its first blend index names (three
// registers a bone from register 12), then through objectToScreenMatrix
// (registers 4 to 7).
const char* const kSkinningVertexProgram = R"(#version 330 core
in vec3 Position;
in vec4 BlendIndices;
uniform vec4 VertexRegisters[256];
void main()
{
    int bone = 12 + 3 * int(BlendIndices.x);
    vec4 p = vec4(Position, 1.0);
    vec4 skinned = vec4(dot(VertexRegisters[bone], p), dot(VertexRegisters[bone + 1], p),
                        dot(VertexRegisters[bone + 2], p), 1.0);
    gl_Position = vec4(dot(VertexRegisters[4], skinned), dot(VertexRegisters[5], skinned),
                       dot(VertexRegisters[6], skinned), dot(VertexRegisters[7], skinned));
}
)";

const char* const kColorPixelProgram = R"(#version 330 core
uniform vec4 PixelRegisters[224];
out vec4 color;
void main()
{
    color = vec4(PixelRegisters[0].rgb, 1.0);
}
)";

// The generation has to be the one the running graphics engine reports, so the test passes in
// GetGenerationName rather than a fixed string.
std::vector<uint8_t> SkinShaderFile(const std::string& generation)
{
    SshWriter writer;
    writer.BeginSection(generation);
    // The order matters: the programs below refer to these parameters by index, 0 for the screen
    // matrix, 1 for the bones and 2 for the colour.
    writer.AddParameters({
        {"objectToScreenMatrix", SshFloat4x4, 1, 0, 0},
        {"boneMatrix", SshFloat4x3, 1, 0, 0},
        {"diffuseColor", SshFloat4, 1, 0, 0},
    });
    // A binding starts with its first register and register count and ends with the parameter
    // index. {12, 3, 0, 1} puts boneMatrix in registers 12 to 14, which is where the vertex
    // program looks for bone 0.
    writer.AddConstants({
        {SshVertexProgram, 0, {}, "", {{4, 4, 0, 0}, {12, 3, 0, 1}}, kSkinningVertexProgram},
        {SshPixelProgram, 0, {}, "", {{0, 1, 0, 2}}, kColorPixelProgram},
    });
    writer.AddStyles({{"normal", 0, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}}}});
    return writer.GetBytes();
}

// A quad over the left half of clip space, every vertex on bone 0 ("root").
MshMesh LeftHalfQuad()
{
    MshMesh mesh;
    mesh.name = "quad";
    mesh.elements = {0, 6, 5}; // position, blend indices, blend weights
    // Position takes 12 bytes, the four blend index bytes follow at 12, and four float weights
    // fill 16 to 31, which makes 32.
    mesh.stride = 32;
    const float corners[4][3] = {{-1, -1, 0.5f}, {0, -1, 0.5f}, {-1, 1, 0.5f}, {0, 1, 0.5f}};
    for (const auto& corner : corners)
    {
        const size_t at = mesh.vertexData.size();
        // Growing with zeros also sets the blend indices at bytes 12 to 15, so the vertex uses
        // palette entry 0 without a separate write.
        mesh.vertexData.resize(at + 32, 0);
        std::memcpy(mesh.vertexData.data() + at, corner, 12);
        const float weights[4] = {1, 0, 0, 0};
        std::memcpy(mesh.vertexData.data() + at + 16, weights, 16);
    }
    // Two triangles that share the edge between corners 1 and 2.
    mesh.indices = {0, 1, 2, 2, 1, 3};
    MshFaceSet set;
    set.faceCount = 2;
    set.palette = {0};
    mesh.faceSets = {set};
    mesh.sections = {"Body"};
    mesh.bones = {MshBone{"root", 0, 0, Coords()}};
    mesh.materials = {MshMaterial{"Shaders/Skin.ssh", {}}};
    // The bounds enclose the quad in its bind pose: x from -1 to 0, y from -1 to 1, and its depth
    // of 0.5 between 0 and 1.
    mesh.hasBounds = true;
    mesh.boundsMin = Vec3(-1, -1, 0);
    mesh.boundsMax = Vec3(0, 1, 1);
    return mesh;
}

class MeshInstanceDrawingTest : public OpenGLEngineFixture
{
protected:
    void SetUp() override { SetUpWindow("Mesh instance test", kSize, kSize); }

    // Draws the instance's one pass on a black frame; true for each pixel
    // that came out green, row by row.
    std::vector<bool> Draw(GraphicsMeshInstance& instance)
    {
        GraphicsEngine* graphics = engine->GetGraphicsEngine();
        RenderDevice* device = graphics->GetRenderDevice();
        const Name normal = Name::Create("normal");
        RenderablePass pass;
        pass.renderable = &instance;
        pass.passIndex = 0;
        GraphicsShader2* shader = instance.GetShader2(0, normal);
        EXPECT_NE(nullptr, shader);
        // An empty result makes the caller's size check fail, which stops the test before it
        // indexes the flags.
        if (shader == nullptr)
            return {};
        pass.shader = shader;
        TestSceneRenderer renderer;

        std::vector<bool> green;
        EXPECT_TRUE(device->BeginFrame());
        device->SetClearColor(Color(0, 0, 0, 1));
        device->Clear(RenderClearColor | RenderClearDepth, 1.0f);
        // The style has to be begun before the instance renders its pass and ended after it; the
        // name is looked up again because Begin takes an index.
        EXPECT_TRUE(shader->Begin(static_cast<unsigned>(shader->FindStyleByName(normal))));
        instance.RenderPass(pass, normal, *graphics->GetCanvas(), renderer);
        shader->End();
        std::vector<Pixel> pixels(kSize * kSize);
        EXPECT_TRUE(device->ReadFrameBuffer(pixels.data(), kSize, kSize));
        // The diffuse green of 2.0 comes out halved as 1.0, about 255, well over the limit of 200,
        // while the black background stays far under it.
        for (const Pixel& p : pixels)
            green.push_back(p.green > 200 && p.red < 50 && p.blue < 50);
        device->EndFrame();
        return green;
    }
};

TEST_F(MeshInstanceDrawingTest, TheQuadFollowsItsBone)
{
    ASSERT_TRUE(StartOpenGL());
    GraphicsEngine* graphics = engine->GetGraphicsEngine();
    // Both files must exist before SetMesh, since the mesh is loaded from its path and its
    // material names the shader's path.
    WriteData("Shaders/Skin.ssh", SkinShaderFile(graphics->GetGenerationName()));
    WriteData("Meshes/Quad.msh", WriteMsh(LeftHalfQuad(), 11));

    {
        GraphicsMeshInstance instance;
        instance.SetMesh("Meshes/Quad.msh");
        ASSERT_NE(nullptr, instance.GetMesh());
        ASSERT_EQ(1u, instance.GetMesh()->GetNumBones());
        // Drawn at half the colour given.
        instance.SetDiffuseColor(Color(0.0f, 2.0f, 0.0f, 1.0f));
        instance.PrepareForRendering();

        // In the bind pose the quad spans clip x from -1 to 0, which is columns 0 to 3 of 8.
        std::vector<bool> green = Draw(instance);
        ASSERT_EQ(static_cast<size_t>(kSize * kSize), green.size());
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                EXPECT_EQ(x < kSize / 2, green[static_cast<size_t>(y) * kSize + x]) << "bind pose " << x << "," << y;

        // The bone moves one unit right: so does the quad.
        SkeletalPose pose;
        // The pose finds the bone by the name the mesh file gave it. One unit to the right puts
        // the quad at clip x from 0 to 1, columns 4 to 7.
        pose.SetBoneCoords(Name::Create("root"), Coords::FromOrigin(Vec3(1, 0, 0)));
        instance.SetSkeletalPose(pose);
        instance.UpdatePose(nullptr, true);
        green = Draw(instance);
        ASSERT_EQ(static_cast<size_t>(kSize * kSize), green.size());
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                EXPECT_EQ(x >= kSize / 2, green[static_cast<size_t>(y) * kSize + x]) << "moved " << x << "," << y;
    }
}

} // namespace
} // namespace GAME
