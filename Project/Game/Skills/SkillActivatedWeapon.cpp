/*
 * Runs a weapon attack from its start to its end for the skills built on it. Update asks the
 * manager whether the weapon in hand is ranged, and the target checks then follow that flag.
 * StartAction picks and starts an animation. The events of that animation arrive later as
 * SwipeAction, which plays sounds and lights the trails, as HitAction, which passes the hit to
 * ActivateNow, and as EndAction, which puts the trails out. The static StrikeWithHitEventWeapon
 * turns one hit into a melee or ranged attack with the weapon the event names.
 */
#include "Game/Skills/SkillActivatedWeapon.h"

#include <algorithm>
#include <cmath>

#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"

namespace GAME {

namespace {

// Starts or stops the trails of the weapons the event swings.
void SwitchWeaponTrails(Character& character, bool right, bool left, bool on)
{
    // A false flag or an empty hand skips that side, so switching the right trail on leaves the
    // left weapon's trail as it is.
    for (const auto& [hand, id] : {std::pair{right, character.GetCombatManager().GetRightHandWeapon()},
                                   std::pair{left, character.GetCombatManager().GetLeftHandWeapon()}}) {
        // No weapon in the hand: nothing to look up.
        if (!hand || id == 0)
            continue;
        if (Weapon* weapon = FindObject<Weapon>(id); weapon != nullptr) {
            if (on)
                weapon->EnableWeaponTrail();
            else
                weapon->DisableWeaponTrail();
        }
    }
}

} // namespace

AnimationSet_Type SkillActivatedWeapon::ChooseAttackAnimation(const Vec3& forward, const Vec3& right,
                                                              const Vec3& direction, bool& turns)
{
    turns = false;
    // Only the bearing matters: height is dropped, so a target straight above or below has no
    // direction left and gets the plain attack instead of a division by a zero length.
    Vec3 flat(direction.x, 0.0f, direction.z);
    if (flat.LengthSquared() <= 0.0f)
        return AnimationSet_TypeAttack;
    flat = flat.Unit();
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
    // the clamp prevents that. The method relies on forward being of unit length.
    const float cosine = std::clamp(flat.Dot(forward), -1.0f, 1.0f);
    const float degrees = std::acos(cosine) * 180.0f / 3.14159265358979f;
    // A target 30 degrees off gives the plain attack; at 60 or 90 degrees the turning branch is
    // taken.
    if (degrees < kTurningAttackDegrees)
        return AnimationSet_TypeAttack;
    turns = true;
    return flat.Dot(right) < 0.0f ? AnimationSet_TypeAttTurnRight90 : AnimationSet_TypeAttTurnLeft90;
}

uint32_t SkillActivatedWeapon::WeaponOfHitEvent(SkillManagerBase& owner, const Name& event)
{
    static const Name kRight = Name::Create("RightHandHit");
    static const Name kLeft = Name::Create("LeftHandHit");
    if (event == kRight)
        return owner.GetRightHandWeapon();
    if (event == kLeft)
        return owner.GetLeftHandWeapon();
    return 0;
}

bool SkillActivatedWeapon::StrikeWithHitEventWeapon(SkillActivated& skill, Character& character, const Name& event,
                                                    uint32_t targetId, const WorldVec3& targetPosition)
{
    SkillManagerBase& owner = *skill.GetManager();
    const uint32_t weaponId = WeaponOfHitEvent(owner, event);
    if (!owner.IsRangedWeapon())
        return skill.ExecuteMeleeAttack(character, targetId, targetPosition, weaponId);
    // The character's own bearing, launched from the hand (or point) of the event.
    WorldCoords origin = character.GetCoords();
    origin.SetOrigin(skill.GetCoordsFromCallback(character, event).GetOrigin());
    return skill.ExecuteRangedAttack(character, origin, targetId, targetPosition, weaponId);
}

void SkillActivatedWeapon::Update(Character& character, int ms)
{
    Skill::Update(character, ms);
    SkillManagerBase* owner = GetManager();
    // Refreshed at each update because the weapon can change between uses; GetValidTarget relies
    // on this flag and does not ask the manager again.
    ranged = owner->IsRangedWeapon();
    SetRangeProfile(ranged ? owner->GetWeaponRangeProfile() : Skill_RangeProfileMelee);
}

void SkillActivatedWeapon::TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                             std::vector<uint32_t> targets)
{
    SendProjectileTargets(info, coords, targets);
}

bool SkillActivatedWeapon::GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position,
                                          bool ownPosition, float radius)
{
    if (ranged)
        return GetValidRangedTarget(character, targetId, position, ownPosition, radius);
    return GetValidMeleeTarget(character, targetId, position, ownPosition, radius,
                               GetSkillProfile()->AllowsWarmUp());
}

float SkillActivatedWeapon::GetRunSpeedAcceleration() const
{
    return GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).speedAcceleration;
}

bool SkillActivatedWeapon::StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                       uint32_t /*seed*/, const TargetLeadingData& leadingData)
{
    if (!IsSkillEnabled())
        return false;
    leading = leadingData;
    const float speed = GetManager()->GetAttackSpeed();
    // A special animation, when one starts, takes the place of the whole choice below.
    if (StartSpecialAnimation(character, speed, false))
        return true;
    AnimationSet_Type type = AnimationSet_TypeAttack;
    // Only players choose a turning attack; other characters keep the plain type.
    if (DynamicCast<Player>(&character) != nullptr) {
        WorldVec3 aim = targetPosition;
        // The target's present position wins over the one passed in, which may be old by now;
        // without such an object the given point is used.
        if (const Entity* target = FindObject<Entity>(targetId); target != nullptr)
            aim = target->GetCoords().GetOrigin();
        const WorldCoords& coords = character.GetCoords();
        bool turns = false;
        type = ChooseAttackAnimation(coords.GetZAxis(), coords.GetXAxis(), aim - coords.GetOrigin(), turns);
        // Without a turning attack in the set the plain attack plays and the hero keeps turning
        // towards its foe: else a foe at its side could never be struck.
        const AnimationSet* set = character.GetAnimationSet();
        if (turns && set != nullptr && !set->DoesAnimationExist(type))
            type = AnimationSet_TypeAttack;
        else if (turns)
            character.RotateTowardsTarget(false);
    }
    return StartNormalAnimation(character, type, Name(), speed, false, 0);
}

void SkillActivatedWeapon::SwipeAction(Character& character, const Name& event, uint32_t /*targetId*/,
                                       const WorldVec3& /*targetPosition*/)
{
    static const Name kRight = Name::Create("SwipeRight");
    static const Name kLeft = Name::Create("SwipeLeft");
    static const Name kBoth = Name::Create("SwipeBoth");
    PlayWeaponSwipeSound(character, event);
    PlaySwipeSound(character.GetCoords().GetOrigin());
    // The plain Swipe event matches none of the three names, so it gives sounds but no trail.
    SwitchWeaponTrails(character, event == kRight || event == kBoth, event == kLeft || event == kBoth, true);
}

void SkillActivatedWeapon::HitAction(Character& character, const Name& event, uint32_t targetId,
                                     const WorldVec3& targetPosition)
{
    ActivateNow(character, event, targetId, targetPosition);
}

bool SkillActivatedWeapon::EndAction(Character& character)
{
    // Both hands, whichever swipe lit them; switching off needs no memory of the last event.
    SwitchWeaponTrails(character, true, true, false);
    return true;
}

} // namespace GAME
