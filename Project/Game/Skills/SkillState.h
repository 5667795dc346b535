#pragma once

#include <cstdint>

namespace GAME {

// The replicated state of a skill: its level and whether it is enabled.
struct SkillState
{
    int32_t level = 0;
    bool enabled = false;
    bool operator==(const SkillState&) const = default;
};

// The replicated active state of a skill: its sub level, and whether it is
// active or changing.
struct SkillActiveState
{
    int32_t subLevel = 0;
    bool active = false;
    bool transition = false;
    bool operator==(const SkillActiveState&) const = default;
};

} // namespace GAME
