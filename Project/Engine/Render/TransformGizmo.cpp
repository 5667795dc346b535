/*
 * Lets the user move or turn a coordinate frame with the mouse by dragging arrows or rings drawn
 * around its origin. Moving the mouse picks handles; pressing button 0 on one stores the mouse and
 * frame as they are, and each later move works out the frame anew from that start, so neither
 * snapping nor rounding piles up. Drawing and picking share the same arrow and ring tests, so that
 * what is hidden can't be picked. Releasing the button or changing the mode ends the drag.
 */
#include "Engine/Render/TransformGizmo.h"

#include <cmath>

#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/Plane.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Scene/Camera.h"

namespace GAME {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// An arrow this nearly along the view direction is not drawn or picked.
constexpr float kEndOnArrow = 0.9999f;
constexpr float kLineTolerance = 0.0001f;
constexpr float kPieAlpha = 0.25f;

const Color kYellow(1.0f, 1.0f, 0.0f, 1.0f);
const Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);
const Color kAxisColors[3] = {Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 1.0f, 0.0f, 1.0f),
                              Color(0.0f, 0.0f, 1.0f, 1.0f)};

bool IsFinite(const Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// view is taken as a unit vector, so the dot product is the cosine of the angle between the two;
// 0.9999 is about 0.8 degrees. The zero-length test comes first because the division needs it.
bool IsArrowVisible(const Vec3& base, const Vec3& tip, const Vec3& view)
{
    const float length = (base - tip).Length();
    if (length == 0.0f)
        return false;
    return !(Abs(((base - tip) * (1.0f / length)).Dot(view)) > kEndOnArrow);
}

// A shaft and two barbs at the tip, in the open line primitive.
void DrawArrow(GraphicsPrimitiveDrawer& drawer, const Vec3& base, const Vec3& tip, const Vec3& view, const Color& color)
{
    if (!IsArrowVisible(base, tip, view))
        return;
    const float length = (base - tip).Length();
    const Vec3 back = (base - tip) * (1.0f / length);
    // Perpendicular to both the view and the arrow, so the barbs open flat toward the viewer. The
    // visibility test above keeps this cross product from vanishing. An arrow of length 10 gets
    // barbs reaching 1 back and 0.5 to each side.
    const Vec3 side = view.Cross(base - tip).Unit();
    drawer.SetColor(color);
    drawer.SetVertex(base);
    drawer.SetVertex(tip);
    drawer.SetVertex(tip);
    drawer.SetVertex(tip + back * (0.1f * length) + side * (0.05f * length));
    drawer.SetVertex(tip);
    drawer.SetVertex(tip + back * (0.1f * length) - side * (0.05f * length));
}

// Closest points of the lines p1 + s (p2 - p1) and r + t (q - r); false when
// either line has no direction or they are parallel.
bool ClosestPointsOfLines(const Vec3& p1, const Vec3& p2, const Vec3& r, const Vec3& q, float& s, float& t)
{
    const Vec3 u = p2 - p1, v = q - r;
    const auto tiny = [](const Vec3& d) {
        return Abs(d.x) < kLineTolerance && Abs(d.y) < kLineTolerance && Abs(d.z) < kLineTolerance;
    };
    if (tiny(u) || tiny(v))
        return false;
    const Vec3 w = p1 - r;
    const float uu = u.Dot(u), vv = v.Dot(v), uv = u.Dot(v);
    const float denominator = uu * vv - uv * uv;
    // For unit directions the denominator is the squared sine of the angle, so lines within about
    // 0.57 degrees count as parallel. The negated test also turns away NaN.
    if (!(Abs(denominator) >= kLineTolerance))
        return false;
    s = (uv * v.Dot(w) - vv * u.Dot(w)) / denominator;
    t = (v.Dot(w) + uv * s) / vv;
    return std::isfinite(s) && std::isfinite(t);
}

const Vec3& Axis(const Coords& coords, int index)
{
    return index == 0 ? coords.xAxis : (index == 1 ? coords.yAxis : coords.zAxis);
}

} // namespace

void TransformGizmo::SetMode(Mode value)
{
    mode = value;
    dragging = false;
}

// Rounds the offset to the nearest grid step on each axis: with a spacing of 5, 7 becomes 5 and 8
// becomes 10. A spacing of 0 on any axis turns snapping off for all three, which also avoids
// dividing by 0.
Vec3 TransformGizmo::SnapToGrid(const Vec3& offset) const
{
    if (gridSpacing.x == 0.0f || gridSpacing.y == 0.0f || gridSpacing.z == 0.0f)
        return offset;
    const auto snap = [](float value, float spacing) { return std::floor(value / spacing + 0.5f) * spacing; };
    return Vec3(snap(offset.x, gridSpacing.x), snap(offset.y, gridSpacing.y), snap(offset.z, gridSpacing.z));
}

Vec3 TransformGizmo::RingPoint(const Vec3& u, const Vec3& v, int index) const
{
    const float theta = static_cast<float>(index) * kTwoPi / static_cast<float>(kRingSegments - 1);
    return coords.origin + (u * Cos(theta) + v * Sin(theta)) * size;
}

// radial points outward from the centre, so its dot product with the direction of sight is
// negative on the near side and positive on the far side. Segments above kRingFacing are skipped.
bool TransformGizmo::IsRingSegmentFacing(const Vec3& camera, const Vec3& start, const Vec3& radial)
{
    return radial.Dot((start - camera).Unit()) <= kRingFacing;
}

// Finds the visible segment nearest to the mouse in pixels and returns the matching point in
// space. With no visible segment it returns false and leaves distance and point unset, so callers
// must check the result first.
bool TransformGizmo::GetRingDistance(const Camera& camera, const Viewport& viewport, const Vec3& u, const Vec3& v,
                                     const Vec2& mousePixels, float& distance, Vec3& point) const
{
    bool found = false;
    const Vec3& eye = camera.GetCoords().origin;
    for (int i = 0; i < kRingSegments; ++i)
    {
        const Vec3 start = RingPoint(u, v, i), end = RingPoint(u, v, i + 1);
        const float theta = static_cast<float>(i) * kTwoPi / static_cast<float>(kRingSegments - 1);
        if (!IsRingSegmentFacing(eye, start, u * Cos(theta) + v * Sin(theta)))
            continue;
        float t = 0.0f;
        const float d =
            PointToSegmentDistance(camera.Project(start, viewport), camera.Project(end, viewport), mousePixels, t);
        if (!found || d < distance)
        {
            found = true;
            distance = d;
            point = start + (end - start) * t;
        }
    }
    return found;
}

// mouse holds fractions of the viewport: 0.5 at a width of 800 is pixel 400. Several arrows can be
// selected at once, near the origin for example, but at most one ring, whose nearest point becomes
// the anchor.
void TransformGizmo::UpdateAxisSelection(const Camera& camera, const Viewport& viewport, const Vec2& mouse)
{
    const Vec2 pixels(mouse.x * static_cast<float>(viewport.GetWidth()),
                      mouse.y * static_cast<float>(viewport.GetHeight()));
    bool* flags[3] = {&selectedX, &selectedY, &selectedZ};
    if (mode == ModeTranslate)
    {
        const Vec3& view = camera.GetCoords().zAxis;
        const Vec2 origin = camera.Project(coords.origin, viewport);
        for (int a = 0; a < 3; ++a)
        {
            const Vec3 tip = coords.origin + Axis(coords, a) * size;
            // An arrow seen end-on is not drawn, so it cannot be picked either.
            float t = 0.0f;
            *flags[a] = IsArrowVisible(coords.origin, tip, view) &&
                        PointToSegmentDistance(origin, camera.Project(tip, viewport), pixels, t) <= kPickDistance;
        }
        return;
    }

    // Each ring lies in the plane of the other two axes.
    float distances[3];
    Vec3 points[3];
    bool found[3];
    for (int a = 0; a < 3; ++a)
        found[a] = GetRingDistance(camera, viewport, Axis(coords, (a + 1) % 3), Axis(coords, (a + 2) % 3), pixels,
                                   distances[a], points[a]);
    selectedX = selectedY = selectedZ = false;
    for (int a = 0; a < 3; ++a)
    {
        if (!found[a] || !(distances[a] <= kPickDistance))
            continue;
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        if ((!found[b] || distances[a] < distances[b]) && (!found[c] || distances[a] < distances[c]))
        {
            *flags[a] = true;
            anchor = points[a];
            return;
        }
    }
}

// Handles button 0 only; state 0 is a release and 1 a press. A press picks again at its own
// position, so no move needs to come before it, and starts a drag only if a handle was hit.
bool TransformGizmo::HandleMouseButton(const Camera& camera, const Viewport& viewport, int button, int state,
                                       const Vec2& mouse)
{
    if (button != 0 || !IsFinite(mouse))
        return false;
    if (state == 0)
    {
        dragging = false;
        return true;
    }
    if (state != 1)
        return false;
    UpdateAxisSelection(camera, viewport, mouse);
    if (!AnySelected())
        return false;
    dragging = true;
    dragStartMouse = mouse;
    dragStartCoords = coords;
    angle = 0.0f;
    return true;
}

// The selection is left alone during a drag, so the handle stays held even when the mouse wanders
// off it.
bool TransformGizmo::HandleMouseMove(const Camera& camera, const Viewport& viewport, const Vec2& mouse)
{
    if (!IsFinite(mouse))
        return false;
    if (dragging)
    {
        if (mode == ModeTranslate)
            DragTranslate(camera, viewport, mouse);
        else
            DragRotate(camera, viewport, mouse);
        return true;
    }
    UpdateAxisSelection(camera, viewport, mouse);
    return AnySelected();
}

// For each selected axis, the mouse travel along its screen direction gives an image point; the
// axis point closest to the ray through it sets the shift. The shifts are summed, so two selected
// arrows move the frame in a plane. An axis parallel to its ray adds nothing.
void TransformGizmo::DragTranslate(const Camera& camera, const Viewport& viewport, const Vec2& mouse)
{
    const Vec3& origin = dragStartCoords.origin;
    const Vec2 projectedOrigin = camera.ProjectToImageSpace(origin, viewport);
    const bool selected[3] = {selectedX, selectedY, selectedZ};
    Vec3 offset;
    for (int a = 0; a < 3; ++a)
    {
        if (!selected[a])
            continue;
        const Vec3& axis = Axis(dragStartCoords, a);
        const Vec2 u = (camera.ProjectToImageSpace(origin + axis, viewport) - projectedOrigin).Unit();
        if (!IsFinite(u))
            continue; // the axis has no direction on screen
        const float along = (mouse - dragStartMouse).Dot(u);
        const Ray ray = camera.GetRayThroughImagePoint(projectedOrigin + u * along, viewport);
        float s = 0.0f, t = 0.0f;
        if (ClosestPointsOfLines(origin, origin + axis, ray.origin, ray.origin + ray.direction, s, t))
            offset += axis * s;
    }
    coords = dragStartCoords;
    // Snapping applies to the whole offset since the press, not to the position, so a frame that
    // started off the grid stays off it by the same amount.
    coords.origin = origin + SnapToGrid(offset);
}

void TransformGizmo::DragRotate(const Camera& camera, const Viewport& viewport, const Vec2& mouse)
{
    const int picked = selectedX ? 0 : (selectedY ? 1 : 2);
    const Vec3& origin = dragStartCoords.origin;
    const Vec3 axis = Axis(dragStartCoords, picked);
    // The plane of the ring, turned if needed so that the eye is on its positive side. The axis
    // itself isn't flipped, so the sense of rotation stays the same.
    Plane plane(axis, -axis.Dot(origin));
    if (plane.GetSignedDistance(camera.GetCoords().origin) < 0.0f)
        plane = Plane(-axis, axis.Dot(origin));
    const Ray ray = camera.GetRayThroughImagePoint(mouse, viewport);
    const float distance = plane.GetIntersection(ray);
    if (!(distance < kNoHitDistance))
        return; // the ray misses the plane: the angle stays
    const Vec3 hit = ray.GetPoint(distance);
    const Vec3 tangent = axis.Cross(anchor - origin).Unit();
    // The turn comes from how far the hit lies from the anchor along the tangent, one unit
    // counting as one degree times rotationRate. At a rate of 2, 45 units give 90 degrees, about
    // 1.571 radians.
    const float turned = DegreesToRadians((hit - anchor).Dot(tangent)) * rotationRate;
    if (!std::isfinite(turned))
        return;
    angle = turned;
    // The axis in the frame's own space, since the rotation is multiplied in on the right of the
    // starting frame.
    const Vec3 local(picked == 0 ? 1.0f : 0.0f, picked == 1 ? 1.0f : 0.0f, picked == 2 ? 1.0f : 0.0f);
    coords = dragStartCoords * Coords::FromAxisAngle(local, angle);
}

void TransformGizmo::DrawRing(GraphicsPrimitiveDrawer& drawer, const Camera& camera, const Vec3& u, const Vec3& v,
                              const Color& color) const
{
    drawer.SetColor(color);
    const Vec3& eye = camera.GetCoords().origin;
    for (int i = 0; i < kRingSegments; ++i)
    {
        const Vec3 start = RingPoint(u, v, i);
        const float theta = static_cast<float>(i) * kTwoPi / static_cast<float>(kRingSegments - 1);
        if (!IsRingSegmentFacing(eye, start, u * Cos(theta) + v * Sin(theta)))
            continue;
        drawer.SetVertex(start);
        drawer.SetVertex(RingPoint(u, v, i + 1));
    }
}

void TransformGizmo::Render(GraphicsCanvas& canvas, const Camera& camera, const Viewport& viewport) const
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics == nullptr)
        return;
    GraphicsPrimitiveDrawer drawer(canvas);
    drawer.SetShader(graphics->GetOverlayShader());
    drawer.SetCamera(nullptr, camera, viewport);
    const Vec3& view = camera.GetCoords().zAxis;
    const Vec3& origin = coords.origin;
    const bool selected[3] = {selectedX, selectedY, selectedZ};
    const auto colorOf = [&](int a) { return selected[a] ? kYellow : kAxisColors[a]; };

    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
    if (mode == ModeTranslate)
    {
        for (int a = 0; a < 3; ++a)
            DrawArrow(drawer, origin, origin + Axis(coords, a) * size, view, colorOf(a));
        drawer.End();
        return;
    }

    drawer.SetColor(kGrey);
    for (int a = 0; a < 3; ++a)
    {
        drawer.SetVertex(origin);
        drawer.SetVertex(origin + Axis(coords, a) * (0.5f * size));
    }
    // The outline facing the camera: every segment.
    const Vec3& cameraX = camera.GetCoords().xAxis;
    const Vec3& cameraY = camera.GetCoords().yAxis;
    for (int i = 0; i < kRingSegments; ++i)
    {
        drawer.SetVertex(RingPoint(cameraX, cameraY, i));
        drawer.SetVertex(RingPoint(cameraX, cameraY, i + 1));
    }
    for (int a = 0; a < 3; ++a)
        DrawRing(drawer, camera, Axis(coords, (a + 1) % 3), Axis(coords, (a + 2) % 3), colorOf(a));
    drawer.End();
    if (!dragging)
        return;

    const int picked = selectedX ? 0 : (selectedY ? 1 : 2);
    const Vec3& axis = Axis(coords, picked);
    // s points to the anchor and t along the direction of turning, so the pie opens from where the
    // ring was grabbed. The clamp limits the angle to one full turn either way.
    const Vec3 s = (anchor - origin).Unit();
    const Vec3 t = axis.Cross(anchor - origin).Unit();
    const float turned = Clamp(angle, -kTwoPi, kTwoPi);
    Color pie = kAxisColors[picked];
    pie.alpha = kPieAlpha;
    drawer.SetColor(pie);
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    const auto rim = [&](int i) {
        const float theta = static_cast<float>(i) * turned / static_cast<float>(kRingSegments - 1);
        return origin + (s * Cos(theta) + t * Sin(theta)) * size;
    };
    for (int i = 0; i < kRingSegments; ++i)
    {
        drawer.SetVertex(rim(i));
        drawer.SetVertex(rim(i + 1));
        drawer.SetVertex(origin);
    }
    drawer.End();

    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
    // Two arrows on the tangent; the one in the direction of the current turn is yellow, and an
    // angle of 0 counts as forward.
    DrawArrow(drawer, anchor, anchor + t * (0.5f * size), view, angle >= 0.0f ? kYellow : kGrey);
    DrawArrow(drawer, anchor, anchor - t * (0.5f * size), view, angle < 0.0f ? kYellow : kGrey);
    drawer.End();
}

} // namespace GAME
