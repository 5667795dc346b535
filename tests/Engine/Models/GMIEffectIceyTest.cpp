/*
 * Runs an ice effect on real mesh instances: it thickens an instance by adding to its scale,
 * holds, melts again and then reports its end. The fixture writes the shaders, the environment map
 * and the meshes into the data folder first, so that instances can load them by name. A test hands
 * a heap-allocated effect to the instance, which from then on owns it and moves it forward in its
 * own Update. The listener and the deletion counter outlive the effect and show what became of it,
 * as its pointer is dangling once an update has deleted it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Models/GMIEffectIcey.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Support/TestSceneRenderer.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Writers/DdsWriter.h"
#include "Writers/MshWriter.h"
#include "Writers/SshWriter.h"

namespace GAME {
namespace {

// Shared by the shader file and by the check of the recorded uploads in the last test, so both
// must use the same register.
constexpr int kAlphaRegister = 3;
const char* const kEnvironmentMap = "Textures/IceEnv.dds";

// An ice shader: the instance's screen matrix in registers 0 to 2 (unused
// here), the alpha multiplier in register 3 and the environment map on
// stage 2.
std::vector<uint8_t> IceShader(const std::string& generation)
{
    SshWriter writer;
    writer.BeginSection(generation);
    writer.AddParameters({{"iceyAlphaMultiplier", SshFloat, 1, 0, 0}, {"envmapTexture", SshDeviceTexture, 1, 0, 0}});
    // The last number of a register row is an index into the parameter list above: 0 is
    // iceyAlphaMultiplier. Reordering the parameters means changing these rows too.
    writer.AddConstants({
        {SshVertexProgram, 0, {}, "", {{kAlphaRegister, 1, 0, 0}}, "ice vertex"},
        {SshPixelProgram, 0, {}, "", {}, "ice pixel"},
    });
    // The last entry puts parameter 1, envmapTexture, on stage 2, where the last test looks for
    // it.
    writer.AddStyles({{"normal", 0, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}, {0, 2, 0, 1}}}});
    return writer.GetBytes();
}

// A one-face mesh drawn with the given shaders, one material each; skinned
// meshes have a bone.
MshMesh Quad(const std::vector<std::string>& shaders, bool skinned)
{
    MshMesh mesh;
    mesh.name = "quad";
    mesh.AddPositions({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0)});
    mesh.indices = {0, 1, 2};
    MshFaceSet set;
    set.faceCount = 1;
    set.boxHalfExtents = Vec3(1, 1, 1);
    mesh.faceSets = {set};
    // With this bone the tests expect the skinned ice shader, without it the static one.
    if (skinned)
        mesh.bones = {MshBone{"root", 0, 0, Coords()}};
    // The mesh keeps its single face set however many materials it gets, so a second shader name
    // adds a material without adding anything to draw.
    for (const std::string& shader : shaders)
        mesh.materials.push_back(MshMaterial{shader, {}});
    mesh.hasBounds = true;
    mesh.boundsMax = Vec3(1, 1, 1);
    return mesh;
}

// Keeps every id in order of arrival, so that a missing call and a repeated one both show up in
// the vector.
class RecordingListener : public GMIEffectListener
{
public:
    void OnGMIEffectFinished(int effectId) override { finished.push_back(effectId); }
    std::vector<int> finished;
};

// Counts its own deletion.
class CountedIce : public GMIEffectIcey
{
public:
    // The effect id is fixed at 7, the number the listener is expected to receive.
    CountedIce(GraphicsMeshInstance* instance, GMIEffectListener* listener, float target, float growth, float deflate,
               int* deleted)
        : GMIEffectIcey(instance, listener, 7, target, growth, deflate, kEnvironmentMap), deleted(deleted)
    {
    }
    ~CountedIce() override { ++*deleted; }

private:
    // Points at the fixture's counter. The instances are locals of the test bodies, so they and
    // their effects are gone before the counter is.
    int* deleted;
};

class GMIEffectIceyTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // Leaves SetUp when the base fixture fails, since the next line already dereferences the
        // engine.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        const std::string generation = engine->GetGraphicsEngine()->GetGenerationName();
        folder.WriteFile(std::string("data/") + GMIEffectIcey::kSkinnedShader, IceShader(generation));
        folder.WriteFile(std::string("data/") + GMIEffectIcey::kStaticShader, IceShader(generation));
        // The width of 8 is how the last test recognises this texture among the device calls.
        folder.WriteFile(std::string("data/") + kEnvironmentMap, WriteSolidDds(8, 4, 200, 220, 255, 255, false));
        folder.WriteFile("data/Meshes/skinned.msh", WriteMsh(Quad({"Shaders/StandardSkinned.ssh"}, true)));
        folder.WriteFile("data/Meshes/static.msh", WriteMsh(Quad({"Shaders/standardStatic.ssh"}, false)));
    }

    // A null name is allowed and stands for an instance without a mesh, as the compatibility table
    // uses it.
    static std::unique_ptr<GraphicsMeshInstance> Instance(const char* mesh)
    {
        auto instance = std::make_unique<GraphicsMeshInstance>();
        instance->SetMesh(mesh);
        return instance;
    }

    // Runs `times` separate updates, so thickness builds up over several frames instead of one
    // long one. The root motion is thrown away.
    static void Step(GraphicsMeshInstance& instance, int milliseconds, int times = 1)
    {
        Vec3 motion;
        for (int i = 0; i < times; ++i)
            instance.Update(milliseconds, motion, false);
    }

    RecordingListener listener;
    int deleted = 0;
};

void ExpectScale(const GraphicsMeshInstance& instance, const Vec3& expected, const char* when)
{
    EXPECT_FLOAT_EQ(instance.GetScale().x, expected.x) << when;
    EXPECT_FLOAT_EQ(instance.GetScale().y, expected.y) << when;
    EXPECT_FLOAT_EQ(instance.GetScale().z, expected.z) << when;
}

TEST_F(GMIEffectIceyTest, IceGrowsToItsThicknessThenMeltsAndIsRetiredOnce)
{
    auto instance = Instance("Meshes/skinned.msh");
    // Unequal axes tell adding from multiplying: a thickness of 0.4 gives 1.4, 2.4 and 3.4, not a
    // common factor.
    instance->SetScale(Vec3(1, 2, 3));
    // Grows by 2 a second to 0.5, which takes 250 ms, and melts by 1 a second, which takes 500 ms.
    auto* ice = new CountedIce(instance.get(), &listener, 0.5f, 2.0f, 1.0f, &deleted);
    instance->InstallGMIEffect(ice);
    ASSERT_NE(instance->GetOverrideShader(), nullptr);
    EXPECT_EQ(instance->GetOverrideShader()->GetFileName(), GMIEffectIcey::kSkinnedShader);

    Step(*instance, 50, 4);
    EXPECT_FLOAT_EQ(ice->GetThickness(), 0.4f);
    EXPECT_EQ(ice->GetState(), GMIEffectIcey::Growing);
    ExpectScale(*instance, Vec3(1.4f, 2.4f, 3.4f), "growing");
    Step(*instance, 50);
    // Compared exactly, unlike the growing value: once grown, the thickness is the target itself
    // and not a sum of rounded steps.
    EXPECT_EQ(ice->GetThickness(), 0.5f);
    EXPECT_EQ(ice->GetState(), GMIEffectIcey::Grown);
    ExpectScale(*instance, Vec3(1.5f, 2.5f, 3.5f), "grown after 250 ms");
    Step(*instance, 1000);
    EXPECT_EQ(ice->GetThickness(), 0.5f) << "held at the target";
    // The factor applies after the thickness is added: (1 + 0.5) * 2 = 3, (2 + 0.5) * 2 = 5 and (3
    // + 0.5) * 2 = 7.
    ice->SetUniformScaleFactor(2.0f);
    Step(*instance, 10);
    ExpectScale(*instance, Vec3(3, 5, 7), "scaled as a whole");

    ice->SetUniformScaleFactor(1.0f);
    ice->BeginFinishing();
    EXPECT_EQ(ice->GetState(), GMIEffectIcey::Finishing);
    // 250 ms at 1 a second takes 0.25 off the 0.5, so the effect is only half melted and the
    // listener must not have heard yet.
    Step(*instance, 250);
    EXPECT_FLOAT_EQ(ice->GetThickness(), 0.25f);
    EXPECT_TRUE(listener.finished.empty());
    // Melted in this update: the listener is told, the shader released, the
    // effect retired and deleted as the instance's update ends.
    Step(*instance, 300);
    // The 300 ms were more than the 250 ms left, and the scale still ends at its first value. From
    // here on `ice` is dangling, so only the instance, the listener and the counter are read.
    EXPECT_EQ(listener.finished, std::vector<int>{7});
    EXPECT_EQ(instance->GetGMIEffect(), nullptr);
    EXPECT_EQ(instance->GetOverrideShader(), nullptr);
    EXPECT_EQ(deleted, 1);
    ExpectScale(*instance, Vec3(1, 2, 3), "melted");
    Step(*instance, 10);
    EXPECT_EQ(listener.finished.size(), 1u);
}

TEST_F(GMIEffectIceyTest, AFinishedEffectChangesNothingMoreAndTellsItsListenerOnce)
{
    auto instance = Instance("Meshes/static.msh");
    auto* ice = new CountedIce(instance.get(), &listener, 0.2f, 1.0f, 1.0f, &deleted);
    instance->InstallGMIEffect(ice);
    EXPECT_EQ(instance->GetOverrideShader()->GetFileName(), GMIEffectIcey::kStaticShader);
    ice->BeginFinishing();
    // Calls the effect itself and not the instance, so that the finished effect is still there to
    // be questioned. Only an update of the instance deletes it.
    ice->Update(100);
    EXPECT_EQ(ice->GetState(), GMIEffectIcey::Finished) << "melting from no thickness at all";
    ice->BeginFinishing();
    EXPECT_EQ(ice->GetState(), GMIEffectIcey::Finished);
    ice->Update(100);
    EXPECT_EQ(listener.finished.size(), 1u);
    EXPECT_EQ(deleted, 0) << "until the instance's update ends";
    // Even an update of no time at all deletes what was retired.
    Step(*instance, 0);
    EXPECT_EQ(deleted, 1);
}

TEST_F(GMIEffectIceyTest, ADissolvingInstanceKeepsItsShaderAndAZeroTargetKeepsItsScale)
{
    auto instance = Instance("Meshes/skinned.msh");
    instance->BeginDissolve(255, 255, 255, 1.0f, "");
    const GraphicsShader2* dissolve = instance->GetOverrideShader();
    ASSERT_NE(dissolve, nullptr);
    // The dissolve has to begin before this line: the effect finds an override shader in place as
    // it is constructed and installs none of its own.
    auto* ice = new CountedIce(instance.get(), nullptr, 0.0f, 1.0f, 1.0f, &deleted);
    EXPECT_EQ(ice->GetInstalledShader(), nullptr);
    instance->InstallGMIEffect(ice);
    EXPECT_EQ(instance->GetOverrideShader(), dissolve);

    instance->SetScale(Vec3(4, 4, 4));
    ice->Update(500);
    ExpectScale(*instance, Vec3(4, 4, 4), "no target thickness");
    ice->CleanParent();
    EXPECT_EQ(instance->GetOverrideShader(), dissolve) << "nothing of its own to release";

    // Another effect takes over: this one is retired without a listener.
    instance->InstallGMIEffect(new CountedIce(instance.get(), nullptr, 0.1f, 1.0f, 1.0f, &deleted));
    // Deletes the first effect only; the second is still installed when the counter is read.
    Step(*instance, 0);
    EXPECT_EQ(deleted, 1);
}

TEST_F(GMIEffectIceyTest, OnlyMeshesOfStandardShadersTakeIce)
{
    // Either spelling of the prefix, "Standard" or "standard", is accepted for a mesh with one
    // material, but a mesh that mixes the two is refused.
    folder.WriteFile("data/Meshes/mixed.msh",
                     WriteMsh(Quad({"Shaders/standardA.ssh", "Shaders/StandardB.ssh"}, false)));
    folder.WriteFile("data/Meshes/glass.msh", WriteMsh(Quad({"Shaders/standardA.ssh", "Shaders/glass.ssh"}, false)));
    const struct
    {
        const char* mesh;
        bool compatible;
    } cases[] = {
        {"Meshes/skinned.msh", true},
        {"Meshes/static.msh", true},
        {"Meshes/mixed.msh", false},
        {"Meshes/glass.msh", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
    {
        auto instance = Instance(c.mesh);
        EXPECT_EQ(GMIEffectIcey::IsCompatible(instance.get()), c.compatible) << (c.mesh ? c.mesh : "no mesh");
    }
    EXPECT_FALSE(GMIEffectIcey::IsCompatible(nullptr));
}

TEST_F(GMIEffectIceyTest, EachPassOfTheInstanceGetsTheIceParameters)
{
    auto instance = Instance("Meshes/skinned.msh");
    instance->InstallGMIEffect(new CountedIce(instance.get(), nullptr, 0.5f, 1.0f, 1.0f, &deleted));
    instance->UpdateBoundingBox(true);
    instance->PrepareForRendering();

    const Name normal = Name::Create("normal");
    GraphicsShader2* shader = instance->GetShader2(0, normal);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetFileName(), GMIEffectIcey::kSkinnedShader);
    RenderablePass pass;
    pass.renderable = instance.get();
    pass.shader = shader;
    TestSceneRenderer renderer;
    RenderDevice* device = engine->GetGraphicsEngine()->GetRenderDevice();
    ASSERT_TRUE(device->BeginFrame());
    ASSERT_TRUE(shader->Begin(static_cast<unsigned>(shader->FindStyleByName(normal))));
    // Cleared after the shader has begun, so the record holds only what RenderPass does itself.
    GetNullDevice()->ClearCalls();
    instance->RenderPass(pass, normal, *engine->GetGraphicsEngine()->GetCanvas(), renderer);
    shader->End();
    device->EndFrame();

    bool alphaSet = false;
    // The recorded values are the first register, the register count and then the floats. The
    // result is overwritten at each match, so the last upload to the register decides.
    for (const NullDeviceCall& call : GetNullDevice()->GetCalls("SetVertexShaderConstants"))
        if (call.values[0] == kAlphaRegister)
            alphaSet = call.values[2] == static_cast<double>(GMIEffectIcey::kAlphaMultiplier);
    EXPECT_TRUE(alphaSet);
    bool mapSet = false;
    for (const NullDeviceCall& call : GetNullDevice()->GetCalls("SetTexture"))
        mapSet = mapSet || call.values == std::vector<double>{2, 8};
    EXPECT_TRUE(mapSet) << "the 8-wide environment map on stage 2";
    EXPECT_FALSE(GetNullDevice()->GetCalls("DrawIndexedPrimitives").empty());
}

} // namespace
} // namespace GAME
