#include "Main/Hud/InGameUI.h"

#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsPortalRenderer.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldIntersection.h"
#include "Engine/World/WorldRay.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/StrategicMovementBase.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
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

// ---- Clicks in the world ----

namespace {

// What a click can act on: characters other than the hero, items on the
// ground, fixed items and strategic movement points.
bool InGameUIIsClickable(const Entity& entity, const Character* hero)
{
    if (&entity == hero)
        return false;
    if (const auto* character = DynamicCast<Character>(&entity))
        return character->IsAlive();
    return DynamicCast<Item>(&entity) != nullptr || DynamicCast<FixedItem>(&entity) != nullptr ||
           DynamicCast<StrategicMovementBase>(&entity) != nullptr;
}

} // namespace

InGameUI::WorldPick InGameUI::PickWorld(float x, float y, const Viewport& viewport) const
{
    WorldPick pick;
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    Region* region = camera != nullptr ? camera->GetRegion() : nullptr;
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr || viewport.GetWidth() <= 0 || viewport.GetHeight() <= 0)
        return pick;
    const Vec2 uv((x - static_cast<float>(viewport.x)) / static_cast<float>(viewport.GetWidth()),
                  (y - static_cast<float>(viewport.y)) / static_cast<float>(viewport.GetHeight()));
    const Ray local = camera->GetRegionCamera().GetRayThroughImagePoint(uv, viewport);
    const WorldRay ray(WorldVec3(region, local.origin), local.direction);
    const Character* hero = gGameEngine->GetMainPlayer();

    std::vector<Entity*> hits;
    world->PickEntities(ray, hits);
    const Entity* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const Entity* entity : hits) {
        if (entity == nullptr || !InGameUIIsClickable(*entity, hero))
            continue;
        const float distance = (entity->GetCoords().GetOrigin() - ray.origin).LengthSquared();
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = entity;
            nearestDistance = distance;
        }
    }
    if (nearest != nullptr) {
        pick.objectId = nearest->GetObjectId();
        pick.point = nearest->GetCoords().GetOrigin();
        return pick;
    }
    WorldIntersection floor;
    world->GetIntersection(ray, floor, PhysicsSurface::None, true);
    if (floor.IsHit()) {
        pick.point = floor.point;
        return pick;
    }
    // No ground geometry under the cursor: the level the hero stands on.
    if (hero != nullptr && hero->GetPathPosition().GetRegion() == region && local.direction.y < -1e-4f) {
        const float height = hero->GetPathPosition().GetRegionPosition().y;
        const float t = (height - local.origin.y) / local.direction.y;
        if (t > 0.0f)
            pick.point = WorldVec3(region, local.origin + local.direction * t);
    }
    return pick;
}

ControllerPlayer* InGameUI::GetHeroController() const
{
    const Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    return hero != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId()) : nullptr;
}

void InGameUI::SendWorldClick(bool primary, bool repeat)
{
    ControllerPlayer* controller = GetHeroController();
    Player* hero = controller != nullptr ? controller->GetPlayer() : nullptr;
    if (hero == nullptr)
        return;
    Viewport viewport = clickViewport;
    if (viewport.GetWidth() <= 0) {
        const GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
        const GraphicsCanvas* canvas = graphics != nullptr ? graphics->GetCanvas() : nullptr;
        if (canvas != nullptr)
            viewport = GetViewport(*canvas);
    }
    const WorldPick pick = PickWorld(cursorX, cursorY, viewport);
    controller->SetCombatEnemy(0);
    controller->SetCombatAlly(0);
    if (const auto* character = ObjectManager::Get()->GetObject<Character>(pick.objectId)) {
        const TeamManager* teams = gGameEngine->GetTeamManager();
        if (teams != nullptr && teams->IsFoe(*character, *hero))
            controller->SetCombatEnemy(pick.objectId);
        else
            controller->SetCombatAlly(pick.objectId);
    } else if (pick.objectId != 0) {
        controller->SetCombatAlly(pick.objectId);
    }
    unsigned target = pick.objectId;
    lastClickMoved = controller->HandleActionFromMouse(primary, false, false, repeat, pick.point, target);
    repeatCountdown = kMouseRepeatDelayMs;
    cursorMoved = false;
}

bool InGameUI::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    cursorX = event.x;
    cursorY = event.y;
    switch (event.type) {
    case InputDevice::MouseEvent::TypeLeftDown:
    case InputDevice::MouseEvent::TypeRightDown: {
        const bool primary = event.type == InputDevice::MouseEvent::TypeLeftDown;
        (primary ? leftHeld : rightHeld) = true;
        if (GetHeroController() == nullptr)
            return false;
        SendWorldClick(primary, false);
        return true;
    }
    case InputDevice::MouseEvent::TypeLeftUp:
        leftHeld = false;
        return false;
    case InputDevice::MouseEvent::TypeRightUp:
        rightHeld = false;
        return false;
    case InputDevice::MouseEvent::TypeState:
        cursorMoved = true;
        // After a move the held button follows the cursor at once.
        if ((leftHeld || rightHeld) && lastClickMoved)
            SendWorldClick(leftHeld, true);
        return false;
    default:
        return false;
    }
}

void InGameUI::Update()
{
    if (!leftHeld && !rightHeld)
        return;
    repeatCountdown -= gEngine != nullptr ? gEngine->GetUpdateTime() : 0;
    if (repeatCountdown <= 0)
        SendWorldClick(leftHeld, true);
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
    clickViewport = viewport;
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
