#pragma once

#include <cstdint>
#include <vector>

#include "Game/Skills/Skill.h"

namespace GAME {

// A monster's passive skill that keeps two companions alive, one on each
// side of it, sending a replacement as soon as one is gone.
class Skill_MonsterGenerator : public Skill
{
    GAME_DECLARE_CLASS(Skill_MonsterGenerator)

public:
    Skill_MonsterGenerator();

    // No plain skill update: the generator has no cooldown or availability.
    void Update(Character& character, int ms) override;
    void SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned targetId,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned seed) override;

    uint32_t GetCompanionId(int side) const { return side == 0 ? firstCompanion : secondCompanion; }
    bool IsSpawnPending() const { return spawnPending; }

private:
    void SendSpawn(Character& owner, uint32_t& companion, bool mirrored);

    uint32_t firstCompanion = 0;
    uint32_t secondCompanion = 0;
    bool spawnPending = false;
};

} // namespace GAME
