#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Render/Particles/Emitter.h"
#include "Engine/Render/Particles/EmitterData.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/NullDevice.h"
#include "Support/TestSceneRenderer.h"
#include "Support/WorldRegions.h"
#include "Writers/DdsWriter.h"
#include "Writers/SshWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {

// One particle vertex as the emitter writes it.
struct ParticleVertex
{
    float values[17] = {};
    Vec3 Position() const { return Vec3(values[0], values[1], values[2]); }
    float Speed() const { return values[11]; }
    Color Colour() const { return Color(values[13], values[14], values[15], values[16]); }
};

// An engine on the headless device with the default particle texture (one
// frame), a four-frame texture, the additive particle shader and a region,
// game time on a clock the test drives, and the generator seeded.
class ParticleFixture : public InitializedEngineFixture
{
protected:
    static constexpr const char* kFourFrames = "Effects/four.tex";
    static constexpr const char* kStyle = "emissiveStyle";

    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        graphics = engine->GetGraphicsEngine();
        const std::vector<uint8_t> image = WriteSolidDds(4, 4, 255, 255, 255, 255, false);
        WriteData(EmitterData::kDefaultTexture, WriteTex(15, {image}));
        WriteData(kFourFrames, WriteTex(15, {image, image, image, image}));
        WriteData(EmitterData::kDefaultShader, ParticleShader(graphics->GetGenerationName()));
        region = AddLoadedRegion(world, "levels/fx.lvl", IntVec3(), ABBox(Vec3(), Vec3(100, 100, 100)));
        clock = std::make_unique<FakeClock>();
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        SeedRand15(1);
        renderer.SetFlags(0x7F);
        Mat4 identity;
        identity.SetIdentity();
        renderer.SetWorldToScreenMatrix(identity);
    }

    void TearDown() override
    {
        clock.reset();
        InitializedEngineFixture::TearDown();
    }

    static std::vector<uint8_t> ParticleShader(const std::string& generation)
    {
        SshWriter writer;
        writer.BeginSection(generation);
        writer.AddParameters({{"objectToScreenMatrix", SshFloat4x4, 1, 0, 0},
                              {"invObjectToWorldMatrix", SshFloat4x4, 1, 0, 0},
                              {"orientVertically", SshFloat, 1, 0, 0},
                              {"baseTexture", SshDeviceTexture, 1, 0, 0}});
        writer.AddConstants({
            {SshVertexProgram, 0, {}, "", {{0, 4, 0, 0}}, "particle vertex"},
            {SshPixelProgram, 0, {}, "", {}, "particle pixel"},
        });
        writer.AddStyles({{kStyle, 1000, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}, {0, 0, 0, 1}}}});
        return writer.GetBytes();
    }

    // Game time moves on by ms.
    void Step(int ms)
    {
        clock->Advance(ms);
        UpdateTime();
    }

    WorldCoords At(const Vec3& position) const { return WorldCoords(region, Coords::FromOrigin(position)); }

    // One frame of the emitter at a placement: time moves, the emitter
    // updates, and (when drawn) its pass runs, which lets the next update
    // simulate.
    void Frame(Emitter& emitter, const EmitterData& data, int ms, bool drawn = true,
               const WorldCoords* placement = nullptr)
    {
        Step(ms);
        ABBox box;
        emitter.Update(placement != nullptr ? *placement : At(Vec3()), box, &data, nullptr);
        lastBox = box;
        if (drawn)
            Draw(emitter);
    }

    // The emitter's pass as the scene renderer runs it inside its style, with
    // the bytes of the canvas's dynamic buffers in view: claiming a whole ring
    // once tells where it starts, and the next lock wraps back to there.
    void Draw(Emitter& emitter)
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
        GraphicsShader2* shader = emitter.GetShader2(0, Name());
        if (shader == nullptr)
        {
            emitter.RenderPass(pass, Name::Create(kStyle), canvas, renderer);
            return;
        }
        const int style = shader->FindStyleByName(Name::Create(kStyle));
        ASSERT_GE(style, 0);
        ASSERT_TRUE(shader->Begin(static_cast<unsigned>(style)));
        control->ClearCalls();
        pass.renderable = &emitter;
        pass.styleIndex = style;
        emitter.RenderPass(pass, Name::Create(kStyle), canvas, renderer);
        shader->End();
    }

    ParticleVertex VertexAt(int index) const
    {
        ParticleVertex vertex;
        std::memcpy(vertex.values, vertices + Emitter::kVertexBytes * index, sizeof vertex.values);
        return vertex;
    }

    std::vector<NullDeviceCall> Draws() const { return control->GetCalls("DrawIndexedPrimitives"); }

    // Curve i as a flat line at y (the range grows to hold it).
    static void Flat(EmitterData& data, int curve, float y)
    {
        CurveData* c = data.GetCurve(curve);
        if (std::fabs(y) > c->GetRange())
            c->SetRange(std::fabs(y));
        c->SetFirstLastY(y, y);
    }

    NullDeviceControl* control = nullptr;
    GraphicsEngine* graphics = nullptr;
    World world;
    Region* region = nullptr;
    std::unique_ptr<FakeClock> clock;
    TestSceneRenderer renderer;
    RenderablePass pass;
    uint8_t* vertices = nullptr;
    uint32_t* indices = nullptr;
    ABBox lastBox;
};

} // namespace GAME
