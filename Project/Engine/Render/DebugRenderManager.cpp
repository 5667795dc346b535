/*
 * Collects debug shapes and texts during a frame and draws them together. The Render functions
 * copy their arguments into a DebugItem subclass and pass it to Post; Flush swaps the queue out,
 * prepares the canvas and one drawer, and lets the items draw in turn. The drawer is shared, so
 * colour, region and shader set by one item remain for the next unless it sets its own. The
 * GetQueued functions recognise waiting items by dynamic_cast and copy their contents. Region and
 * shader pointers are kept without ownership and must stay valid until the item is drawn or
 * dropped.
 */
#include "Engine/Render/DebugRenderManager.h"

#include <cmath>
#include <string>

#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Sphere and cone cut a full turn into 15 parts of 24 degrees, so the sixteenth step repeats the
// first. The 15 is written out where the angles are computed: changing this number alone changes
// how far the loops run, not the size of a step.
constexpr int kRoundSteps = 16;

// Asked for at draw time and not stored in the items, so a change of style also reaches texts
// already queued.
std::string UtilityStyle() { return gEngine != nullptr ? gEngine->GetUtilityFontStyle() : std::string(); }

// Copies the text, so the caller's buffer may go once it is posted. The font only decides whether
// anything is drawn; the canvas is given the style name instead.
class DebugScreenTextItem final : public DebugItem
{
public:
    DebugScreenTextItem(const GraphicsFont* font, const char* text, const Color& color, const Vec2& position)
        : font(font), text(text), color(color), position(position)
    {
    }

    void Draw(GraphicsPrimitiveDrawer& drawer) override
    {
        if (font != nullptr)
            drawer.GetCanvas().RenderColoredText(static_cast<int>(position.x), static_cast<int>(position.y), text,
                                                 UtilityStyle(), color);
    }

private:
    const GraphicsFont* font;
    std::string text;
    Color color;
    Vec2 position;
};

// Text anchored to a point in a region. The screen position is worked out when drawing, so it
// follows the camera of the Flush that draws it and not the one at posting time.
class DebugWorldTextItem final : public DebugItem
{
public:
    DebugWorldTextItem(const GraphicsFont* font, const char* text, const Color& color, Region* region,
                       const Vec3& position)
        : font(font), text(text), color(color), region(region), position(position)
    {
    }

    DebugQueuedText GetQueued() const { return DebugQueuedText{region, position, color, text}; }

    void Draw(GraphicsPrimitiveDrawer& drawer) override
    {
        if (font == nullptr)
            return;
        Vec3 point = position;
        // Moves the point from the text's region into the camera's region before projecting it. If
        // either region is null the position is used as it stands.
        if (region != nullptr && drawer.GetCameraRegion() != nullptr)
            point = drawer.GetCameraRegion()->GetRelativePosition(WorldVec3(region, position));
        const Vec2 screen = drawer.GetCamera().Project(point, drawer.GetViewport());
        drawer.GetCanvas().RenderColoredText(static_cast<int>(screen.x), static_cast<int>(screen.y), text,
                                             UtilityStyle(), color);
    }

private:
    const GraphicsFont* font;
    std::string text;
    Color color;
    Region* region;
    Vec3 position;
};

class DebugBoxItem final : public DebugItem
{
public:
    DebugBoxItem(Region* region, const OBBox& box, const Color& color) : region(region), box(box), color(color) {}

    DebugQueuedBox GetQueued() const { return DebugQueuedBox{region, box, color}; }

    void Draw(GraphicsPrimitiveDrawer& drawer) override
    {
        drawer.SetColor(color);
        drawer.SetRegion(region);
        DrawWireframeBox(drawer, box);
    }

private:
    Region* region;
    OBBox box;
    Color color;
};

class DebugSphereItem final : public DebugItem
{
public:
    DebugSphereItem(Region* region, const Sphere& sphere, const Color& color)
        : region(region), sphere(sphere), color(color)
    {
    }

    // Sixteen rings and sixteen meridians about the Y axis; the last step of
    // each retraces the first.
    void Draw(GraphicsPrimitiveDrawer& drawer) override
    {
        drawer.SetColor(color);
        drawer.SetRegion(region);
        const Vec3& c = sphere.centre;
        const float r = sphere.radius;
        // Polar is measured from the +Y pole: 0 gives c.y + r, a quarter turn the equator, a half
        // turn c.y - r. Azimuth turns from +X towards +Z.
        auto at = [&](float polar, float azimuth) {
            return Vec3(c.x + r * std::sin(polar) * std::cos(azimuth), c.y + r * std::cos(polar),
                        c.z + r * std::sin(polar) * std::sin(azimuth));
        };
        // 12 degrees. Rings use it once as their polar angle, so i = 0 and i = 15 shrink to the
        // poles, and i = 5 lies at 60 degrees, half a radius above the centre. Azimuths use it
        // doubled, because they cover a full turn.
        const float step = kPi / 15.0f;
        for (int i = 0; i < kRoundSteps; ++i)
        {
            // Each batch holds ring i and meridian i, 32 vertices for either.
            drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
            const float polar = static_cast<float>(i) * step;
            for (int j = 0; j < kRoundSteps; ++j)
            {
                drawer.SetVertex(at(polar, 2.0f * static_cast<float>(j) * step));
                drawer.SetVertex(at(polar, 2.0f * static_cast<float>(j + 1) * step));
            }
            const float azimuth = 2.0f * static_cast<float>(i) * step;
            for (int k = 0; k < kRoundSteps; ++k)
            {
                drawer.SetVertex(at(static_cast<float>(k) * step, azimuth));
                drawer.SetVertex(at(static_cast<float>(k + 1) * step, azimuth));
            }
            drawer.End();
        }
    }

private:
    Region* region;
    Sphere sphere;
    Color color;
};

// A frustum is known only by its planes, so its corners are found by clipping: each plane starts
// as a large square and the other planes cut it down to the face. An edge between two faces is
// drawn once for each of them.
class DebugFrustumItem final : public DebugItem
{
public:
    DebugFrustumItem(Region* region, const Frustum& frustum, const Color& color)
        : region(region), frustum(frustum), color(color)
    {
    }

    void Draw(GraphicsPrimitiveDrawer& drawer) override
    {
        drawer.GetCanvas().SetDefaultState();
        const unsigned count = frustum.GetNumPlanes();
        for (unsigned k = 0; k < count; ++k)
        {
            std::vector<Vec3> outline = FaceOf(k);
            if (outline.empty())
                continue;
            drawer.SetRegion(region);
            drawer.SetColor(color);
            drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
            // The modulo closes the outline: with four corners, i = 3 draws from corner 3 back to
            // corner 0.
            for (size_t i = 0; i < outline.size(); ++i)
            {
                drawer.SetVertex(outline[i]);
                drawer.SetVertex(outline[(i + 1) % outline.size()]);
            }
            drawer.End();
        }
    }

private:
    // A 10,000-wide square on plane k cut by every other plane; empty when
    // nothing of it lies inside them (or the plane has no normal).
    std::vector<Vec3> FaceOf(unsigned k) const
    {
        const Plane& plane = frustum.GetPlane(k);
        // The component on this axis is the divisor below. Taking the largest keeps the solved
        // coordinate moderate on slanted planes, and a zero here means there is no direction to
        // solve along.
        const int axis = plane.normal.GetLargestAxis();
        const float n[3] = {plane.normal.x, plane.normal.y, plane.normal.z};
        if (n[axis] == 0.0f || !std::isfinite(n[axis]))
            return {};
        // The two remaining axes, in cyclic order: for axis 1 they are 2 and 0.
        const int first = (axis + 1) % 3;
        const int second = (axis + 2) % 3;
        // Corners in the two free coordinates, centred on the region's origin. A face is therefore
        // cut off where either of these coordinates passes 5000 in size.
        const float square[4][2] = {{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}};
        std::vector<Vec3> polygon;
        for (const auto& corner : square)
        {
            float p[3] = {0, 0, 0};
            p[first] = corner[0];
            p[second] = corner[1];
            // Solves normal . p + distance = 0 for the remaining coordinate. With normal (0, 1, 0)
            // and distance -10, every corner gets y = 10.
            p[axis] = -(plane.distance + n[first] * p[first] + n[second] * p[second]) / n[axis];
            polygon.emplace_back(p[0], p[1], p[2]);
        }
        // Plane k is left out because the polygon lies in it, where rounding alone would decide
        // which corners survive. The loop ends early once nothing is left to clip.
        for (unsigned i = 0; i < frustum.GetNumPlanes() && !polygon.empty(); ++i)
            if (i != k)
                ClipPolygonByPlane(polygon, frustum.GetPlane(i));
        return polygon;
    }

    Region* region;
    Frustum frustum;
    Color color;
};

// A single segment. GetQueued leaves the shader out and marks the segment as no arrow, which is
// how callers tell it from a DebugArrowItem.
class DebugLineItem final : public DebugItem
{
public:
    DebugLineItem(const GraphicsShader2* shader, Region* region, const Vec3& from, const Vec3& to, const Color& color)
        : shader(shader), region(region), from(from), to(to), color(color)
    {
    }

    DebugQueuedSegment GetQueued() const { return DebugQueuedSegment{region, from, to, color, false}; }

    void Draw(GraphicsPrimitiveDrawer& drawer) override
    {
        drawer.SetRegion(region);
        drawer.SetShader(shader);
        drawer.SetColor(color);
        drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
        drawer.SetVertex(from);
        drawer.SetVertex(to);
        drawer.End();
    }

private:
    const GraphicsShader2* shader;
    Region* region;
    Vec3 from;
    Vec3 to;
    Color color;
};

// A shaft with two barbs at the tip. The barbs are computed at draw time from the camera's axis,
// so the head opens sideways to the view, and they grow with the length of the arrow.
class DebugArrowItem final : public DebugItem
{
public:
    DebugArrowItem(Region* region, const Vec3& from, const Vec3& tip, const Color& color)
        : region(region), from(from), tip(tip), color(color)
    {
    }

    DebugQueuedSegment GetQueued() const { return DebugQueuedSegment{region, from, tip, color, true}; }

    // Seen end on (or of no length) an arrow has no shape: nothing is drawn.
    void Draw(GraphicsPrimitiveDrawer& drawer) override
    {
        drawer.SetRegion(region);
        const float length = (from - tip).Length();
        // Written as a negation so that a NaN length also leaves here, before the division.
        if (!(length > 0.0f))
            return;
        // Points from the tip back towards the start, so adding a multiple of it to the tip moves
        // along the shaft.
        const Vec3 d = (from - tip) * (1.0f / length);
        const Vec3 c = drawer.GetCamera().GetCoords().zAxis;
        // When shaft and view axis are nearly parallel, their cross product is close to zero and
        // Unit has no usable direction. For unit vectors the limit of 0.9999 is an angle of about
        // 0.8 degrees.
        if (std::fabs(d.Dot(c)) > 0.9999f)
            return;
        const Vec3 s = c.Cross(d).Unit();
        drawer.SetColor(color);
        drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
        drawer.SetVertex(from);
        drawer.SetVertex(tip);
        drawer.SetVertex(tip);
        // Each barb ends a fifth of the length behind the tip and a tenth to the side. An arrow
        // from (0, 0, 0) to (10, 0, 0), seen along z, has its barbs end at (8, 1, 0) and (8, -1,
        // 0).
        drawer.SetVertex(tip + s * (0.1f * length) + d * (0.2f * length));
        drawer.SetVertex(tip);
        drawer.SetVertex(tip - s * (0.1f * length) + d * (0.2f * length));
        drawer.End();
    }

private:
    Region* region;
    Vec3 from;
    Vec3 tip;
    Color color;
};

// The axis vector carries both direction and height: the base circle lies around apex + axis. The
// half angle is in radians and should stay below a quarter turn, where the tangent grows without
// bound.
class DebugConeItem final : public DebugItem
{
public:
    DebugConeItem(Region* region, const Vec3& apex, const Vec3& axis, float halfAngle, const Color& color)
        : region(region), apex(apex), axis(axis), halfAngle(halfAngle), color(color)
    {
    }

    void Draw(GraphicsPrimitiveDrawer& drawer) override
    {
        drawer.SetRegion(region);
        const float length = axis.Length();
        if (!(length > 0.0f))
            return;
        const Vec3 d = axis * (1.0f / length);
        // Two directions at right angles to the axis and to each other, which span the plane of
        // the base circle.
        const Vec3 p1 = d.GetPerpendicular();
        const Vec3 p2 = p1.Cross(d);
        // An axis of length 10 with a half angle of pi / 4 gives a base radius of 10.
        const float radius = length * std::tan(halfAngle);
        auto rim = [&](int i) {
            const float theta = 2.0f * static_cast<float>(i) * kPi / 15.0f;
            return apex + axis + p1 * (radius * std::cos(theta)) + p2 * (radius * std::sin(theta));
        };
        drawer.SetColor(color);
        drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
        // Each step adds one piece of the rim and one line from the apex to the start of that
        // piece.
        for (int i = 0; i < kRoundSteps; ++i)
        {
            drawer.SetVertex(rim(i));
            drawer.SetVertex(rim(i + 1));
            drawer.SetVertex(apex);
            drawer.SetVertex(rim(i));
        }
        drawer.End();
    }

private:
    Region* region;
    Vec3 apex;
    Vec3 axis;
    float halfAngle;
    Color color;
};

// Null when any link from engine to device is absent, so it can be called whether or not the
// engine is running with graphics.
RenderDevice* EngineDevice()
{
    if (gEngine == nullptr || gEngine->GetGraphicsEngine() == nullptr)
        return nullptr;
    return gEngine->GetGraphicsEngine()->GetRenderDevice();
}

} // namespace

// The device is asked for once. If there is none yet, the declaration stays null for the life of
// the manager and Flush draws without setting it. The device is remembered so that later code can
// tell whether the declaration still belongs to the one in use.
DebugRenderManager::DebugRenderManager()
{
    declarationDevice = EngineDevice();
    if (declarationDevice != nullptr)
    {
        const RenderVertexElement position{0, RenderVertexUsagePosition, RenderVertexFloat3};
        declaration = declarationDevice->CreateVertexDeclaration(&position, 1);
    }
}

DebugRenderManager::~DebugRenderManager()
{
    TraceEngineCall("DebugRenderManager::~DebugRenderManager");
    // Given back only to the device that made it, while that still serves.
    if (declaration != nullptr && declarationDevice == EngineDevice())
        declarationDevice->DestroyVertexDeclaration(declaration);
}

void DebugRenderManager::SetFont(const GraphicsFont* newFont)
{
    TraceEngineCall("DebugRenderManager::SetFont");
    font = newFont;
}

// Takes ownership and destroys the item at once while disabled. The Render functions test the flag
// beforehand as well, which saves building an item only to drop it.
void DebugRenderManager::Post(std::unique_ptr<DebugItem> item)
{
    if (enabled)
        queue.push_back(std::move(item));
}

void DebugRenderManager::RenderText(const char* text, const Vec2& position, const Color& color)
{
    // The null test has to come before the item is made, because its constructor builds a
    // std::string from the pointer.
    if (enabled && text != nullptr)
        Post(std::make_unique<DebugScreenTextItem>(font, text, color, position));
}

void DebugRenderManager::RenderText(const char* text, Region* region, const Vec3& position, const Color& color)
{
    if (enabled && text != nullptr)
        Post(std::make_unique<DebugWorldTextItem>(font, text, color, region, position));
}

void DebugRenderManager::RenderBox(Region* region, const OBBox& box, const Color& color)
{
    if (enabled)
        Post(std::make_unique<DebugBoxItem>(region, box, color));
}

void DebugRenderManager::RenderBox(Region* region, const ABBox& box, const Color& color)
{
    // Converted to an oriented box, so that one item class serves both kinds and GetQueuedBoxes
    // reports them alike.
    if (enabled)
        Post(std::make_unique<DebugBoxItem>(region, OBBox::FromABBox(box), color));
}

void DebugRenderManager::RenderSphere(Region* region, const Sphere& sphere, const Color& color)
{
    if (enabled)
        Post(std::make_unique<DebugSphereItem>(region, sphere, color));
}

void DebugRenderManager::RenderFrustum(Region* region, const Frustum& frustum, const Color& color)
{
    if (enabled)
        Post(std::make_unique<DebugFrustumItem>(region, frustum, color));
}

void DebugRenderManager::RenderLine(Region* region, const Vec3& from, const Vec3& to, const Color& color,
                                    const GraphicsShader2* shader)
{
    if (enabled)
        Post(std::make_unique<DebugLineItem>(shader, region, from, to, color));
}

void DebugRenderManager::RenderArrow(Region* region, const Vec3& from, const Vec3& tip, const Color& color)
{
    if (enabled)
        Post(std::make_unique<DebugArrowItem>(region, from, tip, color));
}

void DebugRenderManager::RenderCone(Region* region, const Vec3& apex, const Vec3& axis, float halfAngle,
                                    const Color& color)
{
    if (enabled)
        Post(std::make_unique<DebugConeItem>(region, apex, axis, halfAngle, color));
}

// Leaving the region out differs from passing a null Region to the overloads above: those do queue
// an item, while these discard the call.
void DebugRenderManager::RenderText(const char*, const Vec3&, const Color&) {}
void DebugRenderManager::RenderBox(const OBBox&, const Color&) {}
void DebugRenderManager::RenderBox(const ABBox&, const Color&) {}
void DebugRenderManager::RenderSphere(const Sphere&, const Color&) {}
void DebugRenderManager::RenderFrustum(const Frustum&, const Color&) {}
void DebugRenderManager::RenderArrow(const Vec3&, const Vec3&, const Color&) {}
void DebugRenderManager::RenderCone(const Vec3&, const Vec3&, float, const Color&) {}

// An arrow's tip is reported in the field to, with arrow set. Other kinds of item are passed over.
// Flush takes the queue away, so this has to be called before it to see the frame's items.
std::vector<DebugQueuedSegment> DebugRenderManager::GetQueuedSegments() const
{
    std::vector<DebugQueuedSegment> segments;
    for (const std::unique_ptr<DebugItem>& item : queue)
    {
        if (const auto* line = dynamic_cast<const DebugLineItem*>(item.get()))
            segments.push_back(line->GetQueued());
        else if (const auto* arrow = dynamic_cast<const DebugArrowItem*>(item.get()))
            segments.push_back(arrow->GetQueued());
    }
    return segments;
}

std::vector<DebugQueuedBox> DebugRenderManager::GetQueuedBoxes() const
{
    std::vector<DebugQueuedBox> boxes;
    for (const std::unique_ptr<DebugItem>& item : queue)
        if (const auto* box = dynamic_cast<const DebugBoxItem*>(item.get()))
            boxes.push_back(box->GetQueued());
    return boxes;
}

// Screen texts are a separate item class and are left out. The region of a result is null if the
// text was posted with a null one.
std::vector<DebugQueuedText> DebugRenderManager::GetQueuedWorldTexts() const
{
    std::vector<DebugQueuedText> texts;
    for (const std::unique_ptr<DebugItem>& item : queue)
        if (const auto* text = dynamic_cast<const DebugWorldTextItem*>(item.get()))
            texts.push_back(text->GetQueued());
    return texts;
}

void DebugRenderManager::Flush(GraphicsCanvas& canvas, Region* cameraRegion, const Camera& camera,
                               const Viewport& viewport)
{
    if (queue.empty())
        return;
    // Items posted while drawing wait for the next frame.
    std::vector<std::unique_ptr<DebugItem>> items;
    items.swap(queue);

    canvas.SetViewport(viewport);
    // Has to happen before the first item draws: 1 is the far end of the usual depth range, so
    // depths left by the world no longer hide the shapes.
    canvas.Clear(RenderClearDepth, 1.0f);
    GraphicsPrimitiveDrawer drawer(canvas);
    // Set before the loop because world texts and arrows read the camera back from the drawer, and
    // world texts also its region and viewport.
    drawer.SetCamera(cameraRegion, camera, viewport);
    const GraphicsEngine* graphics = canvas.GetGraphicsEngine();
    // The shader to begin with; it remains until an item such as a line sets another.
    drawer.SetShader(graphics != nullptr ? graphics->GetBasicShader() : nullptr);
    canvas.EnableWireframe(false);
    RenderDevice* device = canvas.GetRenderDevice();
    for (std::unique_ptr<DebugItem>& item : items)
    {
        // Repeated for each item, since drawing the one before may have put another declaration on
        // the device. A declaration may only be used on the device that made it, hence the
        // comparison.
        if (device != nullptr && declaration != nullptr && declarationDevice == device)
            device->SetVertexDeclaration(declaration);
        item->Draw(drawer);
        item.reset();
    }
    // Comes after the last item, so that anything the drawer still holds is sent while this
    // viewport and camera apply.
    drawer.Flush();
}

} // namespace GAME
