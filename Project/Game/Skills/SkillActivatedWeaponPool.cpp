/*
 * Hands each use of a character's ordinary attack to an attack drawn from the manager's pool.
 * StartAction draws the attack and remembers its id; the swipe, hit, end and sound calls of the
 * same use then go to that object, looked up afresh each time. Targeting and the range profile
 * stay with this skill and follow the weapon in hand as of the last Update. StartAction must
 * therefore come before the swipe, hit and end calls of a use.
 */
#include "Game/Skills/SkillActivatedWeaponPool.h"

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Skill_WPAttack.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillActivatedWeaponPool, SkillActivated)

Skill_WPAttack* SkillActivatedWeaponPool::GetChosenAttack() const
{
    // Kept as an id and resolved at each call, so an attack destroyed in mid use yields null
    // instead of a dangling pointer.
    return chosenAttack != 0 ? FindObject<Skill_WPAttack>(chosenAttack) : nullptr;
}

void SkillActivatedWeaponPool::SendChargeLevel(int count)
{
    // A manager without services sends nothing, and the count stays unannounced.
    if (SkillServicesBase* services = GetManager()->GetSkillServices(); services != nullptr)
        services->SendSkillActiveUpdate(this, SkillActiveState(count, false, false));
}

void SkillActivatedWeaponPool::Update(Character& character, int ms)
{
    Skill::Update(character, ms);
    SkillManagerBase* owner = GetManager();
    ranged = owner->IsRangedWeapon();
    SetRangeProfile(ranged ? owner->GetWeaponRangeProfile() : Skill_RangeProfileMelee);
}

void SkillActivatedWeaponPool::PlaySkillSound1(const WorldVec3& position)
{
    // Before the first draw, or once the drawn attack is gone, the skill's own sound plays.
    if (Skill_WPAttack* attack = GetChosenAttack(); attack != nullptr)
        attack->PlaySkillSound1(position);
    else
        Skill::PlaySkillSound1(position);
}

void SkillActivatedWeaponPool::PlaySkillSound2(const WorldVec3& position)
{
    if (Skill_WPAttack* attack = GetChosenAttack(); attack != nullptr)
        attack->PlaySkillSound2(position);
    else
        Skill::PlaySkillSound2(position);
}

void SkillActivatedWeaponPool::TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                                 std::vector<uint32_t> targets)
{
    SendProjectileTargets(info, coords, targets);
}

bool SkillActivatedWeaponPool::GetValidTarget(const Character& character, uint32_t& targetId,
                                              const WorldVec3& position, bool ownPosition, float radius)
{
    if (ranged)
        return GetValidRangedTarget(character, targetId, position, ownPosition, radius);
    return GetValidMeleeTarget(character, targetId, position, ownPosition, radius, false);
}

bool SkillActivatedWeaponPool::StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                           uint32_t seed, const TargetLeadingData& leadingData)
{
    if (!IsSkillEnabled())
        return false;
    RandomUniform random;
    // The generator is made for this one use, so nothing drawn elsewhere can shift its result.
    random.Seed(seed);
    chosenAttack = GetManager()->SelectWeaponPoolSkill(random);
    Skill_WPAttack* attack = GetChosenAttack();
    if (attack == nullptr)
        return false;
    leading = leadingData;
    // Set before the start, so that the attack knows its parent while it starts.
    attack->SetParentSkillId(GetObjectId());
    return attack->StartAction(character, targetId, targetPosition, seed, leadingData);
}

void SkillActivatedWeaponPool::SwipeAction(Character& character, const Name& event, uint32_t targetId,
                                           const WorldVec3& targetPosition)
{
    if (Skill_WPAttack* attack = GetChosenAttack(); attack != nullptr)
        attack->SwipeAction(character, event, targetId, targetPosition);
}

void SkillActivatedWeaponPool::HitAction(Character& character, const Name& event, uint32_t targetId,
                                         const WorldVec3& targetPosition)
{
    if (Skill_WPAttack* attack = GetChosenAttack(); attack != nullptr)
        attack->HitAction(character, event, targetId, targetPosition);
}

bool SkillActivatedWeaponPool::EndAction(Character& character)
{
    Skill_WPAttack* attack = GetChosenAttack();
    // With no attack left to ask, true is returned so that the use can still end.
    return attack != nullptr ? attack->EndAction(character) : true;
}

} // namespace GAME
