#pragma once

#include "Game/Skills/Buffs/SkillBuff_Passive.h"

namespace GAME {

// Keeps its host from moving for as long as it lasts, renewing a short hold
// often rather than one long one, so a removed buff frees its host at once.
class SkillBuff_BuffImmobilize : public SkillBuff_Passive
{
    GAME_DECLARE_CLASS(SkillBuff_BuffImmobilize)

public:
    SkillBuff_BuffImmobilize();

    void Update(Character& host, int ms) override;

    static constexpr int kHoldPeriodMs = 100;
    static constexpr float kHoldCapSeconds = 0.25f;

private:
    int holdCountdown = 0;
};

} // namespace GAME
