#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game/Control/Monster/ControllerMonster.h"

namespace GAME {

class Character;

// A monster that gangs up: from time to time it looks for enough idle
// synergy monsters of its side nearby that are already fighting. When it
// finds a big enough team and their most common enemy is in reach, the
// member nearest the team's centre leads; every member is tied to the leader
// by a chaos beam and turned on that enemy, the beams charge, and the leader
// then performs the team's super attack with the skill of special-attack
// entry 0, which the ordinary skill choice never uses. The team breaks up
// when the super attack ends, when the leader dies, or when too many members
// leave the radius while charging.
class ControllerMonsterSynergy : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerMonsterSynergy)

public:
    enum Mode { ModeIdle = 0, ModeLeader = 1, ModeMember = 2 };
    // A member's object id and the id of the beam that ties it to the leader
    // (0 when no beam could be made).
    using Comrade = std::pair<uint32_t, uint32_t>;

    ControllerMonsterSynergy();
    ~ControllerMonsterSynergy() override;

    // The monster controller's keys, then the synergy keys.
    void Load(const LoadTable& table) override;
    // Takes special-attack entry 0 as the team's attack and clears the entry.
    void InitialUpdate() override;
    void Update(int ms) override;
    void DebugRender() override;

    // Frees every beam, sets every member and this leader idle, and waits a
    // new search interval.
    void Disband();
    void AddComrade(const Comrade& comrade) { comrades.push_back(comrade); }
    // The next search in a uniform draw between the two intervals.
    void ResetTimer();
    // A number no team has had yet.
    static int PickTeam();
    void SetIdle();
    void SetLeader(int team);
    void SetSlave(int team);

    Mode GetMode() const { return mode; }
    int GetTeamNumber() const { return teamNumber; }
    const std::vector<Comrade>& GetComrades() const { return comrades; }
    bool IsSuperAttackStarted() const { return superAttackStarted; }
    const SpecialAttackSkill& GetSynergyAttack() const { return synergyAttack; }
    int GetChargeCountdown() const { return chargeCountdown; }
    int GetSearchCountdown() const { return searchCountdown; }
    float GetSynergyRadius() const { return synergyRadius; }
    int GetTeamSize() const { return teamSize; }
    int GetChargeTime() const { return chargeTime; }

protected:
    // The common set, then "SuperAttack" and a "Dying" that disbands.
    void RegisterStates() override;

private:
    // Idle: look for a team and form it around the centre member.
    void Search();
    // Leader: the charge, its check and the beams.
    void Lead(int ms);
    // The living, visible friends within the synergy radius, this one too.
    std::vector<uint32_t> FriendsInRadius(const Character& monster) const;

    float synergyRadius = 10.0f;
    int teamSize = 6;
    int chargeTime = 1000;
    int searchIntervalMin = 1000;
    int searchIntervalMax = 2000;
    std::string beamRecord;
    int beamCount = 1;
    int chargeCountdown = 0;
    int searchCountdown = 0;
    // Least x and z of the team's positions and the extents in x and z.
    float teamRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Mode mode = ModeIdle;
    int teamNumber = 0;
    std::vector<Comrade> comrades;
    bool superAttackStarted = false;
    SpecialAttackSkill synergyAttack;
};

} // namespace GAME
