#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/TargetLeadingData.h"

namespace GAME {

class ProjectileBase;

// The base of the spells: cast at the character's spell speed, aimed at a
// foe in ranged reach or at the ground, and hitting with the skill's own
// damage (all of it, weapon and hands left out, when the profile says
// "projectileUsesAllDamage"). It has no class record of its own.
class SkillActivatedSpell : public SkillActivated
{
public:
    SkillActivatedSpell() { targetType = SkillTargetTypeFoe; }
    ~SkillActivatedSpell() override;

    bool PreLoad(int priority, bool force) override;
    // A fresh template of the skill's projectile, kept for preloading.
    void PreLoadResources() override;
    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           std::vector<uint32_t> targets) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    bool StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void HitAction(Character& character, const Name& event, uint32_t targetId,
                   const WorldVec3& targetPosition) override;
    bool EndAction(Character& /*character*/) override { return true; }

    const TargetLeadingData& GetLeadingData() const { return leading; }
    ProjectileBase* GetProjectileTemplate() const;

protected:
    TargetLeadingData leading;

private:
    void DestroyTemplate();

    // The template by object id: the object manager owns it, the skill
    // destroys it.
    uint32_t projectileTemplate = 0;
};

} // namespace GAME
