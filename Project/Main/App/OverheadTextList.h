#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "Engine/Core/Timer.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class GraphicsCanvas;

// Texts that float up from a place in the world for a while: damage numbers,
// gold picked up and the like, drawn by the in-game interface above the
// characters they concern. A text with an owner follows it while the owner
// lives and keeps floating from its last place once it is gone.
class OverheadTextList
{
public:
    // Every text lives this long, in game milliseconds.
    static constexpr int kLifetime = 2500;
    // Units a second.
    static constexpr float kRiseSpeed = 1.0f;

    struct Entry
    {
        std::u16string text;
        std::string styleName;
        // 0 for none.
        uint32_t ownerId = 0;
        Vec3 offset;
        int remaining = kLifetime;
        Vec3 motion;
        WorldVec3 anchor;
    };

    // Ignored for empty text, an empty style name or a position in no
    // region. An owner that is an entity lifts the text to twice the height
    // of its centre of mass.
    void AddText(const std::u16string& text, const std::string& styleName, const WorldVec3& position,
                 uint32_t ownerId);
    // Ages the texts by the game time since the last update, drops those run
    // out, moves the others with their owners and up.
    void Update();
    // Each text centred above its place as the game camera sees it; nothing
    // while the camera is in no region.
    void Render(GraphicsCanvas& canvas) const;
    void Clear() { entries.clear(); }

    const std::list<Entry>& GetEntries() const { return entries; }

private:
    GameTimer timer;
    std::list<Entry> entries;
};

} // namespace GAME
