#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Skills/SkillSecondary.h"

namespace GAME {

// Lightning that splits from one point to several foes at once.
class SkillSecondary_ForkLightning : public SkillSecondary
{
    GAME_DECLARE_CLASS(SkillSecondary_ForkLightning)

public:
    struct Link
    {
        uint32_t lightning = 0;
        uint32_t target = 0;
        WorldVec3 end;
        WorldVec3 start;
        // The bolt was asked for (it may not have been made).
        bool started = false;
    };

    SkillSecondary_ForkLightning() { kindLabel = "^bSecondary Skill Fork Lightning"; }

    void Update(Character& character, int ms) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void ActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                     const WorldVec3& position) override;

    const std::vector<Link>& GetLinks() const { return links; }

private:
    void MonitorFork(Character& character);

    std::vector<Link> links;
    unsigned storedSeed = 0;
};

} // namespace GAME
