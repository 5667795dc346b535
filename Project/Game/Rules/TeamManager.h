#pragma once

#include <cstdint>

#include "Engine/Core/CriticalSection.h"
#include "Game/Rules/Team.h"

namespace GAME {

// Friend and foe tests between teams, characters or characters named by id.
// Its lock is constructed and destroyed with it and never taken.
class TeamManager
{
public:
    // Finds the team of the character of an id: false when the id names no character. The
    // floor that knows characters installs it as the library loads.
    using CharacterTeamLookup = bool (*)(uint32_t id, Team& team);
    static void InstallCharacterTeamLookup(CharacterTeamLookup lookup) { characterTeam = lookup; }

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
    // Between anything that has a team: characters, fixed items.
    template <class A, class B>
        requires requires(const A& a, const B& b) { a.GetTeam().IsFriend(b.GetTeam()); }
    bool IsFriend(const A& a, const B& b) const
    {
        return a.GetTeam().IsFriend(b.GetTeam());
    }
    template <class A, class B>
        requires requires(const A& a, const B& b) { a.GetTeam().IsFoe(b.GetTeam()); }
    bool IsFoe(const A& a, const B& b) const
    {
        return a.GetTeam().IsFoe(b.GetTeam());
    }
    // False when either id names no character; one object is never its own foe.
    bool IsFriend(uint32_t a, uint32_t b) const;
    bool IsFoe(uint32_t a, uint32_t b) const;

private:
    static inline CharacterTeamLookup characterTeam = nullptr;
    CriticalSection lock;
};

} // namespace GAME
