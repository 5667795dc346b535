#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Wanders about its home and every 1 to 3 s uses its best skill on a random
// point nearby, even when it cannot move, until the controller's confused
// time runs out; then it returns. The confusion effect is started and
// stopped on every machine by commands.
class ControllerMonsterStateConfused : public MonsterState
{
public:
    explicit ControllerMonsterStateConfused(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override;
    void OnUpdate(int ms) override;
    void EndOfPathReached() override { WalkRandomly(); }

protected:
    void WalkRandomly();
    void CalculateTimeUntilRandomAttack() { randomSkillTimer = Rand15() % 2000 + 1000; }

private:
    int randomSkillTimer = 0;
};

} // namespace GAME
