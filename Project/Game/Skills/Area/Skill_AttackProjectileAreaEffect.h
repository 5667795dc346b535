#pragma once

#include <string>

#include "Engine/World/WorldCoords.h"
#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

class ProjectileBase;
class SkillServicesBase;
struct ProjectileInfo;

// A spell that sends projectiles which settle where they are aimed and hurt
// whoever stands in them every tick for the skill's active duration. Its
// kinds only change where the projectiles start, which record each uses and
// how each goes off.
class Skill_AttackProjectileAreaEffect : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_AttackProjectileAreaEffect)

public:
    Skill_AttackProjectileAreaEffect();

    void CreateProjectile(Character& character, const WorldCoords& origin, unsigned targetId,
                          const WorldVec3& point, unsigned weaponId, unsigned projectileId, unsigned seed) override;
    // GetNumProjectiles sends, each from its own launch point; the weapon-id
    // slot marks the first.
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;

    // The caster's coordinates moved to the callback's point.
    virtual WorldCoords GetLaunchPoint(Character& character, const Name& callback);
    // True when the kind sent the projectile off itself.
    virtual bool DoSpecialProjectileGo(Character& /*character*/, ProjectileBase* /*projectile*/) { return false; }
    // Empty: the skill's own projectile record.
    virtual std::string GetSpecialProjectileName(unsigned /*objectId*/) const { return std::string(); }
    virtual int GetNumProjectiles() const { return 1; }

protected:
    // What every projectile of the family is given: the whole seconds of
    // "skillActiveDuration", the piercing and speed of the skill.
    void FillAreaInfo(ProjectileInfo& info, const Character& caster, const WorldCoords& launch, unsigned targetId,
                      const WorldVec3& point) const;
    SkillServicesBase* Services() const;
    static unsigned short NewSeed();
};

} // namespace GAME
