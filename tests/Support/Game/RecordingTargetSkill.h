#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Skill.h"

namespace GAME {

// A skill that keeps every report its projectiles hand back, in order.
class RecordingTargetSkill : public Skill
{
    GAME_DECLARE_CLASS(RecordingTargetSkill)

public:
    struct Report
    {
        bool friends;
        uint32_t projectileSkillId;
        std::vector<uint32_t> targets;
    };

    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           std::vector<uint32_t> targets) override;
    void TargetFriendInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                 std::vector<uint32_t> targets) override;

    // Every target reported by non-empty foe reports, in order.
    std::vector<uint32_t> FoesReported() const;

    std::vector<Report> reports;
};

} // namespace GAME
