#pragma once

#include "Game/Rules/Team.h"
#include "Game/Skills/Buffs/SkillBuff_Debuf.h"

namespace GAME {

// A debuff that spreads to the allies around its host at each interval,
// until it has spread as often as its record allows. Its host stays immune
// to a new infection for three times the buff's time and four seconds more.
class SkillBuff_Contageous : public SkillBuff_Debuf
{
    GAME_DECLARE_CLASS(SkillBuff_Contageous)

public:
    SkillBuff_Contageous();

    void Install(Character* host) override;
    void Update(Character& host, int ms) override;

    // How long a host is immune for an infection of that total time.
    static int ImmunityTime(int totalTimeToLive) { return totalTimeToLive * 3 + 4000; }

private:
    void Spread(Character& host);

    int spreadCountdown = 0;
    int spreadsLeft = 0;
    // The host's team when infected: whom it spreads to.
    Team hostTeam;
};

} // namespace GAME
