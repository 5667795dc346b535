#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/Vec3.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/TargetLeadingData.h"

namespace GAME {

class SkillManagerBase;

// The base of the weapon attacks: played at the character's attack speed,
// with the weapon's sounds and trails, aimed at a foe in melee or ranged
// reach as the weapon in hand says. It has no class record of its own.
class SkillActivatedWeapon : public SkillActivated
{
public:
    // From this angle on a player turns into its attack rather than facing
    // the target first.
    static constexpr float kTurningAttackDegrees = 45.0f;

    SkillActivatedWeapon() { targetType = SkillTargetTypeFoe; }

    // Follows the weapon in hand: ranged or melee reach.
    void Update(Character& character, int ms) override;
    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           std::vector<uint32_t> targets) override;
    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    float GetRunSpeedAcceleration() const override;
    bool StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void HitAction(Character& character, const Name& event, uint32_t targetId,
                   const WorldVec3& targetPosition) override;
    bool EndAction(Character& character) override;

    bool IsRanged() const { return ranged; }
    const TargetLeadingData& GetLeadingData() const { return leading; }

    // The attack a player plays towards a target in `direction` (any
    // height) from a character facing `forward` with `right` as its first
    // axis: "Attack" within the turning angle, else the turn to the side the
    // target is on; `turns` tells which.
    static AnimationSet_Type ChooseAttackAnimation(const Vec3& forward, const Vec3& right, const Vec3& direction,
                                                   bool& turns);
    // The weapon a hit event swings: "RightHandHit" the right hand's,
    // "LeftHandHit" the left hand's, any other event none (0).
    static uint32_t WeaponOfHitEvent(SkillManagerBase& owner, const Name& event);
    // One hit of `skill` with the event's weapon: a ranged weapon fires from
    // where the event happens, any other strikes in melee. True when the
    // attack was sent.
    static bool StrikeWithHitEventWeapon(SkillActivated& skill, Character& character, const Name& event,
                                         uint32_t targetId, const WorldVec3& targetPosition);

protected:
    bool ranged = false;
    TargetLeadingData leading;
};

} // namespace GAME
