#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

class RandomUniform;

// A spell that strikes one foe within reach outright, with no projectile,
// and may leave the profile's spell aura on it.
class Skill_AttackSpell : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackSpell)

public:
    Skill_AttackSpell();

    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;

    // Spells reach a target this far beyond both characters' extents.
    static constexpr float kSpellReach = 20.0f;

    // The skill's spell hit on every listed target that still resolves, with
    // the rolls of the broadcast seed, each left with the profile's spell
    // aura; no secondaries. The effect plays at `effectPoint` of the target.
    static void StrikeTargets(Skill& skill, Character& character, const std::vector<uint32_t>& targets,
                              const WorldCoords& origin, unsigned seed, const Name& effectPoint);
    // One target's spell hit with the given generator's rolls.
    static void StrikeOne(Skill& skill, Character& character, Character& target, const WorldCoords& origin,
                          RandomUniform& random, const Name& effectPoint);
    // The profile's spell aura on the target for its whole seconds, if any.
    static void AddSpellAura(const Skill& skill, Character& target);

protected:
    // Sends the target alone from the caster's coordinates when it resolves
    // and lies within reach; only where the skill is decided.
    bool SendTargetInReach(Character& character, uint32_t targetId, bool checkReach);
};

} // namespace GAME
