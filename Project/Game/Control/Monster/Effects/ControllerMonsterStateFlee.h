#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// The monster's own flight from its enemy: away from it, towards allies
// behind the monster, or home; first the flee animation when the roll
// allows, the run at its end. Ends in "Idle"; the end restarts the
// controller's flight delay and may clear anger and move home.
class ControllerMonsterStateFlee : public MonsterState
{
public:
    explicit ControllerMonsterStateFlee(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override;
    void OnUpdate(int ms) override;
    void EndOfPathReached() override { SetState("Idle", ControllerAIStateData()); }
    void HandleEvent(const Name& event) override;
    void Confused(uint32_t ms) override { DefaultConfusedResponse(ms); }

protected:
    void DoFlee();
    bool PickFleePoint(WorldVec3& out);

private:
    int fleeTimer = 0;
    bool fled = false;
    bool animating = false;
};

// The monster's path position moved `distance` along `away` with a little
// sideways scatter (uniform in [-1, 1] on x and z), dropped to the floor.
WorldVec3 MonsterPointAwayFrom(const Character& monster, const Vec3& away, float distance);

} // namespace GAME
