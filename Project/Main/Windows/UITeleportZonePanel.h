#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class UIWorldMap;

// A place the teleport map can send the player to: a teleporter the player
// discovered (own, owner -1) or a party member's portal.
struct TeleportDestination
{
    bool own = false;
    uint32_t owner = 0;
    std::u16string name;
    int x = 0;
    int y = 0;
    int z = 0;
};

// A destination laid out on its panel; the rectangle is relative to the
// map window.
struct TeleportIcon : TeleportDestination
{
    Rect rect;
};

// The teleport map's panel of one zone: a frame stretched to the width the
// map gives it, the zone's title, one icon per destination in slots around
// the centre, and, while the mouse is over it, an arrow growing from its left
// edge towards the zone's spot on the area map. Pressing an icon sends the
// player there. Coordinates are pixels relative to the map window.
class UITeleportZonePanel : public UIWidget, public UIButtonListener
{
public:
    static constexpr const char* kCommonRecord = "Records/InGameUI/TeleportMap/ZoneCommon/ZoneCommon.dbr";
    // Hover grows by this much per millisecond.
    static constexpr float kHoverPerMillisecond = 0.004f;
    // A destination closer than this to the player is not travelled to.
    static constexpr float kNearDistance = 4.0f;

    enum FrameSet
    {
        FrameNormal,
        FrameSelected,
        FrameDisabled,
        FrameSetCount
    };

    UITeleportZonePanel() = default;

    // Remembers the zone, reads the common record and the zone's own.
    void LoadFromRecord(const std::string& zoneRecord) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // Never consumes the event; a press on an icon travels there.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    void OnButtonEvent(int /*event*/, UIButton* /*button*/) override {}

    void LoadCommon();
    void DrawFrame(GraphicsCanvas& canvas, const Vec2& point, bool selected);
    void DrawIcons(GraphicsCanvas& canvas, const Vec2& offset);
    void LayoutIcons();
    float ComputeWidth();

    // The steps the map performs at every update.
    void SetOwner(UIWorldMap* map) { owner = map; }
    void SetCurrent(bool value) { current = value; }
    void SetHasOwnTeleporter(bool value) { hasOwnTeleporter = value; }
    // The width the map gives the panel; its left edge, top and centre
    // follow from the zone's place.
    void SetGeometry(float newWidth);
    void ClearDestinations() { destinations.clear(); }
    void AddDestination(bool own, uint32_t destinationOwner, const std::u16string& name, int x, int y, int z);
    int GetIconCount() const { return static_cast<int>(icons.size()); }

    const std::string& GetZoneRecord() const { return zoneRecord; }
    const std::string& GetZoneNameTag() const { return zoneNameTag; }
    bool IsCurrent() const { return current; }
    bool HasOwnTeleporter() const { return hasOwnTeleporter; }
    float GetHover() const { return hover; }
    float GetWidth() const { return width; }
    float GetLeft() const { return left; }
    float GetTop() const { return top; }
    float GetCentreX() const { return centreX; }
    Vec2 GetWindowLocation() const { return Vec2(windowLocationX, windowLocationY); }
    Vec2 GetArrowLocation() const { return Vec2(arrowLocationX, arrowLocationY); }
    const std::vector<TeleportDestination>& GetDestinations() const { return destinations; }
    const std::vector<TeleportIcon>& GetIcons() const { return icons; }
    // The frame set the next draw uses.
    FrameSet GetFrameSet() const;
    // The rectangle the mouse hovers, relative to the map window: the panel's
    // place at the normal left cap's height.
    Rect GetHitRect() const;

private:
    bool HasDestinations() const { return !destinations.empty(); }
    std::u16string ZoneTitle() const;
    void DrawArrow(GraphicsCanvas& canvas, const Vec2& point);

    UIWorldMap* owner = nullptr;
    std::string zoneRecord;
    std::string zoneNameTag;
    float windowLocationX = 0.0f;
    float windowLocationY = 0.0f;
    float arrowLocationX = 0.0f;
    float arrowLocationY = 0.0f;
    std::string titleRecord;
    float titleCentreY = 0.0f;
    std::string titleStyle;
    float iconRowY = 0.0f;
    float iconSpacing = 0.0f;
    int minimumWidth = 0;
    UIBitmap grayShrine;
    // Per set: left cap, centre, right cap.
    std::array<std::array<UIBitmap, 3>, FrameSetCount> frames;
    // Up, over, party up, party over.
    std::array<UIBitmap, 4> iconBitmaps;
    bool current = false;
    bool hasOwnTeleporter = false;
    bool drawnSelected = false;
    float hover = 0.0f;
    float width = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float centreX = 0.0f;
    Vec2 mousePoint{-1.0e6f, -1.0e6f};
    std::vector<TeleportDestination> destinations;
    std::vector<TeleportIcon> icons;
};

// Whether the whole-unit world point lies in a region and more than four
// units from the main player; false without either.
bool IsTeleportDestinationFar(int x, int y, int z);

} // namespace GAME
