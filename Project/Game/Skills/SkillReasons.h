#pragma once

#include <array>

namespace GAME {

// Why a skill's level cannot change now, as the skill window works it out
// for each skill: nine flags, 0 to 8. The tooltip builder turns them into
// its status line.
struct SkillReasons
{
    std::array<bool, 9> flags{};

    bool Test(unsigned flag) const { return flag < flags.size() && flags[flag]; }
};

} // namespace GAME
