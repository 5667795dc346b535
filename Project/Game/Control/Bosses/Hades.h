#pragma once

#include <cstdint>

#include "Game/Creatures/Monster.h"

namespace GAME {

// A form of Hades: a monster whose record names two rage buffs that nothing
// uses yet.
class Hades : public Monster
{
    GAME_DECLARE_CLASS(Hades)

public:
    void Load(const LoadTable& table) override;

    uint32_t GetRageBuffSkill1() const { return rageBuffSkill1; }
    uint32_t GetRageBuffSkill2() const { return rageBuffSkill2; }

private:
    uint32_t rageBuffSkill1 = 0;
    uint32_t rageBuffSkill2 = 0;
};

} // namespace GAME
