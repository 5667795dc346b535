#pragma once

#include "Game/Creatures/FixedItemControllers/FixedItemController.h"

namespace GAME {

// A chest: a touch on a closed, unlocked chest opens it; the loot drops at the
// open animation's "lootGen" event, so an animation without it drops nothing.
class FixedItemContainerController : public FixedItemController
{
public:
    enum Phase : int32_t
    {
        PhaseNone = 0,
        PhaseClosed = 1,
        PhaseOpening = 2,
        PhaseOpened = 3,
    };

    void InitialUpdate() override;
    void TouchedByActor() override;
    void AnimationCallback(int channel, const Name& event) override;

    int32_t GetPhase() const { return phase; }

private:
    int32_t phase = PhaseNone;
};

} // namespace GAME
