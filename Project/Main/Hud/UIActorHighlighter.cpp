/*
 * Moves highlights between actors by id: Hold releases the old id through SwitchOff, then lights
 * the new actor. Actors are looked up afresh on each call, so no pointer can outlive its object.
 */
#include "Main/Hud/UIActorHighlighter.h"

#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

void UIActorHighlighter::SwitchOff(uint32_t& held)
{
    if (held != 0)
        if (Actor* actor = ObjectManager::Get()->GetObject<Actor>(held))
            actor->SetHighlight(false);
    held = 0;
}

// With 7 held, asking for 7 again skips SwitchOff and just sets the highlight once more. Asking
// for 0, or for an id that finds no actor, leaves held at 0.
void UIActorHighlighter::Hold(uint32_t& held, uint32_t objectId)
{
    Actor* actor = objectId != 0 ? ObjectManager::Get()->GetObject<Actor>(objectId) : nullptr;
    // An actor destroyed while held is released too.
    if (objectId != held || actor == nullptr)
        SwitchOff(held);
    if (actor == nullptr)
        return;
    actor->SetHighlight(true);
    held = objectId;
}

void UIActorHighlighter::SetHovered(uint32_t objectId)
{
    Hold(hovered, objectId);
}

void UIActorHighlighter::SetHoveredActor(Object* object)
{
    if (object == nullptr) {
        SwitchOff(hovered);
        return;
    }
    Hold(hovered, object->GetObjectId());
}

void UIActorHighlighter::SetSecondary(uint32_t objectId)
{
    Hold(secondary, objectId);
}

void UIActorHighlighter::HoldWithoutHighlight(Object* object)
{
    SwitchOff(hovered);
    hovered = object != nullptr ? object->GetObjectId() : 0;
}

void UIActorHighlighter::ClearAll()
{
    SwitchOff(hovered);
    SwitchOff(secondary);
}

} // namespace GAME
