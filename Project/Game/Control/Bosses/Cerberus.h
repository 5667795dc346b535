#pragma once

#include <cstdint>

#include "Game/Creatures/Monster.h"

namespace GAME {

// The three-headed boss: a monster whose record adds its roar tuning.
class Cerberus : public Monster
{
    GAME_DECLARE_CLASS(Cerberus)

public:
    void Load(const LoadTable& table) override;

    // Thousandths per attack update.
    int GetRoarChance() const { return roarChance; }
    uint32_t GetRoarSkill1() const { return roarSkill1; }
    uint32_t GetRoarSkill2() const { return roarSkill2; }
    // Kept from the record; no state uses it.
    uint32_t GetRoarSkill3() const { return roarSkill3; }

private:
    int roarChance = 0;
    uint32_t roarSkill1 = 0;
    uint32_t roarSkill2 = 0;
    uint32_t roarSkill3 = 0;
};

} // namespace GAME
