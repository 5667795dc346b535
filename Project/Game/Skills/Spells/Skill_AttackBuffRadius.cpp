/*
 * Chooses the targets of an area debuff and sends them off in one call; the inherited TargetResult
 * then handles a list instead of a single foe.
 */
#include "Game/Skills/Spells/Skill_AttackBuffRadius.h"

#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackBuffRadius, Skill_AttackBuff)

Skill_AttackBuffRadius::Skill_AttackBuffRadius()
{
    kindLabel = "^bNegative Buff Enemies in Radius";
}

void Skill_AttackBuffRadius::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                         const WorldVec3& targetPosition)
{
    // The given position counts only when the id yields no valid target; otherwise the area is
    // centred on where that target stands now.
    WorldVec3 centre = targetPosition;
    if (const Character* target = ResolveValidateTarget(targetId); target != nullptr)
        centre = target->GetCoords().GetOrigin();
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return;
    std::vector<uint32_t> targets;
    const float radius = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).targetRadius;
    // A radius of 0 or less means no search: the given id alone is sent, unresolved, and
    // TargetResult skips it if it is not valid.
    if (radius > 0.0f)
        gGameEngine->GetTargetsInRadius(character, centre, radius, targets, 0, false, false);
    else if (targetId != 0)
        targets.push_back(targetId);
    if (targets.empty())
        return;
    // The origin sent is the centre of the area with unrotated axes, not the caster's coordinates.
    const WorldCoords at(centre, Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    services->SendTargetResult(this, targets, at, gGameEngine->GetRandomSeed(), 0, false);
}

} // namespace GAME
