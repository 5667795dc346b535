#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsRenderable.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/NullDevice.h"
#include "Support/TestSceneRenderer.h"
#include "Support/WorldRegions.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Writers/ArzWriter.h"
#include "Writers/SshWriter.h"

namespace GAME {

// One style "Effect" (sort order 1234) taking the screen matrix in vertex
// registers 0 to 3 and the texture on stage 0.
inline std::vector<uint8_t> EffectShader(const std::string& generation)
{
    SshWriter writer;
    writer.BeginSection(generation);
    writer.AddParameters({{"objectToScreenMatrix", SshFloat4x4, 1, 0, 0}, {"baseTexture", SshDeviceTexture, 1, 0, 0}});
    writer.AddConstants({
        {SshVertexProgram, 0, {}, "", {{0, 4, 0, 0}}, "effect vertex"},
        {SshPixelProgram, 0, {}, "", {}, "effect pixel"},
    });
    writer.AddStyles({{"Effect", 1234, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}, {0, 0, 0, 1}}}});
    return writer.GetBytes();
}

inline float FloatAt(const uint8_t* bytes, std::size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

inline uint32_t WordAt(const uint8_t* bytes, std::size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

// An engine on the headless device and one loaded region; a renderable's
// pass is drawn as the scene renderer would, with the canvas's dynamic rings
// in view: claiming a whole ring once tells where it starts, and the
// renderable's next lock wraps back to there.
class EffectDrawFixture : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        graphics = engine->GetGraphicsEngine();
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        region = AddLoadedRegion(world, "levels/effects.lvl", IntVec3(), ABBox(Vec3(), Vec3(100, 100, 100)));
        World::SetCurrent(&world);
        renderer.SetWorldToScreenMatrix(Mat4(Coords::FromOrigin(Vec3(7, 8, 9))));
    }

    void TearDown() override
    {
        World::SetCurrent(nullptr);
        DestroyAllObjects();
        ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(nullptr);
        world.Unload();
        InitializedEngineFixture::TearDown();
    }

    // Draws one pass inside the shader's first style; the device's calls of
    // the pass stay recorded.
    void Draw(GraphicsRenderable& renderable, int passIndex = 0, const Name& style = Name::Create("Effect"))
    {
        GraphicsCanvas& canvas = *graphics->GetCanvas();
        RenderDynamicVertexBuffer* vertexRing = canvas.GetDynamicVertexBuffer();
        RenderDynamicIndexBuffer* indexRing = canvas.GetDynamicIndexBuffer();
        ASSERT_TRUE(vertexRing != nullptr && indexRing != nullptr);
        vertices = static_cast<uint8_t*>(vertexRing->Lock(GraphicsCanvas::kDynamicBufferBytes));
        indices = indexRing->Lock(GraphicsCanvas::kDynamicBufferBytes / 4);
        ASSERT_TRUE(vertices != nullptr && indices != nullptr);
        vertexRing->Unlock();
        indexRing->Unlock();
        std::memset(vertices, 0xEE, 64 * 1024);

        RenderablePass pass;
        pass.renderable = &renderable;
        pass.region = region;
        pass.passIndex = passIndex;
        pass.styleIndex = 0;
        GraphicsShader2* shader = renderable.GetShader2(passIndex, style);
        const bool begun = shader != nullptr && shader->Begin(0);
        control->ClearCalls();
        renderable.RenderPass(pass, style, canvas, renderer);
        if (begun)
            shader->End();
    }

    // The records the objects are made from.
    void UseRecords(const ArzWriter& writer)
    {
        recordBytes = writer.Build();
        ASSERT_TRUE(archive.Load(recordBytes.data(), static_cast<uint32_t>(recordBytes.size()), false));
        ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(&archive);
    }

    std::vector<NullDeviceCall> Draws() const { return control->GetCalls("DrawIndexedPrimitives"); }

    GraphicsEngine* graphics = nullptr;
    NullDeviceControl* control = nullptr;
    World world;
    Region* region = nullptr;
    TestSceneRenderer renderer;
    uint8_t* vertices = nullptr;
    uint32_t* indices = nullptr;
    std::vector<uint8_t> recordBytes;
    DatabaseArchive archive;
};

} // namespace GAME
