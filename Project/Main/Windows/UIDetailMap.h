#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Engine/Graphics/ResetObject.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Scene/Camera.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Engine/World/WorldFrustum.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;
class Region;
class RenderSurface;
class UIPlayerHud;

// A map of the surroundings seen from straight above and turned like the game
// camera: the minimap images of the nearby regions, darkened where the player
// has not been, with icons for the map-relevant things the game reports.
// In compass mode it is the HUD's small circular map with its decoration in
// the screen's top-right corner; in map mode it is the zoomable, pannable pane
// of the map window. The map is drawn into a surface of the map's size first
// and reaches the screen through a mask; the surface is given up on a resize
// and when the device is lost, and made again at the next draw.
class UIDetailMap : public UIWidget, public ResetObject
{
public:
    static constexpr float kMinZoom = 40.0f;
    static constexpr float kMaxZoom = 100.0f;
    static constexpr float kCompassZoom = 20.0f;
    // Units of zoom per second the shown scale glides by.
    static constexpr float kZoomRate = 60.0f;
    // Icon kinds 0 to 13; 9 has no icon.
    static constexpr int kKindCount = 14;
    static constexpr float kMapIconSize = 24.0f;
    static constexpr float kCompassIconSize = 16.0f;
    // Pixels a pulsing icon grows by at the start of its second.
    static constexpr float kPulseGrowth = 20.0f;

    static constexpr const char* kCompassTextRecord = "Records/InGameUI/DetailMap/TextCompassMap.dbr";
    static constexpr const char* kMapTextRecord = "Records/InGameUI/DetailMap/TextDetailMap.dbr";
    static constexpr const char* kFogShader = "Shaders/FOW.ssh";
    static constexpr const char* kMapShader = "Shaders/DetailMapShader.ssh";
    static constexpr const char* kIconShader = "Shaders/BasicTexture.ssh";
    static constexpr const char* kMaskShader = "Shaders/BasicTextureMasked.ssh";
    static constexpr const char* kInvisibleTexture = "System/Textures/Invisible.tex";
    static constexpr const char* kWhiteTexture = "System/Textures/White.tex";
    static constexpr const char* kCircleMaskTexture = "System/Textures/CircleMask.tex";
    static constexpr const char* kCompassLabelStyle = "Records/UI/FontStyles/CompassRollText.dbr";
    static constexpr const char* kMapLabelStyle = "Records/UI/FontStyles/WorldRollText.dbr";

    // An icon drawn this frame: what the labels search, and what a test sees.
    struct MapIconEntry
    {
        std::u16string name;
        Rect rect;
        int kind = 0;
        const GraphicsTexture* texture = nullptr;
    };

    UIDetailMap();
    ~UIDetailMap() override;
    UIDetailMap(const UIDetailMap&) = delete;
    UIDetailMap& operator=(const UIDetailMap&) = delete;

    // The map has no record of its own: its owner sets it up.
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    Rect GetRect() override { return GetRect(Vec2()); }
    Rect GetRect(const Vec2& offset) const { return Rect(x + offset.x, y + offset.y, width, height); }

    void SetCompassMode(bool compass);
    bool IsCompassMode() const { return compassMode; }
    // Gives up the surface; in map mode on a downsized screen the size is scaled.
    void SetSize(float newWidth, float newHeight);
    // In map mode on a downsized screen the point is scaled and aligned as a
    // window position.
    void SetPosition(float newX, float newY);
    Vec2 GetSize() const { return Vec2(width, height); }
    Vec2 GetPosition() const { return Vec2(x, y); }
    // The wanted scale moves by delta within 40..100 and is kept as the
    // option "mapZoom"; the shown scale glides towards it.
    void ZoomBy(float delta);
    float GetZoom() const { return zoom; }
    float GetTargetZoom() const { return targetZoom; }
    // 0 normal, 1 large, 2 empty: only the empty compass, no map.
    void SetDecoration(int value) { decoration = value; }
    int GetDecoration() const { return decoration; }
    void SetShowFog(bool value) { showFog = value; }
    bool GetShowFog() const { return showFog; }
    void SetHud(UIPlayerHud* value) { hud = value; }
    // World units: x along the camera's horizontal right, z along its forward.
    void SetPan(const Vec3& value) { pan = value; }
    const Vec3& GetPan() const { return pan; }
    // The owner's fourteen timers, one per icon kind, in milliseconds.
    void SetPulseTimers(const int* timers) { pulseTimers = timers; }
    void SetMousePosition(int mouseX, int mouseY);

    void OnDeviceLost();
    void OnDeviceReset() {}
    void PreDeviceReset() override { OnDeviceLost(); }
    void PostDeviceReset() override { OnDeviceReset(); }

    // Map pixels: the circle of the compass, the rectangle of the map.
    bool IsInside(const Vec2& point) const;
    Vec2 ClampToMap(const Vec2& point) const;
    // The label of the icon under the mouse, left or right of it; the icons
    // drawn are forgotten in every case.
    void RenderLabels(GraphicsCanvas& canvas, bool placeRight);

    // The top-down camera over the game camera's frame (in its region), moved
    // by the pan and turned with the view.
    static Camera ComputeMapCamera(const Coords& gameCamera, const Vec3& pan, float zoom);

    UIDynamicText& GetLocationText() { return locationText; }
    const std::vector<MinimapGameNugget>& GetEntries() const { return entries; }
    // The view a map follows when no game camera is in a region: the frame
    // (looking along its z axis) in that region. For a map without a game.
    void SetCameraFrame(Region* region, const Coords& frame)
    {
        fixedRegion = region;
        fixedFrame = frame;
    }
    // Replaces what the next update would gather: for a map without a game.
    void SetEntries(const std::vector<MinimapGameNugget>& value) { entries = value; }
    const std::set<Region*>& GetConnectedRegions() const { return connectedRegions; }
    RenderSurface* GetRenderTarget() const { return renderTarget; }
    const Camera& GetMapCamera() const { return mapCamera; }
    // The icons of the last draw, in the order drawn.
    const std::vector<MapIconEntry>& GetLastIcons() const { return lastIcons; }
    // The bitmap of the kind, the pulse form when asked; null for kind 9 and
    // kinds out of range.
    const UIBitmap* GetKindBitmap(int kind, bool over) const;

private:
    void RenderMapContent(GraphicsCanvas& canvas, const std::vector<Region*>& regions);
    void RenderFog(GraphicsCanvas& canvas, const std::vector<Region*>& regions);
    void RenderMapIcons(GraphicsCanvas& canvas, const Vec2& offset);
    void RenderCompassIcons(GraphicsCanvas& canvas, const Vec2& offset);
    void DrawIcon(GraphicsCanvas& canvas, const GraphicsTexture* texture, const Rect& rect, const Vec2* towards);
    // The map camera, the frusta and the regions to draw, from the game camera.
    bool PrepareView(const Viewport& viewport, std::vector<Region*>& regions);
    Region* PlayerRegion() const;
    int PulseTimer(int kind) const;
    void ReleaseRenderTarget();

    UIDynamicText locationText;
    int decoration = 0;
    bool showFog = true;
    bool compassMode = false;
    UIPlayerHud* hud = nullptr;
    const int* pulseTimers = nullptr;
    int mouseX = 0;
    int mouseY = 0;
    RenderSurface* renderTarget = nullptr;
    Camera mapCamera;
    Region* cameraRegion = nullptr;
    Region* fixedRegion = nullptr;
    Coords fixedFrame;
    WorldFrustum viewFrustum;
    WorldFrustum mapFrustum;
    float width = 100.0f;
    float height = 100.0f;
    float x = 0.0f;
    float y = 0.0f;
    Vec3 pan;
    float zoom = kMinZoom;
    float targetZoom = kMinZoom;
    GraphicsShader2* fogShader = nullptr;
    GraphicsShader2* mapShader = nullptr;
    GraphicsShader2* iconShader = nullptr;
    GraphicsShader2* maskShader = nullptr;
    const GraphicsTexture* invisibleTexture = nullptr;
    const GraphicsTexture* whiteTexture = nullptr;
    const GraphicsTexture* circleMaskTexture = nullptr;
    UIBitmap compassLarge;
    UIBitmap compassEmpty;
    UIBitmap compassNormal;
    // Per kind, normal and pulse ("Over") forms.
    std::array<UIBitmap, kKindCount> kindIcons;
    std::array<UIBitmap, kKindCount> kindOverIcons;
    std::vector<MinimapGameNugget> entries;
    std::vector<MapIconEntry> iconsDrawn;
    std::vector<MapIconEntry> lastIcons;
    std::set<Region*> connectedRegions;
};

} // namespace GAME
