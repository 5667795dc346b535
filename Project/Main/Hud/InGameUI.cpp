#include "Main/Hud/InGameUI.h"

#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsPortalRenderer.h"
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

bool InGameUI::SetCursor(int cursor, int onlyIfCurrent)
{
    if (cursorSet == nullptr)
        return false;
    if (onlyIfCurrent != 0 && cursorSet->GetCursorKind() != onlyIfCurrent)
        return false;
    return cursorSet->SetCursor(cursor);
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

void InGameUI::ClearTransparencyFrustum()
{
    transparency.SetTransparencyFrustum(WorldFrustum());
    ++transparencyClears;
}

void InGameUI::UpdateTransparency(const GameCamera& camera)
{
    const WorldVec3 target = camera.GetTarget();
    transparency.SetTransparencyFrustum(camera.GetTransparencyFrustum());
    transparency.SetTargetPosition(target);
    const Vec3 eye = camera.GetRegionCamera().GetCoords().origin;
    transparency.SetTransparencyHeight((target.GetRegionPosition() - eye).Length());
}

void InGameUI::PrepareWorldRenderer(GraphicsPortalRenderer& renderer, const GameCamera& camera,
                                    const Viewport& viewport)
{
    renderer.SetFrustum(camera.GetRegionCamera().GetFrustum(viewport));
    UpdateTransparency(camera);
    renderer.SetTransparencyManager(&transparency);
}

void InGameUI::RenderWorld(GraphicsCanvas& canvas)
{
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    Region* region = camera != nullptr ? camera->GetRegion() : nullptr;
    if (region == nullptr)
        return;
    const Camera regionCamera = camera->GetRegionCamera();
    const Viewport viewport = GetViewport(canvas);
    GraphicsPortalRenderer renderer(canvas, region, regionCamera, viewport, true);
    PrepareWorldRenderer(renderer, *camera, viewport);
    renderer.Render();
    DebugRenderManager::Get()->Flush(canvas, region, regionCamera, viewport);
}

void InGameUI::RenderScreenShot(int width, int height, Image& image)
{
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    Region* region = camera != nullptr ? camera->GetRegion() : nullptr;
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    GraphicsCanvas* canvas = graphics != nullptr ? graphics->GetCanvas() : nullptr;
    if (region == nullptr || canvas == nullptr)
        return;
    // The picture's own size: the view is made for the image, not the screen.
    const Viewport viewport(0, 0, width, height);
    GraphicsPortalRenderer renderer(*canvas, region, camera->GetRegionCamera(), viewport, true);
    PrepareWorldRenderer(renderer, *camera, viewport);
    renderer.RenderScreenShot(width, height, image);
}

} // namespace GAME
