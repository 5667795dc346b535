#pragma once

#include "Game/Skills/SkillActivated.h"

namespace GAME {

// A buff a character casts on itself. A toggled buff starts its cooldown
// when it is switched off; a buff with a duration when it is cast.
class SkillActivatedBuffSelf : public SkillActivated
{
    GAME_DECLARE_CLASS(SkillActivatedBuffSelf)

public:
    SkillActivatedBuffSelf();

    void LoadResources(const LoadTable& table) override;
    void DispellSelfBuff(Character& character) override;
    bool GetValidTarget(const Character& character, uint32_t& targetId, const WorldVec3& position, bool ownPosition,
                        float radius) override;
    bool StartAction(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    void HitAction(Character& character, const Name& event, uint32_t targetId,
                   const WorldVec3& targetPosition) override;
    bool EndAction(Character& /*character*/) override { return true; }

    // Switching on (true) pays the mana; the cooldown starts at the switch
    // it waits for.
    void ApplyCost(bool activating);
    // The running costs per second while on; running out of mana stops it.
    void ApplyActiveCosts(Character& character, int ms);

    bool GetCooldownAtEnd() const { return cooldownAtEnd; }
    void SetCooldownAtEnd(bool value) { cooldownAtEnd = value; }

    static constexpr int32_t kAnimationBuffSelf = 13;

protected:
    bool cooldownAtEnd = true;
};

} // namespace GAME
