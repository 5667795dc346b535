#pragma once

#include <cstdint>

#include "Engine/Core/CriticalSection.h"
#include "Game/Characters/Team.h"

namespace GAME {

class Character;

// Friend and foe tests between teams, characters or characters named by id.
// Its lock is constructed and destroyed with it and never taken.
class TeamManager
{
public:
    TeamManager() = default;
    virtual ~TeamManager() = default;

    TeamManager(const TeamManager&) = delete;
    TeamManager& operator=(const TeamManager&) = delete;

    static Team DefaultPlayerTeam() { return Team(2, 0); }
    static Team DefaultMonsterTeam() { return Team(3, 0); }
    static Team InvisibleTeam() { return Team(0, 0); }
    static Team BuildTeam(uint32_t major, uint32_t minor) { return Team(major, minor); }

    bool IsFriend(const Team& a, const Team& b) const { return a.IsFriend(b); }
    bool IsFoe(const Team& a, const Team& b) const { return a.IsFoe(b); }
    bool IsFriend(const Character& a, const Character& b) const;
    bool IsFoe(const Character& a, const Character& b) const;
    // False when either id names no character; one object is never its own foe.
    bool IsFriend(uint32_t a, uint32_t b) const;
    bool IsFoe(uint32_t a, uint32_t b) const;

private:
    CriticalSection lock;
};

} // namespace GAME
