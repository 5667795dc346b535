#include "Main/Hud/InGameUI.h"

#include <cmath>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/World/Region.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/UICursorSet.h"

namespace GAME {

namespace {

// The ordinary pointer.
constexpr int kDefaultCursorKind = 1;

} // namespace

void InGameUI::StartScreenFade(int fadeMilliseconds, int blackoutMilliseconds, const Color& color, bool fadeIn)
{
    lastScreenFade = ScreenFade{fadeMilliseconds, blackoutMilliseconds, color, fadeIn};
    ++screenFadeCount;
}

void InGameUI::SetDefaultCursor()
{
    if (cursorSet != nullptr)
        cursorSet->SetCursor(kDefaultCursorKind);
}

void InGameUI::ResetKeyModifiers()
{
    ++keyModifierResets;
}

Viewport InGameUI::GetViewport(const GraphicsCanvas& canvas) const
{
    return Viewport(0, 0, canvas.GetWidth(), canvas.GetHeight());
}

void InGameUI::Render(GraphicsCanvas& canvas)
{
    if (gGameEngine != nullptr && !gGameEngine->IsRenderingEnabled())
        return;
    GraphicsEngine* graphics = canvas.GetGraphicsEngine();
    if (graphics != nullptr && graphics->IsRenderingEnabled())
    {
        RenderWorld(canvas);
        return;
    }
    canvas.SetClearColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
}

void InGameUI::RenderWorld(GraphicsCanvas& canvas)
{
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    Region* region = camera != nullptr ? camera->GetRegion() : nullptr;
    if (region == nullptr)
        return;
    const Camera regionCamera = camera->GetRegionCamera();
    const Viewport viewport = GetViewport(canvas);
    GraphicsNormalRenderer renderer;
    renderer.SetViewer(region, regionCamera, viewport, regionCamera.GetFrustum(viewport));
    if (GraphicsEngine* graphics = canvas.GetGraphicsEngine())
    {
        renderer.EnableLighting(graphics->IsLightingEnabled());
        renderer.EnableFog(graphics->GetIsFogEnabled());
        renderer.EnableTransparency(graphics->IsTransparencyEnabled());
        renderer.ShowLights(graphics->IsShowLightsEnabled());
        renderer.EnableBoundingBoxes(graphics->IsShowBoundingBoxesEnabled());
    }
    // The sun and the sky of the region's environment.
    if (const AmbianceManager* ambiance = gEngine != nullptr ? gEngine->GetAmbianceManager() : nullptr)
    {
        const AmbianceManager::Environment environment =
            region->IsUnderground() ? AmbianceManager::Underground : AmbianceManager::AboveGround;
        const Vec3& toSun = ambiance->GetLightDirection(environment);
        if (toSun.LengthSquared() > 0.0f)
        {
            GraphicsLight sun;
            sun.SetType(GraphicsLight::Global);
            sun.SetColor(ambiance->GetLightColor(environment));
            sun.SetCastsShadows(true);
            sun.SetShadowIntensity(ambiance->GetShadowIntensity());
            const Vec3 up = std::fabs(toSun.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
            sun.SetObjectToWorldCoords(WorldCoords(region, Coords::FromDirection(Vec3(), toSun, up)));
            renderer.AddLight(sun);
        }
        renderer.SetSkyAmbientColor(ambiance->GetSkyAmbientColor(environment));
        renderer.SetGroundAmbientColor(ambiance->GetGroundAmbientColor(environment));
    }
    renderer.BuildScene(false);
    renderer.Render(canvas, false, false);
    DebugRenderManager::Get()->Flush(canvas, region, regionCamera, viewport);
}

} // namespace GAME
