/*
 * Lets an attack of a weapon pool act together with the pool skill, which it knows only by object
 * id. Most overrides run the Skill version for the attack itself and then repeat the call on the
 * parent, provided that GetLendingParent returns one. The hit count takes another path: it lives
 * in the parent alone and goes through GetParentSkill, whether or not the parent lends anything.
 */
#include "Game/Skills/Skill_WPAttack.h"

#include "Engine/Records/ObjectLookup.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_WPAttack, SkillActivated)

Skill* Skill_WPAttack::GetParentSkill() const
{
    // Id 0 means no parent. The object is looked up on each call and no pointer is kept, so
    // callers must be ready for null each time.
    return parentSkillId != 0 ? FindObject<Skill>(parentSkillId) : nullptr;
}

Skill* Skill_WPAttack::GetLendingParent() const
{
    Skill* parent = GetParentSkill();
    // The test against this keeps an attack whose parent id is its own from calling itself without
    // end in the methods below.
    return parent != nullptr && parent != this && parent->ShouldWpUseParentResources() ? parent : nullptr;
}

int Skill_WPAttack::GetChanceWeight(bool countDisabled) const
{
    // With countDisabled a disabled attack still reports its weight at the current level, not 0.
    if (!IsSkillEnabled() && !countDisabled)
        return 0;
    return GetSkillProfile()->GetChanceWeight(GetCurrentLevel());
}

bool Skill_WPAttack::SetAvailability(Character& character, bool /*ignoreMana*/, bool /*ignoreCooldown*/)
{
    // The caller's two flags are dropped and true is passed for both.
    return Skill::SetAvailability(character, true, true);
}

float Skill_WPAttack::GetTotalSkillAttribute(SkillAttributeType type)
{
    // With an own total of 10 and a lending parent's 5 the result is 15; without a lending parent
    // it stays 10.
    float total = Skill::GetTotalSkillAttribute(type);
    if (Skill* parent = GetLendingParent(); parent != nullptr)
        total += parent->GetTotalSkillAttribute(type);
    return total;
}

void Skill_WPAttack::GetSkillModifierData(SkillProfile_Modifiers& out) const
{
    Skill::GetSkillModifierData(out);
    if (Skill* parent = GetLendingParent(); parent != nullptr)
        parent->GetSkillModifierData(out);
}

void Skill_WPAttack::AddProjectileModifier(ProjectileBase* projectile)
{
    Skill::AddProjectileModifier(projectile);
    // The same projectile passes through both skills, the attack's own changes first.
    if (Skill* parent = GetLendingParent(); parent != nullptr)
        parent->AddProjectileModifier(projectile);
}

void Skill_WPAttack::PlaySwipeSound(const WorldVec3& position)
{
    Skill::PlaySwipeSound(position);
    if (Skill* parent = GetLendingParent(); parent != nullptr)
        parent->PlaySwipeSound(position);
}

void Skill_WPAttack::PlayHitSound(const WorldVec3& position)
{
    Skill::PlayHitSound(position);
    if (Skill* parent = GetLendingParent(); parent != nullptr)
        parent->PlayHitSound(position);
}

void Skill_WPAttack::CreateTargetFx(const WorldCoords& coords)
{
    Skill::CreateTargetFx(coords);
    if (Skill* parent = GetLendingParent(); parent != nullptr)
        parent->CreateTargetFx(coords);
}

void Skill_WPAttack::CollectLocalOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    Skill::CollectLocalOffensiveDamageAttributes(out);
    if (Skill* parent = GetLendingParent(); parent != nullptr)
        parent->CollectLocalOffensiveDamageAttributes(out);
}

void Skill_WPAttack::CollectLocalOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    Skill::CollectLocalOffensiveModifierAttributes(out);
    if (Skill* parent = GetLendingParent(); parent != nullptr)
        parent->CollectLocalOffensiveModifierAttributes(out);
}

void Skill_WPAttack::ClearHitIteration()
{
    // GetParentSkill does not filter out a parent that is this skill, so the test is repeated here
    // to prevent endless recursion.
    if (Skill* parent = GetParentSkill(); parent != nullptr && parent != this)
        parent->ClearHitIteration();
}

void Skill_WPAttack::IncHitIteration()
{
    if (Skill* parent = GetParentSkill(); parent != nullptr && parent != this)
        parent->IncHitIteration();
}

int Skill_WPAttack::GetHitIteration() const
{
    const Skill* parent = GetParentSkill();
    // Without a usable parent the count reads 0 however often IncHitIteration is called, since
    // nothing is stored here.
    return parent != nullptr && parent != this ? parent->GetHitIteration() : 0;
}

} // namespace GAME
