#pragma once

#include <cstdint>

#include "Game/Skills/SkillActivatedWeapon.h"

namespace GAME {

// One attack of the weapon pool, drawn by its chance weight. It shares its
// pool skill's hit count and, when the pool lends them, adds the pool's
// sounds, effects, modifiers and attributes to its own.
class Skill_WPAttack : public SkillActivatedWeapon
{
    GAME_DECLARE_CLASS(Skill_WPAttack)

public:
    Skill_WPAttack() { kindLabel = "^bBasic Weapon Attack"; }

    // 0 while the attack is disabled unless disabled attacks count; else
    // the profile's weight at the current level.
    int GetChanceWeight(bool countDisabled) const override;
    // A pool attack never waits for mana or a cooldown of its own.
    bool SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown) override;
    float GetTotalSkillAttribute(SkillAttributeType type) override;
    void GetSkillModifierData(SkillProfile_Modifiers& out) const override;
    void AddProjectileModifier(ProjectileBase* projectile) override;
    void PlaySwipeSound(const WorldVec3& position) override;
    void PlayHitSound(const WorldVec3& position) override;
    void CreateTargetFx(const WorldCoords& coords) override;
    void CollectLocalOffensiveDamageAttributes(CombatAttributeAccumulator& out) override;
    void CollectLocalOffensiveModifierAttributes(CombatAttributeAccumulator& out) override;
    // The pool's count: every attack one pool draws continues it.
    void ClearHitIteration() override;
    void IncHitIteration() override;
    int GetHitIteration() const override;

    void SetParentSkillId(uint32_t id) { parentSkillId = id; }
    uint32_t GetParentSkillId() const { return parentSkillId; }

protected:
    // The pool skill, when it still exists.
    Skill* GetParentSkill() const;
    // The pool skill when it lends its resources.
    Skill* GetLendingParent() const;

private:
    uint32_t parentSkillId = 0;
};

} // namespace GAME
