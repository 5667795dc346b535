/*
 * Attaches the character's death effect, if it has one, and starts it emitting.
 */
#include "Game/Creatures/Death/PlayEffectDeathHandler.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Game/Characters/Character.h"

namespace GAME {

void PlayEffectDeathHandler::Execute()
{
    DeathHandler::Execute();
    Character* character = GetCharacter();
    if (!character->GetDeathEffect().empty())
        if (auto* effect = ObjectManager::Get()->CreateObjectFromFile<EffectEntity>(character->GetDeathEffect());
            effect != nullptr) {
            effectId = effect->GetObjectId();
            character->Attach(effect, Coords::Identity(), "Target", false, false);
            effect->StartEmitting();
        }
    // Finishes without waiting for the effect, and also when there is no effect record or it fails
    // to load, so the death is never held up here.
    Finish();
}

} // namespace GAME
