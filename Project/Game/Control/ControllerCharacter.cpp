#include "Game/Control/ControllerCharacter.h"

#include "Engine/Framework/Engine.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerCharacter, ControllerBaseCharacter)

void ControllerCharacter::Teleport(const WorldCoords& where)
{
    Character* character = GetCharacter();
    if (character == nullptr)
        return;
    WorldVec3 point = where.GetOrigin();
    if (!point.TranslateToFloor(Vec3()) && gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "Could Not Translate To Floor");
    character->SetPathPosition(point);
}

} // namespace GAME
