#pragma once

#include <vector>

#include "Engine/Core/Singleton.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/OBBox.h"

namespace GAME {

class GraphicsFont;
class Region;
struct ABBox;

// The queue of debug primitives drawn once a frame. Callers test
// HasInstantiated first: while the singleton is absent they draw nothing.
// The engine gives it the utility font at initialisation and destroys it at
// shut-down.
class DebugRenderManager : public Singleton<DebugRenderManager>
{
public:
    // The font for debug text; not owned, null for none.
    void SetFont(const GraphicsFont* newFont);
    const GraphicsFont* GetFont() const { return font; }

    // A box queued for the next debug drawing pass, in its region (null: the
    // camera's region).
    struct QueuedBox
    {
        Region* region = nullptr;
        OBBox box;
        Color color;
    };
    void RenderBox(Region* region, const OBBox& box, const Color& color);
    void RenderBox(Region* region, const ABBox& box, const Color& color);
    const std::vector<QueuedBox>& GetQueuedBoxes() const { return boxes; }
    // The drawing pass has taken the queue.
    void ClearQueue() { boxes.clear(); }

private:
    friend class Singleton<DebugRenderManager>;

    DebugRenderManager() = default;
    ~DebugRenderManager();

    const GraphicsFont* font = nullptr;
    std::vector<QueuedBox> boxes;
};

} // namespace GAME
