#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Skills/Skill.h"

namespace GAME {

class Character;
class WorldCoords;
struct ProjectileInfo;
struct TargetLeadingData;

// Whom a skill is used on: 0 unset, 1 the user, 2 a foe (weapons, spells,
// the weapon pool), 3 an ally.
enum SkillTargetType : int32_t
{
    SkillTargetTypeNone = 0,
    SkillTargetTypeSelf = 1,
    SkillTargetTypeFoe = 2,
    SkillTargetTypeFriend = 3,
};

// The base of the skills a character uses actively: started by an attack
// action, it plays an animation and reacts to its events. It also holds what
// the kinds share when their hit arrives: picking the targets of a swing, a
// volley or a radius, sending them to every machine, and applying the
// damage target by target through combat.
class SkillActivated : public Skill
{
    GAME_DECLARE_CLASS(SkillActivated)

public:
    SkillActivated() { disruptionApplies = true; }

    // "cameraShakeDurationSecs" and "cameraShakeAmplitude" after the skill's own keys.
    void Load(const LoadTable& table) override;
    // On every machine: the projectile of the weapon that fired it, filled
    // with what the skill decided, then sent on its way.
    void CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                          const WorldVec3& point, unsigned weaponId, unsigned projectileId, unsigned seed) override;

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
    // Shakes the camera for the record's time, when it names one.
    virtual void CameraShake(Character& character);
    virtual SkillTargetType GetTargetType() const { return targetType; }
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

    // The profile's projectile at the current level.
    virtual const std::string& GetProjectileName() const;

    float GetCameraShakeDuration() const { return cameraShakeDuration; }
    float GetCameraShakeAmplitude() const { return cameraShakeAmplitude; }

    // Gives the target the buff of that record at this skill's level, with
    // this skill's first two modifiers, through the caster: the target's
    // controlling machine decides whether it takes it.
    void ApplyBuffOnTarget(Character& caster, Character& target, const std::string& buffName, int32_t timeToLive,
                           bool debuff);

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
    // Creates the projectile of the record under the id, fills its info with
    // what the skill decided (the skill's piercing plus `extraPiercing`) and
    // sends it off; null when the record makes no projectile.
    ProjectileBase* LaunchProjectile(Character& character, const std::string& record, const WorldCoords& launch,
                                     unsigned targetId, const WorldVec3& point, unsigned weaponId,
                                     unsigned projectileId, unsigned seed, float extraPiercing);
    // What a kind adds to the info of each projectile it launches (whom it
    // seeks, how long an area lasts), before the projectile reads it.
    virtual void AdjustProjectileInfo(ProjectileInfo& /*info*/) const {}
    // A projectile's report, on the caster's controlling machine: the targets
    // go to every machine as a hit of their own.
    void SendProjectileTargets(const ProjectileInfo& info, const WorldCoords& coords,
                               const std::vector<uint32_t>& targets);
    void ApplyDamage(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                     unsigned seed, ParametersCombatStyle style, bool useWeapon, uint32_t weaponId,
                     float damagePercent, bool meleeSounds, bool reportWeapon = true);

    SkillTargetType targetType = SkillTargetTypeNone;

private:
    float cameraShakeDuration = 0.0f;
    float cameraShakeAmplitude = 0.0f;
    // A swing's targets, kept from swing to swing so that a swing allocates
    // nothing; taken while its result is applied, when a swing nested in
    // that result makes a list of its own.
    std::vector<uint32_t> meleeTargets;
    bool meleeTargetsTaken = false;
};

} // namespace GAME
