#pragma once

#include <cstdint>

#include "Game/Skills/Skill.h"

namespace GAME {

// A skill that lives on the character it affects for a time. So far it keeps
// its time to live; its effects come with the buff skills.
class SkillBuff : public Skill
{
    GAME_DECLARE_CLASS(SkillBuff)

public:
    SkillBuff() = default;

    // Sets the remaining and the total time, so that the buff starts over.
    // A total of 0 never runs out.
    void SetTimeToLive(int32_t ms)
    {
        timeToLive = ms;
        totalTimeToLive = ms;
    }
    int32_t GetTimeToLive() const { return timeToLive; }
    int32_t GetTotalTimeToLive() const { return totalTimeToLive; }

protected:
    int32_t timeToLive = 0;
    int32_t totalTimeToLive = 0;
};

} // namespace GAME
