/*
 * Keeps the target lists projectiles report to a skill, friends and foes in one sequence, and
 * joins the foe lists on request.
 */
#include "Support/Game/RecordingTargetSkill.h"

namespace GAME {

GAME_REGISTER_CLASS(RecordingTargetSkill, Skill)

void RecordingTargetSkill::TargetInformation(const ProjectileInfo& info, const WorldCoords& /*coords*/,
                                             std::vector<uint32_t> targets)
{
    reports.push_back({false, info.skillId, std::move(targets)});
}

void RecordingTargetSkill::TargetFriendInformation(const ProjectileInfo& info, const WorldCoords& /*coords*/,
                                                   std::vector<uint32_t> targets)
{
    reports.push_back({true, info.skillId, std::move(targets)});
}

// Friend reports are skipped and repeats stay: foe reports of {4, 5} and {5} give 4, 5, 5.
std::vector<uint32_t> RecordingTargetSkill::FoesReported() const
{
    std::vector<uint32_t> all;
    for (const Report& report : reports)
        if (!report.friends)
            all.insert(all.end(), report.targets.begin(), report.targets.end());
    return all;
}

} // namespace GAME
