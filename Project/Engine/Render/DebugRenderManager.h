#pragma once

#include "Engine/Core/Singleton.h"

namespace GAME {

class GraphicsFont;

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

private:
    friend class Singleton<DebugRenderManager>;

    DebugRenderManager() = default;
    ~DebugRenderManager();

    const GraphicsFont* font = nullptr;
};

} // namespace GAME
