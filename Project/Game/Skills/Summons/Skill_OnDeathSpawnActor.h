#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/SkillOnDeath.h"

namespace GAME {

// Leaves an object (a corpse part, a hazard, a trap) where its owner fell.
class Skill_OnDeathSpawnActor : public SkillOnDeath
{
    GAME_DECLARE_CLASS(Skill_OnDeathSpawnActor)

public:
    Skill_OnDeathSpawnActor();

    void SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned targetId,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned seed) override;
    void ActivateOnDeathNow(Character& owner) override;
    virtual void SpawnActor(Character& owner, const WorldCoords& coords, unsigned objectId, unsigned seed);
};

} // namespace GAME
