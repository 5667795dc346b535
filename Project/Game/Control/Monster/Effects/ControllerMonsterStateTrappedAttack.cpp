#include "Game/Control/Monster/Effects/ControllerMonsterStateTrappedAttack.h"

#include "Game/Characters/CharacterActions.h"

namespace GAME {

void ControllerMonsterStateTrappedAttack::OnBegin()
{
    const uint32_t enemyId = GetCurrentEnemy();
    const Character* enemy = ObjectManager::Get()->GetObject<Character>(enemyId);
    // The enemy went between the choice and now: trapped again.
    if (enemy == nullptr) {
        SetState("Trapped", ControllerAIStateData());
        return;
    }
    UseSkill(enemyId, enemy->GetPathPosition(), GetCurrentSkillID(), static_cast<uint32_t>(Rand15()),
             TargetLeadingData());
}

} // namespace GAME
