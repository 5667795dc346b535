/*
 * Puts a timed debuff on enemies in two steps. ActivateNow only checks the chosen target and hands
 * its id to the skill services; TargetResult plays the sound and effects and applies the buff to
 * the ids it is given. Skill_AttackBuffRadius replaces the first step and inherits the second, so
 * TargetResult has to cope with many targets.
 */
#include "Game/Skills/Spells/Skill_AttackBuff.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Spells/Skill_AttackSpell.h"
#include "Game/Skills/Spells/SpellBuffRecord.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackBuff, SkillActivatedSpell)

Skill_AttackBuff::Skill_AttackBuff()
{
    kindLabel = "^bNegative Buff Enemy";
    secondary = true;
    repeatable = false;
}

void Skill_AttackBuff::Load(const LoadTable& table)
{
    SkillActivatedSpell::Load(table);
    // Runs after the base Load, so that what the buff record supplies is not overwritten by the
    // skill's own table.
    TakeSpellBuffRecord(*this, table);
}

void Skill_AttackBuff::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                   const WorldVec3& /*targetPosition*/)
{
    if (ResolveValidateTarget(targetId) == nullptr)
        return;
    SkillServicesBase* services = GetManager()->GetSkillServices();
    // The reach is the constant of Skill_AttackSpell, so changing it there changes this skill as
    // well.
    if (services == nullptr || gGameEngine == nullptr ||
        !IsTargetInRange(character, targetId, Skill_AttackSpell::kSpellReach))
        return;
    services->SendTargetResult(this, {targetId}, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
}

void Skill_AttackBuff::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                    const WorldCoords& /*origin*/, unsigned /*seed*/, unsigned /*weaponId*/,
                                    bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    PlayActivateSound(character.GetCoords().GetOrigin());
    // Read once before the loop, so every target gets the same duration.
    const float seconds = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).activeDuration;
    for (const uint32_t id : targets) {
        // Ids are resolved again here; one that no longer yields a valid target is skipped and the
        // rest still get the buff.
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        CreateTargetFx(target->GetCoords());
        // Seconds become whole milliseconds, any fraction cut off: 2.5 gives 2500.
        ApplyBuffOnTarget(character, *target, GetObjectName(), static_cast<int32_t>(seconds * 1000.0f), true);
    }
}

} // namespace GAME
