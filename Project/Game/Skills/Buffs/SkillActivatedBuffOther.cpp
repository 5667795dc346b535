/*
 * Gives buffs cast on a friend their targeting, animation and sound, and holds the call that hands
 * a buff from any activated skill to a character. StartAction begins the animation, SwipeAction
 * only plays a sound, and HitAction is where the skill takes effect, through ActivateNow.
 */
#include "Game/Skills/Buffs/SkillActivatedBuffOther.h"

#include "Game/Characters/Character.h"
#include "Game/Characters/SkillBuffTransfer.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

bool SkillActivatedBuffOther::GetValidTarget(const Character& character, uint32_t& targetId,
                                             const WorldVec3& position, bool ownPosition, float radius)
{
    return GetValidFriendTarget(character, targetId, position, ownPosition, radius);
}

bool SkillActivatedBuffOther::StartAction(Character& character, uint32_t /*targetId*/,
                                          const WorldVec3& /*targetPosition*/, uint32_t /*seed*/,
                                          const TargetLeadingData& /*leading*/)
{
    // The manager is used without a test, so the skill must belong to one before it is cast.
    const float speed = GetManager()->GetSpellCastSpeed();
    // The normal animation is only tried when no special one starts; its result then decides
    // whether the action starts at all.
    if (StartSpecialAnimation(character, speed, false))
        return true;
    return StartNormalAnimation(character, kAnimationBuffOther, Name(), speed, false, 0);
}

void SkillActivatedBuffOther::SwipeAction(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                          const WorldVec3& /*targetPosition*/)
{
    PlaySwipeSound(character.GetCoords().GetOrigin());
}

void SkillActivatedBuffOther::HitAction(Character& character, const Name& event, uint32_t targetId,
                                        const WorldVec3& targetPosition)
{
    ActivateNow(character, event, targetId, targetPosition);
}

// Every activated kind may give buffs; the casting lives beside the base
// whose kinds use it most.
void SkillActivated::ApplyBuffOnTarget(Character& caster, Character& target, const std::string& buffName,
                                       int32_t timeToLive, bool debuff)
{
    // The transfer names the buff to apply but carries this skill's level and its first two
    // modifiers, so the buff's strength follows the skill that gives it.
    SkillBuffTransfer transfer;
    transfer.skillName = buffName;
    transfer.level = GetCurrentLevel();
    GetModifierInfo(0, transfer.modifierName1, transfer.modifierLevel1);
    GetModifierInfo(1, transfer.modifierName2, transfer.modifierLevel2);
    transfer.timeToLive = timeToLive;
    transfer.casterId = caster.GetObjectId();
    // The profile must exist, as both branches read the qualifying weapons from it.
    const SkillProfile* profile = GetSkillProfile();
    // A cast tells the caster's auto-cast controllers; a spread does not.
    if (debuff)
        caster.DebufTarget(target, true, transfer, profile->GetQualifyingWeapons(), profile->GetQualifyingDualWeapons());
    else
        caster.BuffTarget(target, true, transfer, profile->GetQualifyingWeapons(), profile->GetQualifyingDualWeapons());
}

} // namespace GAME
