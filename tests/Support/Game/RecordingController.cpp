/*
 * Creates the counting controller through the object manager by its registered name, and gives
 * null if that fails.
 */
#include "Support/Game/RecordingController.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"

namespace GAME {

GAME_REGISTER_CLASS(RecordingController, ControllerBaseCharacter)

RecordingController* RecordingController::AttachTo(Character& character)
{
    auto* controller =
        DynamicCast<RecordingController>(ObjectManager::Get()->CreateObjectFromClassName("RecordingController"));
    if (controller == nullptr)
        return nullptr;
    // The link goes both ways by id, so neither side stores a pointer here.
    controller->AttachParent(character.GetObjectId());
    character.SetControllerId(controller->GetObjectId());
    return controller;
}

} // namespace GAME
