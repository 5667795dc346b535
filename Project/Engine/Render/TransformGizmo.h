#pragma once

#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class Camera;
class GraphicsCanvas;
class GraphicsPrimitiveDrawer;
class Viewport;
struct Color;

// The editor's move-and-rotate widget: three axis arrows (translate) or three
// rings (rotate) at a placement, picked with the mouse within 10 pixels and
// dragged to move the placement (snapped to a grid) or turn it about the
// picked axis. Mouse positions are in image space, 0 to 1 across the
// viewport. A plain value, copied whole.
class TransformGizmo
{
public:
    enum Mode
    {
        ModeTranslate = 0,
        ModeRotate = 1,
    };

    // Pixels within which the mouse picks an arrow or a ring.
    static constexpr float kPickDistance = 10.0f;
    // Polyline of a ring: 33 points, the last segment retracing the first.
    static constexpr int kRingSegments = 32;
    // A ring segment is used when its radial direction faces the camera this much.
    static constexpr float kRingFacing = 0.2f;
    static constexpr float kDefaultRotationRate = 100.0f;

    void SetSize(float value) { size = value; }
    void SetGridSpacing(const Vec3& value) { gridSpacing = value; }
    void SetCoords(const Coords& value) { coords = value; }
    const Coords& GetCoords() const { return coords; }
    Mode GetMode() const { return mode; }
    // Ends any drag.
    void SetMode(Mode value);

    bool IsXSelected() const { return selectedX; }
    bool IsYSelected() const { return selectedY; }
    bool IsZSelected() const { return selectedZ; }
    bool IsDragging() const { return dragging; }
    float GetRotationAngle() const { return angle; }
    // The point of the picked ring nearest the mouse when it was picked.
    const Vec3& GetRotationAnchor() const { return anchor; }

    // Draws through a drawer with the graphics engine's overlay shader;
    // nothing before graphics exist.
    void Render(GraphicsCanvas& canvas, const Camera& camera, const Viewport& viewport) const;
    // Button 0 only: state 1 picks and starts a drag on a picked axis (true),
    // state 0 ends the drag (true). Anything else, or a mouse position that is
    // not finite, is not handled (false).
    bool HandleMouseButton(const Camera& camera, const Viewport& viewport, int button, int state, const Vec2& mouse);
    // Dragging: moves or turns the placement (true). Otherwise the hover
    // selection: whether an axis is picked.
    bool HandleMouseMove(const Camera& camera, const Viewport& viewport, const Vec2& mouse);

private:
    void UpdateAxisSelection(const Camera& camera, const Viewport& viewport, const Vec2& mouse);
    void DragTranslate(const Camera& camera, const Viewport& viewport, const Vec2& mouse);
    void DragRotate(const Camera& camera, const Viewport& viewport, const Vec2& mouse);
    Vec3 SnapToGrid(const Vec3& offset) const;
    bool AnySelected() const { return selectedX || selectedY || selectedZ; }
    // The ring's pixel distance from the mouse and the ring's point there;
    // false when no segment of it faces the camera.
    bool GetRingDistance(const Camera& camera, const Viewport& viewport, const Vec3& u, const Vec3& v,
                         const Vec2& mousePixels, float& distance, Vec3& point) const;
    Vec3 RingPoint(const Vec3& u, const Vec3& v, int index) const;
    static bool IsRingSegmentFacing(const Vec3& camera, const Vec3& start, const Vec3& radial);
    void DrawRing(GraphicsPrimitiveDrawer& drawer, const Camera& camera, const Vec3& u, const Vec3& v,
                  const Color& color) const;

    Mode mode = ModeTranslate;
    float size = 1.0f;
    Vec3 gridSpacing{0.0f, 0.0f, 0.0f};
    Coords coords;
    bool selectedX = false;
    bool selectedY = false;
    bool selectedZ = false;
    bool dragging = false;
    Vec2 dragStartMouse;
    Coords dragStartCoords;
    Vec3 anchor;
    float angle = 0.0f;
    float rotationRate = kDefaultRotationRate;
};

} // namespace GAME
