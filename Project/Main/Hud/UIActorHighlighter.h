#pragma once

#include <cstdint>

namespace GAME {

class Object;

// Keeps the actor under the mouse, and the foe the hero fights while the
// hero itself is under it, highlighted in the world. Holds ids only: an actor
// destroyed meanwhile is simply forgotten.
class UIActorHighlighter
{
public:
    // The old actor loses its highlight first; the new one is held only when
    // it exists and is an actor.
    void SetHovered(uint32_t objectId);
    // The same for an object; null only switches the old highlight off.
    void SetHoveredActor(Object* object);
    void SetSecondary(uint32_t objectId);
    // The hovered actor loses its highlight; the object's id (0 for null) is
    // held without one.
    void HoldWithoutHighlight(Object* object);
    void ClearAll();
    uint32_t GetHovered() const { return hovered; }
    uint32_t GetSecondary() const { return secondary; }

private:
    static void SwitchOff(uint32_t& held);
    static void Hold(uint32_t& held, uint32_t objectId);

    uint32_t hovered = 0;
    uint32_t secondary = 0;
};

} // namespace GAME
