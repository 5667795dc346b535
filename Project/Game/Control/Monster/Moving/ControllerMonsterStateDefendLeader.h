#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Stands by its leader (the ally): every 0.3 to 0.7 s it checks whether
// the leader moved away and follows; after 3 to 10 s it wanders.
class ControllerMonsterStateDefendLeader : public MonsterRespondingState
{
public:
    explicit ControllerMonsterStateDefendLeader(ControllerMonster* controller) : MonsterRespondingState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void AllyAttacked(uint32_t, uint32_t) override {}
    void AllyDied(uint32_t deadId) override;

protected:
    static int GetNewTestDistanceInterval() { return Rand15() % 400 + 300; }

private:
    int distanceTestTimer = 0;
    int wanderTimer = 0;
};

} // namespace GAME
