#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/SkillActivatedSpell.h"

namespace GAME {

// Rings of wall characters raised around the caster for a time. A new cast
// ends the walls still standing before the new ones rise.
class Skill_DefensiveWall : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(Skill_DefensiveWall)

public:
    Skill_DefensiveWall();

    void OnDestroy() override;
    void Update(Character& character, int ms) override;
    void SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned targetId,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned seed) override;
    void StopSkill(Character& character) override;
    void PreLoadResources() override;
    void ActivateNow(Character& character, const Name& event, uint32_t targetId,
                     const WorldVec3& targetPosition) override;
    virtual void SpawnWall(Character& caster, const WorldCoords& coords, unsigned objectId, unsigned seed);
    virtual void ReleaseWalls(Character& caster);

    const std::vector<uint32_t>& GetWallIds() const { return walls; }

private:
    std::vector<uint32_t> walls;
    int timeToLive = 0;
    bool timed = false;
    bool releasing = false;
};

} // namespace GAME
