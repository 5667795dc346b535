/*
 * Declares a secondary skill that acts along with its primary:
 * Skill::PrimaryActivateSecondarySkills calls PrimaryActivateNow on it and passes the caster, the
 * target ids and the position of that activation.
 */
#pragma once

#include "Game/Skills/SkillSecondary.h"

namespace GAME {

// Spawns a set of companions around the caster each time its primary starts.
class SkillSecondary_PetSpawn : public SkillSecondary
{
    GAME_DECLARE_CLASS(SkillSecondary_PetSpawn)

public:
    SkillSecondary_PetSpawn() { kindLabel = "^bSecondary Skill - Pet Spawn"; }

    void SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned targetId,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned seed) override;
    void PreLoadResources() override;
    void PrimaryActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                            const WorldVec3& position) override;

private:
    // Takes one place and one id, so a set of pets needs one call for each.
    void SpawnPet(Character& character, const WorldCoords& coords, uint32_t id, unsigned seed);
};

} // namespace GAME
