#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Singleton.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class Camera;
class Frustum;
class GraphicsCanvas;
class GraphicsFont;
class GraphicsPrimitiveDrawer;
class GraphicsShader2;
class Region;
class RenderDevice;
class RenderVertexDeclaration;
struct ABBox;
struct Sphere;
struct Viewport;

// One queued debug shape or text, copied when posted; it draws itself
// through the drawer. Positions are relative to the item's region (none: the
// camera's region).
class DebugItem
{
public:
    virtual ~DebugItem() = default;
    virtual void Draw(GraphicsPrimitiveDrawer& drawer) = 0;
};

// What a queued box holds, for callers that look at the queue.
struct DebugQueuedBox
{
    Region* region = nullptr;
    OBBox box;
    Color color;
};

// What a queued line or arrow holds, for callers that look at the queue.
struct DebugQueuedSegment
{
    Region* region = nullptr;
    Vec3 from;
    Vec3 to;
    Color color;
    bool arrow = false;
};

// What a queued text in a region holds, for callers that look at the queue.
struct DebugQueuedText
{
    Region* region = nullptr;
    Vec3 position;
    Color color;
    std::string text;
};

// The queue of debug shapes and texts any code may post during a frame; the
// in-game view draws and empties it once a frame, after the world, with
// Flush. Callers that must not create it test HasInstantiated first. The
// engine gives it the utility font at initialisation and destroys it at
// shut-down. Main thread only: the queue has no lock.
class DebugRenderManager : public Singleton<DebugRenderManager>
{
public:
    // While disabled, posting queues nothing. Enabled at construction.
    void Enable() { enabled = true; }
    void Disable() { enabled = false; }
    bool IsEnabled() const { return enabled; }

    // The font for text posted afterwards; not owned, null for none (such
    // texts are queued but draw nothing).
    void SetFont(const GraphicsFont* newFont);
    const GraphicsFont* GetFont() const { return font; }

    // Screen text at pixel coordinates.
    void RenderText(const char* text, const Vec2& position, const Color& color);
    void RenderText(const char* text, Region* region, const Vec3& position, const Color& color);
    void RenderBox(Region* region, const OBBox& box, const Color& color);
    void RenderBox(Region* region, const ABBox& box, const Color& color);
    void RenderSphere(Region* region, const Sphere& sphere, const Color& color);
    void RenderFrustum(Region* region, const Frustum& frustum, const Color& color);
    // The shader (style "normal") stays on the drawer for the items after it.
    void RenderLine(Region* region, const Vec3& from, const Vec3& to, const Color& color,
                    const GraphicsShader2* shader);
    void RenderArrow(Region* region, const Vec3& from, const Vec3& tip, const Color& color);
    void RenderCone(Region* region, const Vec3& apex, const Vec3& axis, float halfAngle, const Color& color);

    // Without a region these post nothing.
    void RenderText(const char* text, const Vec3& position, const Color& color);
    void RenderBox(const OBBox& box, const Color& color);
    void RenderBox(const ABBox& box, const Color& color);
    void RenderSphere(const Sphere& sphere, const Color& color);
    void RenderFrustum(const Frustum& frustum, const Color& color);
    void RenderArrow(const Vec3& from, const Vec3& tip, const Color& color);
    void RenderCone(const Vec3& apex, const Vec3& axis, float halfAngle, const Color& color);

    // Draws the queue in posting order over the scene (the depth buffer is
    // cleared first), then empties it. An empty queue touches nothing.
    void Flush(GraphicsCanvas& canvas, Region* cameraRegion, const Camera& camera, const Viewport& viewport);

    size_t GetQueuedCount() const { return queue.size(); }
    // The boxes queued so far, in posting order.
    std::vector<DebugQueuedBox> GetQueuedBoxes() const;
    // The lines and arrows queued so far, in posting order.
    std::vector<DebugQueuedSegment> GetQueuedSegments() const;
    // The texts queued in regions so far, in posting order.
    std::vector<DebugQueuedText> GetQueuedWorldTexts() const;
    // Drops everything queued, undrawn.
    void ClearQueue() { queue.clear(); }

private:
    friend class Singleton<DebugRenderManager>;

    DebugRenderManager();
    ~DebugRenderManager();

    void Post(std::unique_ptr<DebugItem> item);

    bool enabled = true;
    const GraphicsFont* font = nullptr;
    // Made on the engine's device when there is one; given back to it.
    RenderDevice* declarationDevice = nullptr;
    RenderVertexDeclaration* declaration = nullptr;
    std::vector<std::unique_ptr<DebugItem>> queue;
};

} // namespace GAME
