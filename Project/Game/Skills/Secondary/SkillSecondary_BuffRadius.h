#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Skills/SkillSecondary.h"

namespace GAME {

// While its primary's effect lasts, buffs the caster's friends around the
// place the effect started, pulse after pulse; the first pulse gives the
// bonus instead.
class SkillSecondary_BuffRadius : public SkillSecondary
{
    GAME_DECLARE_CLASS(SkillSecondary_BuffRadius)

public:
    static constexpr int kPulseMs = 1000;
    static constexpr int kBuffMs = 1500;

    SkillSecondary_BuffRadius()
    {
        kindLabel = "^bSecondary Buff Other in Radius";
        repeatable = false;
    }

    // The skill takes the name, profile and resources of its "buffSkillName".
    void Load(const LoadTable& table) override;
    void Update(Character& character, int ms) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool force) override;
    void PrimaryActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                            const WorldVec3& position) override;
    void PrimaryStop(Character& character) override;

    bool IsActive() const { return active; }
    const WorldVec3& GetCentre() const { return centre; }

private:
    // Friends within the radius of the point, one broadcast.
    void Pulse(Character& character, const WorldVec3& around, bool first);
    void Deactivate();

    WorldVec3 centre;
    bool active = false;
    // Stored at the start; the buff runs until stopped all the same.
    int activeDuration = 0;
    int countdown = kPulseMs;
};

} // namespace GAME
