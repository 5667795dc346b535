/*
 * Lets the caster change places with one target. GetValidTarget settles the target's id,
 * ActivateNow checks that it resolves and is in range and sends it through the services, and
 * TargetResult does the swap and starts the secondary skills. ActivateNow itself moves nobody.
 */
#include "Game/Skills/Spells/Skill_Teleport.h"

#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Spells/Skill_AttackSpell.h"
#include "Game/Skills/Spells/Skill_AttackSpellTeleport.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_Teleport, SkillActivatedBuffSelf)

Skill_Teleport::Skill_Teleport()
{
    kindLabel = "^bTeleport";
    primary = false;
    secondary = true;
    skillType = Skill_TypeNormal;
}

bool Skill_Teleport::GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                                    bool ownPosition, float radius)
{
    // The ranged search works on a copy, so when it fails the friend search still starts from the
    // caller's own id.
    uint32_t chosen = targetId;
    if (GetValidRangedTarget(character, chosen, position, ownPosition, radius)) {
        targetId = chosen;
        return true;
    }
    return GetValidFriendTarget(character, targetId, position, ownPosition, radius);
}

void Skill_Teleport::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                 const WorldVec3& /*targetPosition*/)
{
    if (ResolveValidateTarget(targetId) == nullptr)
        return;
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr ||
        !IsTargetInRange(character, targetId, Skill_AttackSpell::kSpellReach))
        return;
    services->SendTargetResult(this, {targetId}, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
}

void Skill_Teleport::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                  const WorldCoords& origin, unsigned /*seed*/, unsigned /*weaponId*/,
                                  bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    // Looked up again by id, as the target may be gone since the cast; then nobody moves, yet the
    // secondary skills below still start.
    if (Character* target = ResolveValidateTarget(targets.front()); target != nullptr) {
        // Effects and sounds come before the swap, at the places the two are about to leave.
        CreateTargetFx(target->GetCoords());
        CreateTargetFx(character.GetCoords());
        PlayHitSound(target->GetCoords().GetOrigin());
        PlayHitSound(character.GetCoords().GetOrigin());
        Skill_AttackSpellTeleport::SwapPlaces(character, *target);
    }
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

} // namespace GAME
