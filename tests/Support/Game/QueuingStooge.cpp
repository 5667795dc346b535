/*
 * Makes a controller by its registered class name and links it to a character by id.
 */
#include "Support/Game/QueuingStooge.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"

namespace GAME {

GAME_REGISTER_CLASS(QueuingStooge, ControllerStooge)

QueuingStooge* QueuingStooge::AttachTo(Character& character)
{
    auto* controller = DynamicCast<QueuingStooge>(ObjectManager::Get()->CreateObjectFromClassName("QueuingStooge"));
    if (controller == nullptr)
        return nullptr;
    // Both directions are set: the controller learns its parent, and the character its controller.
    controller->AttachParent(character.GetObjectId());
    character.SetControllerId(controller->GetObjectId());
    return controller;
}

} // namespace GAME
