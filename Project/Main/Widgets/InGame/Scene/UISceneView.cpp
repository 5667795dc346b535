/*
 * Draws a camera's view of a world region inside the interface, either straight onto the screen or
 * through a mask, and hit-tests the mouse against it. Records and SetParameters fill the same
 * fields through shared setters, which scale the rectangle, normalise the light direction and swap
 * textures, so RenderScene can use the stored values as they are. RenderScene first lets
 * CheckOwner drop a stale player, then builds camera, light and renderer afresh for that one draw.
 * The textures and the shader are held from the graphics engine and go back to it in the
 * destructor.
 */
#include "Main/Widgets/InGame/Scene/UISceneView.h"

#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/Player.h"

namespace GAME {

namespace {

// Degrees to radians in single precision, as the records are read.
constexpr float kSceneViewRadiansPerDegree = 0.017453292f;

// Null while there is no engine, so each caller checks the result before loading or unloading.
GraphicsEngine* SceneViewGraphics() { return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr; }

} // namespace

// Without a graphics engine the shader stays null, and RenderScene then shows nothing for a masked
// view; an unmasked one does not need it.
UISceneView::UISceneView()
{
    if (GraphicsEngine* graphics = SceneViewGraphics())
        shader = graphics->LoadShader2(kMaskShader);
}

UISceneView::~UISceneView()
{
    ReplaceTexture(backgroundTexture, nullptr);
    ReplaceTexture(maskTexture, nullptr);
    if (GraphicsEngine* graphics = SceneViewGraphics(); graphics != nullptr && shader != nullptr)
        graphics->UnloadShader2(shader);
}

// A null name only releases the old texture, which is how the destructor uses it. Without a
// graphics engine the pointer is left untouched.
void UISceneView::ReplaceTexture(const GraphicsTexture*& texture, const char* name)
{
    GraphicsEngine* graphics = SceneViewGraphics();
    if (graphics == nullptr)
        return;
    if (texture != nullptr)
        graphics->UnloadTexture(texture);
    texture = name != nullptr ? graphics->LoadTexture(name) : nullptr;
}

void UISceneView::SetViewRect(const Rect& design)
{
    // The plain copy is the final value at full size; ScaleRect overwrites it only on a downsized
    // interface.
    viewRect = design;
    if (IsUIDownsized())
        ScaleRect(design, viewRect, UIScaleAll, false, true);
}

void UISceneView::SetLightDirection(const Vec3& direction)
{
    const float length = direction.Length();
    // Stored at unit length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero, infinite or
    // NaN length cannot be normalised and falls back to straight down.
    lightDirection = length > 0.0f && std::isfinite(length) ? direction * (1.0f / length) : Vec3(0.0f, -1.0f, 0.0f);
}

// Alpha is left alone, so the colours keep the 1 from their initialisers whatever alpha the source
// carries.
void UISceneView::SetRgb(Color& color, const Color& from)
{
    color.red = from.red;
    color.green = from.green;
    color.blue = from.blue;
}

// Numeric keys that are absent overwrite their fields with zero, not with the initial values of
// the class. Texture keys differ: without one, the texture already loaded stays.
void UISceneView::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    // A missing record reads as the empty table: every key its default.
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& keys = objects->GetLoadTable(recordName);
    SetViewRect(Rect(static_cast<float>(keys.GetInt("x", 0)), static_cast<float>(keys.GetInt("y", 0)),
                     static_cast<float>(keys.GetInt("xSize", 0)), static_cast<float>(keys.GetInt("ySize", 0))));
    targetPointName = Name::Create(keys.GetValue("targetPointName", ""));
    targetOffset = Vec3(keys.GetFloat("targetOffset.x", 0.0f), keys.GetFloat("targetOffset.y", 0.0f),
                        keys.GetFloat("targetOffset.z", 0.0f));
    targetPoint = Vec3(keys.GetFloat("targetPoint.x", 0.0f), keys.GetFloat("targetPoint.y", 0.0f),
                       keys.GetFloat("targetPoint.z", 0.0f));
    fieldOfView = keys.GetFloat("cameraFov", 0.0f) * kSceneViewRadiansPerDegree;
    nearPlane = keys.GetFloat("cameraNearPlane", 0.0f);
    farPlane = keys.GetFloat("cameraFarPlane", 0.0f);
    if (const char* name = keys.GetValue("maskTexture", nullptr))
        ReplaceTexture(maskTexture, name);
    SetLightDirection(Vec3(keys.GetFloat("lightDirection.x", 0.0f), keys.GetFloat("lightDirection.y", 0.0f),
                           keys.GetFloat("lightDirection.z", 0.0f)));
    SetRgb(lightColor, Color(keys.GetFloat("lightColor.r", 0.0f), keys.GetFloat("lightColor.g", 0.0f),
                             keys.GetFloat("lightColor.b", 0.0f), 1.0f));
    SetRgb(skyAmbientColor, Color(keys.GetFloat("skyAmbientColor.r", 0.0f), keys.GetFloat("skyAmbientColor.g", 0.0f),
                                  keys.GetFloat("skyAmbientColor.b", 0.0f), 1.0f));
    SetRgb(groundAmbientColor,
           Color(keys.GetFloat("groundAmbientColor.r", 0.0f), keys.GetFloat("groundAmbientColor.g", 0.0f),
                 keys.GetFloat("groundAmbientColor.b", 0.0f), 1.0f));
    if (const char* name = keys.GetValue("backgroundTexture", nullptr))
        ReplaceTexture(backgroundTexture, name);
    SetRgb(backgroundColor,
           Color(keys.GetFloat("backgroundColor.r", 0.0f), keys.GetFloat("backgroundColor.g", 0.0f),
                 keys.GetFloat("backgroundColor.b", 0.0f), 1.0f));
}

// Fields whose bit is clear keep their value. A set texture bit with a null name removes that
// texture, unlike an absent key in a record.
void UISceneView::SetParameters(const UISceneViewParams& params, uint32_t mask)
{
    using P = UISceneViewParams;
    if (mask & P::BitRect)
        SetViewRect(params.rect);
    if (mask & P::BitBackgroundTexture)
        ReplaceTexture(backgroundTexture, params.backgroundTextureName);
    if (mask & P::BitMaskTexture)
        ReplaceTexture(maskTexture, params.maskTextureName);
    if (mask & P::BitTargetPoint)
        targetPoint = params.targetPoint;
    if (mask & P::BitTargetOffset)
        targetOffset = params.targetOffset;
    if (mask & P::BitFieldOfView)
        fieldOfView = params.fieldOfView * kSceneViewRadiansPerDegree;
    if (mask & P::BitNearPlane)
        nearPlane = params.nearPlane;
    if (mask & P::BitFarPlane)
        farPlane = params.farPlane;
    if (mask & P::BitLightDirection)
        SetLightDirection(params.lightDirection);
    if (mask & P::BitBackgroundColor)
        SetRgb(backgroundColor, params.backgroundColor);
    if (mask & P::BitLightColor)
        SetRgb(lightColor, params.lightColor);
    if (mask & P::BitSkyAmbientColor)
        SetRgb(skyAmbientColor, params.skyAmbientColor);
    if (mask & P::BitGroundAmbientColor)
        SetRgb(groundAmbientColor, params.groundAmbientColor);
}

// Moves the rectangle and keeps its size. The point must already be in screen pixels, and the next
// SetViewRect replaces it.
void UISceneView::SetPosition(const Vec2& point)
{
    viewRect.x = point.x;
    viewRect.y = point.y;
}

void UISceneView::CheckOwner()
{
    if (ownerId == 0)
        return;
    const Player* owner = FindObject<Player>(ownerId);
    // The shown player is only compared as a pointer, never dereferenced, so the test holds even
    // if that object has been destroyed.
    if (owner == nullptr || owner->GetPaperDoll() != player) {
        player = nullptr;
        region = nullptr;
    }
}

Coords UISceneView::GetCameraCoords(const Vec3& target) const
{
    // Turning only the offset makes the camera circle the target at constant height and distance:
    // half a turn takes an offset of (0, 1, 3) to (0, 1, -3).
    const Coords turn = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), rotation);
    const Vec3 eye = target + turn.TransformVector(targetOffset);
    return Coords::LookAt(eye, target, Vec3(0.0f, 1.0f, 0.0f));
}

Coords UISceneView::GetLightCoords() const
{
    const Coords turn = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), rotation);
    // The turn is about the vertical axis and leaves y unchanged, so the reference below can be
    // chosen from the unturned direction. For light straight down, y is -1 and the x axis is
    // taken; the y axis would be parallel to it and give a zero cross product.
    const Vec3 forward = turn.TransformVector(lightDirection);
    // Any vector far from the light's own direction will do for its sides.
    const Vec3 reference = std::fabs(lightDirection.y) > 0.5f ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 side = Cross(reference, forward).Unit();
    const Vec3 up = Cross(forward, side).Unit();
    return Coords(side, up, forward, Vec3());
}

void UISceneView::RenderScene(GraphicsCanvas& canvas, const Vec2& offset)
{
    // Must come before region and player are used, since it may clear both.
    CheckOwner();
    if (region == nullptr)
        return;
    // Sizes are cut to whole pixels, so a width of 0.5 counts as none.
    const int width = static_cast<int>(viewRect.width);
    const int height = static_cast<int>(viewRect.height);
    // A view or mask without a size has nothing to show, and no surface of
    // that size can be made.
    if (width <= 0 || height <= 0)
        return;
    if (maskTexture != nullptr && (maskTexture->GetWidth() == 0 || maskTexture->GetHeight() == 0))
        return;

    // A named attachment point is read again at each draw and so follows the player's pose; the
    // fixed point serves when there is no player or no name.
    Vec3 target = targetPoint;
    if (player != nullptr && !(targetPointName == Name::noName))
        target = player->GetAttachedCoordsInRegion(targetPointName, true).GetOrigin().GetRegionPosition();

    const Viewport saved = canvas.GetViewport();
    Camera camera;
    camera.SetCoords(GetCameraCoords(target));
    camera.SetFOV(fieldOfView);
    camera.SetNearPlane(nearPlane);
    camera.SetFarPlane(farPlane);

    RenderSurface* surface = nullptr;
    Viewport viewport(static_cast<int>(viewRect.x + offset.x), static_cast<int>(viewRect.y + offset.y), width, height);
    if (maskTexture != nullptr) {
        // The temporary surface holds nothing but the view, so drawing starts at its corner and
        // the screen offset waits for the final rectangle.
        viewport = Viewport(0, 0, width, height);
        surface = canvas.CreateTemporaryTextureSurface(width, height, RenderTextureFormatRGBA, RenderTextureFormatD16);
        // Nothing on the canvas has been changed yet, so there is nothing to restore here.
        if (surface == nullptr)
            return;
        canvas.SetTargetSurface(surface);
    }

    GraphicsNormalRenderer renderer;
    renderer.SetBackgroundColor(backgroundColor);
    renderer.SetBackgroundTexture(backgroundTexture);
    renderer.SetViewer(region, camera, viewport, camera.GetFrustum(viewport));
    GraphicsLight light;
    light.SetType(GraphicsLight::Global);
    light.SetColor(lightColor);
    light.SetCastsShadows(castsShadows);
    light.SetObjectToWorldCoords(WorldCoords(region, GetLightCoords()));
    renderer.AddLight(light);
    renderer.SetSkyAmbientColor(skyAmbientColor);
    renderer.SetGroundAmbientColor(groundAmbientColor);
    renderer.BuildScene(true);
    renderer.Render(canvas, false, false);
    canvas.SetViewport(saved);

    if (surface == nullptr)
        return;
    // The screen has to be the target again before the shader check can return, or later widgets
    // would draw into the temporary surface.
    canvas.SetTargetSurface(nullptr);
    if (shader == nullptr || !shader->Begin(0))
        return;
    shader->SetTexture(Name::Create("maskTexture"), 0, maskTexture->GetTexture());
    shader->SetTexture(Name::Create("baseTexture"), 0, surface->GetTexture());
    shader->Render("UISceneView");
    // The whole surface is stretched over the unrounded rectangle: a view 200.5 wide is drawn from
    // 200 columns.
    canvas.RenderRect(Rect(viewRect.x + offset.x, viewRect.y + offset.y, viewRect.width, viewRect.height),
                      Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), surface->GetTexture(),
                      RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, Color(1.0f, 1.0f, 1.0f, 1.0f), false);
    shader->End();
}

bool UISceneView::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // A copy, because GetViewRect returns the stored rectangle itself and adding the offset there
    // would shift the view with each event.
    Rect r = GetViewRect();
    r.x += offset.x;
    r.y += offset.y;
    const Vec2 point(event.x, event.y);
    const bool hit = circular ? r.ContainsInCircle(point) : r.Contains(point);
    if (!hit)
        return false;
    // Set before OnClick, so an override that receives the same pointer can name another widget.
    if (taker != nullptr)
        *taker = this;
    using Mouse = InputDevice::MouseEvent;
    const bool buttonDown = event.type == Mouse::TypeLeftDown || event.type == Mouse::TypeRightDown;
    // Releases come here as well, with both flags false. The result is dropped: a hit counts as
    // handled whatever OnClick returns.
    OnClick(buttonDown, event.type == Mouse::TypeLeftDown, taker);
    return true;
}

} // namespace GAME
