#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/TargetLeadingData.h"

namespace GAME {

class Skill_WPAttack;

// A character's ordinary attack: each use draws one attack from the pool
// of its learned pool attacks by their chance weights, with the seed of the
// action, so every machine draws the same one, and lets it run the use.
class SkillActivatedWeaponPool : public SkillActivated
{
    GAME_DECLARE_CLASS(SkillActivatedWeaponPool)

public:
    SkillActivatedWeaponPool() { targetType = SkillTargetTypeFoe; }

    void Update(Character& character, int ms) override;
    void PlaySkillSound1(const WorldVec3& position) override;
    void PlaySkillSound2(const WorldVec3& position) override;
    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           std::vector<uint32_t> targets) override;
    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    // Fails when the draw names no pool attack.
    bool StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void HitAction(Character& character, const Name& event, uint32_t targetId,
                   const WorldVec3& targetPosition) override;
    bool EndAction(Character& character) override;

    // A drawn attack's hit found these targets; the pool kinds count them.
    virtual void WPAttackCallback(Character& /*character*/, const std::vector<uint32_t>& /*targets*/) {}

    uint32_t GetChosenAttackId() const { return chosenAttack; }
    bool IsRanged() const { return ranged; }
    const TargetLeadingData& GetLeadingData() const { return leading; }

protected:
    // The attack drawn for the current use; null once it is gone.
    Skill_WPAttack* GetChosenAttack() const;
    // The charge kinds' count goes to every machine as the sub level.
    void SendChargeLevel(int count);

    uint32_t chosenAttack = 0;
    bool ranged = false;
    TargetLeadingData leading;
};

} // namespace GAME
