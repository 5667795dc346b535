/*
 * Sends a spell's cast through the skill services, as a projectile or as a result for one target;
 * it applies no effect itself.
 */
#include "Game/Skills/Spells/SpellCast.h"

#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Spells/Skill_AttackSpell.h"

namespace GAME {

void CastSpellDirectOrProjectile(SkillActivated& skill, Character& character, const Name& event, uint32_t targetId,
                                 const WorldVec3& targetPosition)
{
    SkillServicesBase* services = skill.GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return;
    // The projectile goes out whether or not targetId resolves; the target and range checks below
    // are for the direct way alone.
    if (!skill.GetProjectileName().empty()) {
        // Keeps the caster's axes and takes only the origin from the event's coords.
        WorldCoords launch = character.GetCoords();
        launch.SetOrigin(skill.GetCoordsFromCallback(character, event).GetOrigin());
        services->SendCreateProjectile(&skill, launch, targetId, targetPosition, gGameEngine->GetRandomSeed(), 0);
        return;
    }
    if (skill.ResolveValidateTarget(targetId) == nullptr ||
        !skill.IsTargetInRange(character, targetId, Skill_AttackSpell::kSpellReach))
        return;
    services->SendTargetResult(&skill, {targetId}, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
}

} // namespace GAME
