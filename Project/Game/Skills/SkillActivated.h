#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Skills/Skill.h"

namespace GAME {

class Character;
class WorldCoords;
struct TargetLeadingData;

// The base of the skills a character uses actively: started by an attack
// action, it plays an animation and reacts to its events. It also holds what
// the kinds share when their hit arrives: picking the targets of a swing, a
// volley or a radius, sending them to every machine, and applying the
// damage target by target through combat.
class SkillActivated : public Skill
{
    GAME_DECLARE_CLASS(SkillActivated)

public:
    // Whom a player's request aims the skill at: the target it keeps, the
    // user itself, the foe under the cursor or the friend under it.
    enum TargetType : int32_t
    {
        kTargetAsGiven = 0,
        kTargetSelf = 1,
        kTargetEnemy = 2,
        kTargetAlly = 3,
    };

    SkillActivated() { disruptionApplies = true; }

    virtual int32_t GetTargetType() const { return targetType; }

    virtual float GetRunSpeedAcceleration() const { return 0.0f; }
    virtual bool StartAction(Character& /*character*/, uint32_t /*targetId*/, const WorldVec3& /*targetPosition*/,
                             uint32_t /*seed*/, const TargetLeadingData& /*leading*/)
    {
        return false;
    }
    virtual void SwipeAction(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                             const WorldVec3& /*targetPosition*/)
    {
    }
    virtual void HitAction(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                           const WorldVec3& /*targetPosition*/)
    {
    }
    virtual bool EndAction(Character& /*character*/) { return true; }
    virtual bool WarmUpStart() { return false; }
    virtual void WarmUpEnd() {}
    // One hit's effect, which each kind implements.
    virtual void ActivateNow(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                             const WorldVec3& /*targetPosition*/)
    {
        NotifyUIOnActivate();
    }

    // Each Execute runs only where the character is controlled, sends the
    // targets (or the projectiles) to every machine and answers whether it
    // sent anything.
    virtual bool ExecuteRangedAttack(Character& character, const WorldCoords& origin, uint32_t targetId,
                                     const WorldVec3& targetPosition, uint32_t weaponId);
    virtual bool ExecuteMeleeAttack(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                    uint32_t weaponId);
    virtual bool ExecuteRadiusAttack(Character& character, uint32_t targetId, const WorldVec3& targetPosition);
    // Run on every machine with the hit's seed, so each rolls the same damage.
    virtual void ApplyRangedDamage(Character& character, const std::vector<uint32_t>& targets,
                                   const WorldCoords& origin, unsigned seed, uint32_t weaponId);
    virtual void ApplyMeleeDamage(Character& character, const std::vector<uint32_t>& targets,
                                  const WorldCoords& origin, unsigned seed, uint32_t weaponId);
    virtual void ApplyMeleeDamageInherent(Character& character, const std::vector<uint32_t>& targets,
                                          const WorldCoords& origin, unsigned seed);

    // The share of the damage each of n bare-handed targets takes; 0 means
    // all of it.
    static float InherentDamagePercent(std::size_t targets);
    // The targets of a melee swing: the given one, those in the cone ahead,
    // or both, as the skill's angle and count say.
    static void ChooseMeleeTargets(float angle, int count, uint32_t targetId, const std::vector<uint32_t>& cone,
                                   std::vector<uint32_t>& out);

    // Radius attacks reach no farther than this from their user.
    static constexpr float kRadiusAttackReach = 20.0f;

protected:
    int32_t targetType = kTargetAsGiven;

    void ApplyDamage(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                     unsigned seed, ParametersCombatStyle style, bool useWeapon, uint32_t weaponId,
                     float damagePercent, bool meleeSounds);
};

} // namespace GAME
