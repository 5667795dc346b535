/*
 * Draws the world from straight above, as a round compass or a rectangular map, with icons on it.
 * Update gathers the icon entries and the regions connected to the player's; Render aims a
 * top-down camera, paints the region images on an off-screen surface, copies that through a mask
 * and adds the icons. The two feed each other: PrepareView keeps only regions in the set from
 * Update, and Update asks for entries with the frustum PrepareView left. With a player present,
 * Update must therefore run before Render, or no region is drawn. compassMode picks the shape,
 * zoom and icon rules.
 */
#include "Main/Windows/UIDetailMap.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Scene/FogOfWar.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/TextMeasures.h"
#include "Main/Hud/UIPlayerHud.h"

namespace GAME {

namespace {

GraphicsEngine* DetailMapGraphics() { return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr; }

// The engine's world comes first; the current world stands in when there is no engine or it has no
// world.
World* DetailMapWorld()
{
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    return world != nullptr ? world : World::GetCurrent();
}

// Normal and pulse textures of each icon kind; kind 9 has none.
struct DetailMapKindTextures
{
    // Null means that the kind has no icon; the constructor and GetKindBitmap test this field for
    // it.
    const char* normal;
    const char* over;
};
// The row number is the kind an entry carries, so rows cannot be moved without changing the kind
// constants below and whatever fills the entries. Row 12 has one image for both forms, so its
// pulse shows by size alone.
constexpr DetailMapKindTextures kDetailMapKindTextures[UIDetailMap::kKindCount] = {
    {"InGameUI/Map/Icons/IconSmallHeroNub01.tex", "InGameUI/Map/Icons/IconSmallHeroNubOver01.tex"},
    {"InGameUI/Map/Icons/IconSmallParty01.tex", "InGameUI/Map/Icons/IconSmallPartyOver01.tex"},
    {"InGameUI/Map/Icons/IconSmallNPC01.tex", "InGameUI/Map/Icons/IconSmallNPCOver01.tex"},
    {"InGameUI/Map/Icons/IconSmallTeleport01.tex", "InGameUI/Map/Icons/IconSmallTeleportOver01.tex"},
    {"InGameUI/Map/Icons/IconSmallRespawn01.tex", "InGameUI/Map/Icons/IconSmallRespawnOver01.tex"},
    {"InGameUI/Map/Icons/IconSmallShrine01.tex", "InGameUI/Map/Icons/IconSmallShrineOver01.tex"},
    {"InGameUI/Map/Icons/IconSmallAreaOfInterest01.tex", "InGameUI/Map/Icons/IconSmallAreaOfInterestOver01.tex"},
    {"InGameUI/Map/Icons/IconSmallMarket01.tex", "InGameUI/Map/Icons/IconSmallMarketOver01.tex"},
    {"InGameUI/Map/Icons/IconSmallQuest01.tex", "InGameUI/Map/Icons/IconSmallQuestOver01.tex"},
    {nullptr, nullptr},
    {"InGameUI/Map/Icons/IconSmallReallocation01.tex", "InGameUI/Map/Icons/IconSmallReallocationOver01.tex"},
    {"ZIrad/UI/Map/Icons/IconSmallEnchanter01.tex", "ZIrad/UI/Map/Icons/IconSmallEnchanterOver01.tex"},
    {"ZIrad/Items/Gravestones/GraveIcon01.tex", "ZIrad/Items/Gravestones/GraveIcon01.tex"},
    {"ZIrad/UI/DetailMap/Icons/IconSmallCaravan01.tex", "ZIrad/UI/DetailMap/Icons/IconSmallCaravanOver01.tex"},
};

// These are row numbers of the table above, named because the icon code treats these kinds
// differently.
constexpr int kDetailMapHeroKind = 0;
constexpr int kDetailMapPartyKind = 1;
constexpr int kDetailMapNpcKind = 2;
constexpr int kDetailMapShrineKind = 5;

// The camera floats this far above the ground it maps.
constexpr float kDetailMapCameraHeight = 100.0f;

// Drops the height and scales the rest to length 1. An axis that is nearly vertical has no ground
// direction and gives Vec3(), whose zero length ComputeMapCamera takes as the sign to try another
// axis.
Vec3 DetailMapFlatten(const Vec3& axis)
{
    const Vec3 flat(axis.x, 0.0f, axis.z);
    const float length = flat.Length();
    return length > 1e-6f ? flat * (1.0f / length) : Vec3();
}

// A NaN value passes through, because its comparisons are all false; callers that may get one test
// with isfinite first.
float DetailMapClamp(float value, float low, float high) { return std::min(std::max(value, low), high); }

const GraphicsTexture* DetailMapLoadTexture(const char* name)
{
    GraphicsEngine* graphics = DetailMapGraphics();
    return graphics != nullptr ? graphics->LoadTexture(name) : nullptr;
}

// The quad of a region's ground box at height 0, in the drawer's current
// region, the image's top row along the box's far (largest z) edge.
void DetailMapDrawRegionQuad(GraphicsPrimitiveDrawer& drawer, const ABBox& box)
{
    const Vec3 low = box.GetMin();
    const Vec3 high = box.GetMax();
    struct Corner
    {
        Vec3 point;
        Vec2 uv;
    };
    // Two triangles that share the diagonal from the far low-x corner to the near high-x corner,
    // which is why those two corners appear twice.
    const Corner corners[6] = {{Vec3(low.x, 0.0f, high.z), Vec2(0, 0)},  {Vec3(high.x, 0.0f, high.z), Vec2(1, 0)},
                               {Vec3(high.x, 0.0f, low.z), Vec2(1, 1)},  {Vec3(low.x, 0.0f, high.z), Vec2(0, 0)},
                               {Vec3(high.x, 0.0f, low.z), Vec2(1, 1)},  {Vec3(low.x, 0.0f, low.z), Vec2(0, 1)}};
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    for (const Corner& corner : corners) {
        drawer.SetTexCoord(corner.uv);
        drawer.SetVertex(corner.point);
    }
    drawer.End();
}

} // namespace

// Without a graphics engine the shaders and textures stay unset; the drawing code tests each
// before use and leaves out or simplifies what depends on it.
UIDetailMap::UIDetailMap()
{
    if (GraphicsEngine* graphics = DetailMapGraphics()) {
        fogShader = graphics->LoadShader2(kFogShader);
        mapShader = graphics->LoadShader2(kMapShader);
        iconShader = graphics->LoadShader2(kIconShader);
        maskShader = graphics->LoadShader2(kMaskShader);
    }
    invisibleTexture = DetailMapLoadTexture(kInvisibleTexture);
    whiteTexture = DetailMapLoadTexture(kWhiteTexture);
    circleMaskTexture = DetailMapLoadTexture(kCircleMaskTexture);
    compassLarge.SetTexture("InGameUI/HudCompassLarge01.tex");
    compassEmpty.SetTexture("InGameUI/HudCompassEmpty01.tex");
    compassNormal.SetTexture("InGameUI/HudCompass01.tex");
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (kDetailMapKindTextures[kind].normal == nullptr)
            continue;
        kindIcons[kind].SetTexture(kDetailMapKindTextures[kind].normal);
        kindOverIcons[kind].SetTexture(kDetailMapKindTextures[kind].over);
    }
    // The stored zoom is tested before the clamp, which would let a NaN through. Setting zoom and
    // targetZoom together makes the map open at the stored zoom instead of gliding to it.
    const float stored = gEngine != nullptr ? gEngine->GetOptions()->GetFloat(Options::mapZoom) : kMinZoom;
    zoom = targetZoom = DetailMapClamp(std::isfinite(stored) ? stored : kMinZoom, kMinZoom, kMaxZoom);
    if (gEngine != nullptr)
        gEngine->RegisterResetObject(this);
}

// Gives back the surface, then each shader and texture that was really loaded. Unregistering last
// keeps the engine from holding on to a destroyed widget.
UIDetailMap::~UIDetailMap()
{
    ReleaseRenderTarget();
    if (GraphicsEngine* graphics = DetailMapGraphics()) {
        for (GraphicsShader2* shader : {fogShader, mapShader, iconShader, maskShader})
            if (shader != nullptr)
                graphics->UnloadShader2(shader);
        for (const GraphicsTexture* texture : {invisibleTexture, whiteTexture, circleMaskTexture})
            if (texture != nullptr)
                graphics->UnloadTexture(texture);
    }
    if (gEngine != nullptr)
        gEngine->UnregisterResetObject(this);
}

// Call this before SetSize and SetPosition: both look at compassMode to decide whether to scale,
// and neither is run again from here.
void UIDetailMap::SetCompassMode(bool compass)
{
    compassMode = compass;
    locationText.LoadFromRecord(compass ? kCompassTextRecord : kMapTextRecord);
}

void UIDetailMap::SetSize(float newWidth, float newHeight)
{
    // Render creates the surface only when there is none, at the size valid then, so the old one
    // has to go before the size changes.
    ReleaseRenderTarget();
    width = newWidth;
    height = newHeight;
    // The compass keeps its given size on a downsized interface; only the map is scaled. Callers
    // pass unscaled sizes each time.
    if (IsUIDownsized() && !compassMode) {
        ScaleXValues({&width});
        ScaleYValues({&height});
    }
}

void UIDetailMap::SetPosition(float newX, float newY)
{
    x = newX;
    y = newY;
    if (IsUIDownsized() && !compassMode) {
        Vec2 scaled;
        ScaleToScreen(Vec2(newX, newY), scaled);
        x = scaled.x;
        y = scaled.y;
    }
}

// Moves only the target; Update lets zoom follow over time. The option stores the target too, so
// the chosen zoom is kept even if the glide has not finished.
void UIDetailMap::ZoomBy(float delta)
{
    // A NaN would survive the clamp, stay in targetZoom and be written to the options.
    if (!std::isfinite(delta))
        return;
    targetZoom = DetailMapClamp(targetZoom + delta, kMinZoom, kMaxZoom);
    if (gEngine != nullptr)
        gEngine->GetOptions()->SetFloat(Options::mapZoom, targetZoom);
}

// Takes the same screen coordinates as the icon rectangles, since RenderLabels measures the
// distance between the two.
void UIDetailMap::SetMousePosition(int newX, int newY)
{
    mouseX = newX;
    mouseY = newY;
}

// The pointer is cleared even when there is no device to destroy the surface with, so the next
// Render makes a new one.
void UIDetailMap::ReleaseRenderTarget()
{
    if (renderTarget == nullptr)
        return;
    GraphicsEngine* graphics = DetailMapGraphics();
    RenderDevice* device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
    if (device != nullptr)
        device->DestroySurface(renderTarget);
    renderTarget = nullptr;
}

// The surface does not outlive the device; Render builds another at its next call.
void UIDetailMap::OnDeviceLost() { ReleaseRenderTarget(); }

Region* UIDetailMap::PlayerRegion() const
{
    const Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    return player != nullptr ? player->GetCoords().GetOrigin().GetRegion() : nullptr;
}

// Zero means no pulse, and stands for missing timers and for kinds outside the array as well.
int UIDetailMap::PulseTimer(int kind) const
{
    return pulseTimers != nullptr && kind >= 0 && kind < kKindCount ? pulseTimers[kind] : 0;
}

// The range is tested before the table is read. Whether the result is null depends on the kind
// alone, so a kind with a normal bitmap also has its pulse form.
const UIBitmap* UIDetailMap::GetKindBitmap(int kind, bool over) const
{
    if (kind < 0 || kind >= kKindCount || kDetailMapKindTextures[kind].normal == nullptr)
        return nullptr;
    return over ? &kindOverIcons[kind] : &kindIcons[kind];
}

void UIDetailMap::Update(int elapsed)
{
    if (zoom != targetZoom) {
        // The step is in zoom units: elapsed milliseconds as seconds times kZoomRate. A distance
        // within one step snaps to the target, so the zoom cannot swing around it, and a negative
        // elapsed counts as 0.
        const float step = static_cast<float>(std::max(elapsed, 0)) * 0.001f * kZoomRate;
        if (std::fabs(targetZoom - zoom) <= step)
            zoom = targetZoom;
        else
            zoom += targetZoom > zoom ? step : -step;
    }
    // Set in every Update, so neither the stored option nor ZoomBy changes the compass for longer
    // than until the next one.
    if (compassMode)
        zoom = targetZoom = kCompassZoom;

    // viewFrustum is the one from the last PrepareView, so the entries follow the view one Render
    // behind.
    if (gGameEngine != nullptr) {
        entries.clear();
        gGameEngine->GetDetailMapData(entries, viewFrustum);
    }
    connectedRegions.clear();
    Region* playerRegion = PlayerRegion();
    if (playerRegion != nullptr)
        World::GetConnectedRegionSet(playerRegion, connectedRegions, compassMode ? 3 : 1000);
    // Entries without a region are dropped, as are those in regions not connected to the player's.
    // Without a player region the set is empty and must not serve as a filter, or every entry
    // would go.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const MinimapGameNugget& entry) {
                                     Region* region = entry.position.GetRegion();
                                     return region == nullptr ||
                                            (playerRegion != nullptr && connectedRegions.count(region) == 0);
                                 }),
                  entries.end());

    // Sets the text only; Render draws it for as long as the engine's cinematic text is not empty.
    if (gEngine != nullptr && !gEngine->GetCinematicText().empty()) {
        LocalizationManager* texts = LocalizationManager::Instance();
        const char16_t* text = texts != nullptr ? texts->Localize(gEngine->GetCinematicText().c_str()) : nullptr;
        if (text != nullptr)
            locationText.SetText(text);
    }
}

// Builds an orthographic camera above the game camera's ground point, turned so that the game
// view's forward direction is up on the map. pan moves it along the view's right and forward, not
// along the world axes.
Camera UIDetailMap::ComputeMapCamera(const Coords& gameCamera, const Vec3& pan, float zoom)
{
    // The camera's x axis points to the left edge of the view.
    Vec3 right = DetailMapFlatten(gameCamera.xAxis * -1.0f);
    // For a game camera looking straight down, zAxis (0, -1, 0) flattens to nothing, and a yAxis
    // of (0, 0, 1) then supplies the forward direction.
    Vec3 forward = DetailMapFlatten(gameCamera.zAxis);
    // A camera looking straight down has its forward in its up axis.
    if (forward.Length() == 0.0f)
        forward = DetailMapFlatten(gameCamera.yAxis);
    if (forward.Length() == 0.0f)
        forward = Vec3(0.0f, 0.0f, 1.0f);
    // Turns forward by a quarter: (0, 0, 1) gives (1, 0, 0).
    if (right.Length() == 0.0f)
        right = Vec3(forward.z, 0.0f, -forward.x);
    Vec3 target(gameCamera.origin.x, 0.0f, gameCamera.origin.z);
    target = target + right * pan.x + forward * pan.z;
    Camera camera;
    camera.SetType(Camera::Orthographic);
    // zoom sets the ground covered, so a larger zoom shows more and smaller: 10 covers 40 by 30
    // units.
    camera.SetWidth(zoom * 4.0f);
    camera.SetHeight(zoom * 3.0f);
    camera.SetNearPlane(1.0f);
    // The camera sits at height 100, so planes at 1 and 200 take in heights from 99 down to -100.
    camera.SetFarPlane(kDetailMapCameraHeight * 2.0f);
    // Forward serves as the up vector because the camera looks straight down, where a vertical up
    // would be parallel to the view.
    camera.SetCoords(Coords::LookAt(target + Vec3(0.0f, kDetailMapCameraHeight, 0.0f), target, forward));
    return camera;
}

// Sets cameraRegion, mapCamera and mapFrustum, which the drawing methods rely on, so it has to run
// before them. It returns false only when there is no region to draw from; with a region but no
// world it returns true and leaves the list empty.
bool UIDetailMap::PrepareView(const Viewport& gameViewport, std::vector<Region*>& regions)
{
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    // The fixed frame and region serve when there is no game camera or it has no region;
    // viewFrustum then keeps its last value.
    Coords frame = fixedFrame;
    cameraRegion = fixedRegion;
    if (camera != nullptr && camera->GetRegion() != nullptr) {
        cameraRegion = camera->GetRegion();
        // The map centres on what the view looks at (the hero), not on the
        // eye floating behind it.
        frame = camera->GetRegionCamera().GetCoords();
        frame.origin = cameraRegion->GetRelativePosition(camera->GetTarget());
        viewFrustum = camera->GetFrustum(gameViewport);
        // Widened by the level loading margin, so that the next Update also asks about entries
        // just outside the view.
        viewFrustum.GetRegionFrustum() = viewFrustum.GetRegionFrustum().Offset(Engine::GetLevelLoadInflation());
    }
    if (cameraRegion == nullptr)
        return false;
    mapCamera = ComputeMapCamera(frame, pan, zoom);
    const Viewport mapViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    mapFrustum = WorldFrustum(cameraRegion, mapCamera.GetFrustum(mapViewport));
    World* world = cameraRegion->GetWorld() != nullptr ? cameraRegion->GetWorld() : DetailMapWorld();
    if (world == nullptr)
        return true;
    world->GetRegionsInFrustum(regions, cameraRegion, mapFrustum.GetRegionFrustum(), false);
    // The same rule as for the entries: connected regions only, and no filter without a player
    // region.
    if (PlayerRegion() != nullptr)
        regions.erase(std::remove_if(regions.begin(), regions.end(),
                                     [this](Region* region) { return connectedRegions.count(region) == 0; }),
                      regions.end());
    return true;
}

// Draws into the off-screen surface, so the viewport starts at 0, 0 and not at the widget's place.
// A region without an image keeps the cleared black.
void UIDetailMap::RenderMapContent(GraphicsCanvas& canvas, const std::vector<Region*>& regions)
{
    const Viewport mapViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    canvas.SetViewport(mapViewport);
    if (mapShader != nullptr) {
        GraphicsPrimitiveDrawer drawer(canvas);
        drawer.SetCamera(cameraRegion, mapCamera, mapViewport);
        drawer.SetShader(mapShader);
        for (Region* region : regions) {
            // Nothing else loads the images: the compass loads them too.
            RenderTexture* image = region->GetMinimapImage(true);
            if (image == nullptr)
                continue;
            const RenderTexture* fog = nullptr;
            if (compassMode) {
                // The compass binds the invisible texture in place of fog, so the shader's second
                // texture does not depend on what has been explored.
                fog = invisibleTexture != nullptr ? invisibleTexture->GetTexture() : nullptr;
            } else if (FogOfWar* map = region->GetFogOfWar(true)) {
                // The texture is brought up to date before it is fetched, here and in RenderFog.
                map->UpdateTexture();
                fog = map->GetTexture();
            }
            drawer.SetTexture0(image);
            drawer.SetTexture1(fog);
            drawer.SetRegion(region);
            drawer.SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
            DetailMapDrawRegionQuad(drawer, region->GetBoundingBox());
        }
    }
    if (showFog)
        RenderFog(canvas, regions);
}

// An extra layer over the finished region images, drawn only while showFog is set. Regions without
// a fog map or fog texture are skipped.
void UIDetailMap::RenderFog(GraphicsCanvas& canvas, const std::vector<Region*>& regions)
{
    if (fogShader == nullptr)
        return;
    const Viewport mapViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    GraphicsPrimitiveDrawer drawer(canvas);
    drawer.SetCamera(cameraRegion, mapCamera, mapViewport);
    drawer.SetShader(fogShader);
    for (Region* region : regions) {
        FogOfWar* fog = region->GetFogOfWar(false);
        if (fog == nullptr)
            continue;
        fog->UpdateTexture();
        if (fog->GetTexture() == nullptr)
            continue;
        drawer.SetTexture0(fog->GetTexture());
        drawer.SetRegion(region);
        drawer.SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
        // A fog map's cells start at the region's origin and span twice the
        // box's half sizes.
        const Vec3 half = region->GetBoundingBox().halfExtents;
        // The half sizes serve as the centre too, so the box starts at zero: a half size of 64
        // gives 0 to 128 instead of -64 to 64.
        DetailMapDrawRegionQuad(drawer, ABBox(Vec3(half.x, 0.0f, half.z), Vec3(half.x, 0.0f, half.z)));
    }
}

// With towards the icon is turned to face that screen point; without it, or without the icon
// shader, it is drawn upright.
void UIDetailMap::DrawIcon(GraphicsCanvas& canvas, const GraphicsTexture* texture, const Rect& rect,
                           const Vec2* towards)
{
    if (texture == nullptr || texture->GetTexture() == nullptr)
        return;
    if (towards == nullptr || iconShader == nullptr) {
        canvas.RenderRect(rect, Rect(0.0f, 0.0f, static_cast<float>(texture->GetWidth()),
                                     static_cast<float>(texture->GetHeight())),
                          texture, Color(1.0f, 1.0f, 1.0f, 1.0f));
        return;
    }
    const Vec2 centre(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
    Vec2 aim = *towards;
    // A zero or vertical direction projects onto the icon's own centre and gives no angle, so the
    // icon then points up the screen, where y gets smaller.
    if (std::fabs(aim.x - centre.x) < 1e-4f && std::fabs(aim.y - centre.y) < 1e-4f)
        aim = Vec2(centre.x, centre.y - 1.0f);
    GraphicsPrimitiveDrawer drawer(canvas);
    drawer.Enable2DMode(canvas.GetViewport());
    drawer.SetShader(iconShader);
    drawer.SetTexture0(texture->GetTexture());
    drawer.SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    Draw2DOrientedQuad(drawer, centre, aim, Vec2(rect.width, rect.height));
}

// Fills iconsDrawn but leaves the labels to a separate RenderLabels call. That call is what
// empties the list, so each map Render needs one after it, or old icons stay in the hover test.
void UIDetailMap::RenderMapIcons(GraphicsCanvas& canvas, const Vec2& offset)
{
    const Viewport mapViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    const World* world = cameraRegion != nullptr && cameraRegion->GetWorld() != nullptr ? cameraRegion->GetWorld()
                                                                                      : DetailMapWorld();
    const Rect mapRect = GetRect(offset);
    canvas.SetClippingRect(mapRect);
    for (const MinimapGameNugget& entry : entries) {
        // Entries in fog stay hidden unless their flag is set.
        if (!entry.flag && world != nullptr && world->IsInFog(entry.position))
            continue;
        const UIBitmap* bitmap = GetKindBitmap(entry.kind, false);
        if (bitmap == nullptr || cameraRegion == nullptr)
            continue;
        const Vec3 position = cameraRegion->GetRelativePosition(entry.position);
        const Vec2 projected = mapCamera.Project(position, mapViewport);
        // A second point one direction step away gives the heading on the map, whatever way the
        // camera is turned.
        const Vec2 pointed = mapCamera.Project(position + entry.direction, mapViewport);
        float size = kMapIconSize;
        const int timer = PulseTimer(entry.kind);
        if (timer >= 1) {
            // The growth is cut to whole pixels: a timer of 500 adds half of kPulseGrowth, rounded
            // down.
            size += static_cast<float>(static_cast<int>(static_cast<float>(timer) * 0.001f * kPulseGrowth));
            bitmap = GetKindBitmap(entry.kind, true);
        }
        // Projected points are relative to the map; the widget position and offset bring them to
        // the screen.
        const Vec2 centre(projected.x + x + offset.x, projected.y + y + offset.y);
        const Rect rect(centre.x - size / 2.0f, centre.y - size / 2.0f, size, size);
        if (mapRect.Contains(centre))
            iconsDrawn.push_back(MapIconEntry{entry.text, rect, entry.kind, bitmap->GetTexture()});
        // Only icons whose centre lies within the map are drawn; the clipping rectangle trims what
        // sticks out over the edge.
        if (!(projected.x > 0.0f && projected.x < width && projected.y > 0.0f && projected.y < height))
            continue;
        const Vec2 towards(pointed.x + x + offset.x, pointed.y + y + offset.y);
        DrawIcon(canvas, bitmap->GetTexture(), rect, entry.kind == kDetailMapHeroKind ? &towards : nullptr);
        lastIcons.push_back(MapIconEntry{entry.text, rect, entry.kind, bitmap->GetTexture()});
    }
    // Taken off again so that what is drawn next is not cut to the map.
    canvas.ClearClippingRect();
}

// Unlike the map, the compass does not test for fog, keeps one icon size without a pulse and draws
// its labels itself, on the left of the icon.
void UIDetailMap::RenderCompassIcons(GraphicsCanvas& canvas, const Vec2& offset)
{
    const Viewport mapViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    for (const MinimapGameNugget& entry : entries) {
        if (entry.position.GetRegion() == nullptr || cameraRegion == nullptr)
            continue;
        // The compass always shows its own hero in the bright form.
        const UIBitmap* bitmap = GetKindBitmap(entry.kind, entry.kind == kDetailMapHeroKind);
        if (bitmap == nullptr)
            continue;
        const Vec3 position = cameraRegion->GetRelativePosition(entry.position);
        Vec2 projected = mapCamera.Project(position, mapViewport);
        Vec2 pointed = mapCamera.Project(position + entry.direction, mapViewport);
        // Far entries are held at the rim to show their direction, except these two kinds, which
        // vanish outside the circle.
        if (entry.kind != kDetailMapNpcKind && entry.kind != kDetailMapShrineKind) {
            const Vec2 clamped = ClampToMap(projected);
            // The aim moves by the same amount as the icon, so the heading stays. An icon moved
            // from (188, 64) to (126, 64) has its aim moved from (188, 63) to (126, 63), still
            // pointing up.
            pointed = Vec2(pointed.x + clamped.x - projected.x, pointed.y + clamped.y - projected.y);
            projected = clamped;
        }
        if (!IsInside(projected))
            continue;
        const float size = kCompassIconSize;
        const Vec2 centre(projected.x + x + offset.x, projected.y + y + offset.y);
        const Rect rect(centre.x - size / 2.0f, centre.y - size / 2.0f, size, size);
        const bool turned = entry.kind == kDetailMapHeroKind || entry.kind == kDetailMapPartyKind ||
                            entry.kind == kDetailMapNpcKind;
        const Vec2 towards(pointed.x + x + offset.x, pointed.y + y + offset.y);
        DrawIcon(canvas, bitmap->GetTexture(), rect, turned ? &towards : nullptr);
        iconsDrawn.push_back(MapIconEntry{entry.text, rect, entry.kind, bitmap->GetTexture()});
        lastIcons.push_back(iconsDrawn.back());
    }
    RenderLabels(canvas, false);
}

bool UIDetailMap::IsInside(const Vec2& point) const
{
    if (compassMode) {
        const float dx = point.x - width / 2.0f;
        const float dy = point.y - height / 2.0f;
        // The 0.01 allows for rounding: a point ClampToMap has put on the rim may come out
        // slightly beyond the radius and would otherwise be dropped.
        return std::sqrt(dx * dx + dy * dy) <= width / 2.0f - 2.0f + 0.01f;
    }
    return point.x >= 0.0f && point.x <= width && point.y >= 0.0f && point.y <= height;
}

Vec2 UIDetailMap::ClampToMap(const Vec2& point) const
{
    if (!compassMode)
        return Vec2(DetailMapClamp(point.x, 0.0f, width), DetailMapClamp(point.y, 0.0f, height));
    const Vec2 centre(width / 2.0f, height / 2.0f);
    // The radius comes from the width alone, so the compass has to be square. The 2 pixels match
    // the margin in IsInside.
    const float radius = width / 2.0f - 2.0f;
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= radius || distance <= 0.0f)
        return point;
    // With a size of 128 the centre is 64 and the radius 62: the point (188, 64) is 124 away, its
    // offset is halved, and it lands on (126, 64).
    return Vec2(centre.x + dx * radius / distance, centre.y + dy * radius / distance);
}

// Shows at most one label, for the icon under the mouse, then empties iconsDrawn for the next
// frame.
void UIDetailMap::RenderLabels(GraphicsCanvas& canvas, bool placeRight)
{
    const std::string style = compassMode ? kCompassLabelStyle : kMapLabelStyle;
    // Goes backwards because later icons are drawn over earlier ones, so the topmost wins.
    for (auto icon = iconsDrawn.rbegin(); icon != iconsDrawn.rend(); ++icon) {
        const float cx = icon->rect.x + icon->rect.width / 2.0f;
        const float cy = icon->rect.y + icon->rect.height / 2.0f;
        const float dx = cx - static_cast<float>(mouseX);
        const float dy = cy - static_cast<float>(mouseY);
        // The hit area is a circle: a 16 pixel icon reacts within less than 8 pixels of its
        // centre.
        if (std::sqrt(dx * dx + dy * dy) >= icon->rect.width / 2.0f)
            continue;
        const FontStyle* fontStyle = StyleManager::Get()->GetStyle(style);
        // Ends the search, so an unnamed icon on top also hides the label of the one beneath it.
        if (fontStyle == nullptr || icon->name.empty())
            break;
        const float textWidth =
            static_cast<float>(GraphicsFont::GetStringWidth(fontStyle->font, icon->name, fontStyle->size));
        const float textHeight = MeasureTextHeight(icon->name, static_cast<float>(fontStyle->size), 1.0f);
        // The 3 pixels are the background's border. For an icon at 100, 16 wide, with a text of
        // 50: on the right the text starts at 119 and its background at 116; on the left the text
        // starts at 47 and the background ends at 100.
        const float textX = placeRight ? icon->rect.x + icon->rect.width + 3.0f : icon->rect.x - textWidth - 3.0f;
        const float textY = icon->rect.y + 5.0f;
        if (hud != nullptr)
            hud->DrawBasicBackground(canvas, textX - 3.0f, textY - 3.0f, textWidth + 6.0f, textHeight + 6.0f, 1.0f);
        canvas.RenderText(static_cast<int>(textX), static_cast<int>(textY), icon->name.c_str(), style, 1.0f);
        break;
    }
    iconsDrawn.clear();
}

void UIDetailMap::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    // lastIcons describes this call alone, and is left empty when decoration 2 ends it early.
    lastIcons.clear();
    const UIBitmap& frame = decoration == 1 ? compassLarge : decoration == 2 ? compassEmpty : compassNormal;
    // Only the compass wears the decoration: the map window's pane drawing it
    // would put a compass back in the corner after the player hid it.
    if (compassMode && frame.HasTexture()) {
        const float frameWidth = static_cast<float>(frame.GetTextureWidth());
        const float frameHeight = static_cast<float>(frame.GetTextureHeight());
        // Placed against the screen's right edge, whatever the widget's position: a 256 wide frame
        // on a 1920 wide screen starts at 1664.
        canvas.RenderRect(Rect(static_cast<float>(GetScreenWidth()) - frameWidth, 0.0f, frameWidth, frameHeight),
                          Rect(0.0f, 0.0f, frameWidth, frameHeight), frame.GetTexture(), Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    if (gEngine != nullptr && !gEngine->GetCinematicText().empty())
        locationText.Render(canvas, offset, 1.0f);
    if (decoration == 2)
        return;

    // Kept because the drawing below changes the viewport; it also gives the game view's frustum
    // in PrepareView.
    const Viewport gameViewport = canvas.GetViewport();
    std::vector<Region*> regions;
    const bool haveView = PrepareView(gameViewport, regions);
    const int surfaceWidth = static_cast<int>(width);
    const int surfaceHeight = static_cast<int>(height);
    if (haveView && surfaceWidth > 0 && surfaceHeight > 0) {
        // Created on first use and again after a size change or a lost device.
        if (renderTarget == nullptr)
            renderTarget = canvas.CreateTextureSurface(surfaceWidth, surfaceHeight, RenderTextureFormatRGBA,
                                                       RenderTextureFormatNone);
        if (renderTarget != nullptr) {
            // The previous target has to be put back before the copy, which reads from the surface
            // just painted.
            RenderSurface* previous = canvas.GetTargetSurface();
            // The map starts from a known state, unclipped, whatever the
            // interface drew before it.
            canvas.SetTargetSurface(renderTarget);
            canvas.SetDefaultState();
            canvas.ClearClippingRect();
            canvas.SetViewport(Viewport(0, 0, surfaceWidth, surfaceHeight));
            canvas.SetClearColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
            canvas.Clear(RenderClearColor, 1.0f);
            RenderMapContent(canvas, regions);
            canvas.SetTargetSurface(previous);
            canvas.SetViewport(gameViewport);
            // The circle cuts the compass round; the white texture lets the map's whole rectangle
            // through.
            const GraphicsTexture* mask = compassMode ? circleMaskTexture : whiteTexture;
            // The map's drawers leave their states behind them.
            canvas.SetDefaultState();
            // Without the shader or the mask the picture is not copied at all, though the icons
            // below are still drawn. The textures are set between Begin and Render, and End
            // follows the drawn rectangle.
            if (maskShader != nullptr && mask != nullptr && maskShader->Begin(0)) {
                maskShader->SetTexture(Name::Create("maskTexture"), 0, mask->GetTexture());
                maskShader->SetTexture(Name::Create("baseTexture"), 0, renderTarget->GetTexture());
                maskShader->Render("UIDetailMapWidget");
                canvas.RenderRect(Rect(x + offset.x, y + offset.y, width, height),
                                  Rect(0.0f, 0.0f, width, height), renderTarget->GetTexture(), RenderBlendSourceAlpha,
                                  RenderBlendInverseSourceAlpha, Color(1.0f, 1.0f, 1.0f, 1.0f), false);
                maskShader->End();
            }
        }
    }
    // The icons go straight to the screen, after the copy, so the mask does not cut them and they
    // lie over the picture.
    if (haveView) {
        canvas.SetViewport(gameViewport);
        if (compassMode)
            RenderCompassIcons(canvas, offset);
        else
            RenderMapIcons(canvas, offset);
    }
    // Leaves the viewport and states as the next widget expects them, even if nothing was drawn.
    canvas.SetViewport(gameViewport);
    canvas.SetDefaultState();
}

} // namespace GAME
