#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Render/RenderStyles.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Support/RecordingRenderable.h"
#include "Support/SceneShaderFile.h"
#include "Support/WorldRegions.h"

namespace GAME {

// An engine on the headless device with a shader of every style, a loaded
// region and a camera at (0, 0, -20) looking along +z; renderables record
// what they are asked to draw into one log.
class RenderSceneFixture : public InitializedEngineFixture
{
protected:
    using Recorded = RecordingRenderable::Recorded;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        BeforeInitialize();
        ASSERT_NO_FATAL_FAILURE(Initialize());
        graphics = engine->GetGraphicsEngine();
        control = GetNullDevice();
        WriteData("Shaders/Scene.ssh", WriteSceneShaderFile(graphics->GetGenerationName()));
        shader = graphics->LoadShader2("Shaders/Scene.ssh");
        ASSERT_NE(shader, nullptr);
        region = AddLoadedRegion(world, "levels/here.lvl", IntVec3(), ABBox(Vec3(), Vec3(64, 64, 64)));
        camera.SetCoords(Coords::FromOrigin(Vec3(0, 0, -20)));
        viewport = Viewport(0, 0, Canvas().GetWidth(), Canvas().GetHeight());
        // The shared targets are made at their first use, as a program's first frame makes
        // them: here, so that the calls a test counts are the renderer's own.
        GraphicsNormalRenderer::GetTargets();
    }

    void TearDown() override
    {
        graphics->UnloadShader2(shader);
        InitializedEngineFixture::TearDown();
    }

    // Data files the engine must find as it starts (its basic shader).
    virtual void BeforeInitialize() {}

    GraphicsCanvas& Canvas() { return *graphics->GetCanvas(); }

    std::unique_ptr<GraphicsNormalRenderer> MakeRenderer()
    {
        auto renderer = std::make_unique<GraphicsNormalRenderer>();
        renderer->SetViewer(region, camera, viewport, camera.GetFrustum(viewport));
        renderer->AddRegionToScene(region);
        return renderer;
    }

    // A renderable at `centre` with one pass a sort order, in the given
    // styles only (every style when empty).
    RecordingRenderable& Make(const std::string& label, const Vec3& centre, std::vector<int> sortOrders,
                              const std::vector<Name>& styles = {}, float opacity = 1.0f)
    {
        made.push_back(std::make_unique<RecordingRenderable>(label, &log, ABBox(centre, Vec3(1, 1, 1))));
        for (int sortOrder : sortOrders)
            made.back()->passes.push_back({sortOrder, shader, nullptr, opacity, ""});
        made.back()->styles = styles;
        return *made.back();
    }

    GraphicsLight Directional(const Color& color, bool casts) const
    {
        GraphicsLight light;
        light.SetType(GraphicsLight::Global);
        light.SetColor(color);
        light.SetCastsShadows(casts);
        // Its z axis points toward the light: straight up.
        light.SetObjectToWorldCoords(
            WorldCoords(region, Coords(Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3())));
        return light;
    }

    GraphicsLight Point(const Vec3& position, float radius, const Color& color, bool casts) const
    {
        GraphicsLight light;
        light.SetType(GraphicsLight::Local);
        light.SetColor(color);
        light.SetRadius(radius);
        light.SetCastsShadows(casts);
        light.SetCastsSpecular(false);
        light.SetObjectToWorldCoords(WorldCoords(region, Coords::FromOrigin(position)));
        return light;
    }

    // "style:label" for each drawn pass, oldest first.
    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> out;
        for (const Recorded& r : log)
            out.push_back(StyleText(r.style) + ":" + r.label);
        return out;
    }

    static std::string StyleText(const Name& style)
    {
        for (const std::string& text : SceneStyleNames())
            if (Name::Create(text.c_str()) == style)
                return text;
        return "?";
    }

    GraphicsEngine* graphics = nullptr;
    NullDeviceControl* control = nullptr;
    GraphicsShader2* shader = nullptr;
    World world;
    Region* region = nullptr;
    Camera camera;
    Viewport viewport;
    std::vector<std::unique_ptr<RecordingRenderable>> made;
    std::vector<Recorded> log;
};

} // namespace GAME
