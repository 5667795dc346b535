#include "Game/Control/ControllerStooge.h"

#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerStooge, ControllerCombat)

void ControllerStooge::UnderAttack(uint32_t /*attackerId*/)
{
    AmbientCharacter* character = DynamicCast<AmbientCharacter>(GetCharacter());
    if (character == nullptr)
        return;
    const uint32_t self = character->GetObjectId();
    const uint32_t reference = character->GetSkillManager().GetSkillReferenceNumber(character->GetSkillId1());
    const uint16_t seed = gGameEngine != nullptr ? gGameEngine->GetRandomSeed() : 0;
    HandleAction(new AttackAction(self, self, character->GetCoords().GetOrigin(), reference, seed,
                                  TargetLeadingData()));
}

} // namespace GAME
