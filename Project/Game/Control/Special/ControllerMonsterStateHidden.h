#pragma once

#include <cstdint>

#include "Game/Control/ControllerMonsterState.h"
#include "Game/Control/Special/ControllerMonsterHidden.h"
#include "Game/Creatures/Monster.h"

namespace GAME {

// The first state of an ambush monster. It looks for foes around its spawn
// point as far as it sees, and springs the ambush on the closest one once
// that one stands within the appear distance of the monster; till then it
// neither searches for enemies nor answers hits or calls for help. A monster
// that has sprung its ambush before goes straight to "Idle".
class ControllerMonsterStateHidden : public ControllerMonsterState<ControllerMonsterHidden, Monster>
{
public:
    explicit ControllerMonsterStateHidden(ControllerMonsterHidden* controller) : ControllerMonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    // The end of the spawn animation: anger on the foe, then the pursuit.
    void HandleEvent(const Name& event) override;

    uint32_t GetRevealedTargetId() const { return revealedTargetId; }

private:
    // The mesh of the monster and of what it wears fade in over the time.
    static void UnDissolve(const Monster& monster, float seconds);

    uint32_t revealedTargetId = 0;
};

} // namespace GAME
