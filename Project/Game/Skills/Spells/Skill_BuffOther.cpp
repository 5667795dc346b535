/*
 * Gives a timed buff and an instant bonus to one target or to a group. ActivateNow picks the ids
 * and sends them, and TargetResult applies both gifts to each id that still resolves. The buff is
 * filed under the skill's object name, which is also how IsValidTarget recognises a carrier.
 */
#include "Game/Skills/Spells/Skill_BuffOther.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Spells/SpellBuffRecord.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffOther, SkillActivatedBuffOther)

Skill_BuffOther::Skill_BuffOther()
{
    kindLabel = "^bBuff Other - Duration";
    secondary = true;
    repeatable = false;
}

void Skill_BuffOther::Load(const LoadTable& table)
{
    SkillActivatedBuffOther::Load(table);
    TakeSpellBuffRecord(*this, table);
}

bool Skill_BuffOther::IsValidTarget(uint32_t targetId) const
{
    const Character* target = ResolveValidateTarget(targetId);
    // Must use the same name that TargetResult passes to ApplyBuffOnTarget, or a running buff
    // would not be noticed.
    return target != nullptr && !target->IsSkillBuffActive(GetObjectName());
}

void Skill_BuffOther::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                  const WorldVec3& /*targetPosition*/)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return;
    std::vector<uint32_t> targets;
    const float radius = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).targetRadius;
    // A positive radius takes precedence: the chosen target is then ignored and the search centres
    // on the caster.
    if (radius > 0.0f)
        gGameEngine->GetTargetsInRadius(character, character.GetCoords().GetOrigin(), radius, targets, 0, true,
                                        false);
    else if (targetId != 0)
        targets.push_back(targetId);
    // Nobody found, or no target chosen, ends the cast before anything is sent.
    if (targets.empty())
        return;
    services->SendTargetResult(this, targets, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
}

void Skill_BuffOther::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                   const WorldCoords& origin, unsigned /*seed*/, unsigned /*weaponId*/,
                                   bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    PlayActivateSound(character.GetCoords().GetOrigin());
    const float seconds = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).activeDuration;
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        // A target may have gone since the list was made; it is skipped and the others still get
        // their buff.
        if (target == nullptr)
            continue;
        CreateTargetFx(target->GetCoords());
        // The profile holds seconds and the buff takes whole milliseconds: 2.5 becomes 2500, and
        // any fraction of a millisecond is cut off.
        ApplyBuffOnTarget(character, *target, GetObjectName(), static_cast<int32_t>(seconds * 1000.0f), false);
        GiveSpellInstantBonus(*this, *target);
    }
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

} // namespace GAME
