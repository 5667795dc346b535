#pragma once

#include "Game/Creatures/FixedItemControllers/FixedItemController.h"

namespace GAME {

// A shrine: a touch while ready activates it and drops its loot; while
// active every ally near its activator's side gets the bonus once per sample
// time; then it lies dormant, and becomes ready again unless it is used once.
class FixedItemShrineController : public FixedItemController
{
public:
    enum Phase : int32_t
    {
        PhaseReady = 1,
        PhaseActive = 2,
        PhaseDormant = 3,
    };

    void LoadFromDatabase(const std::string& record) override;
    void InitialUpdate() override;
    void TouchedByActor() override;
    void AnimationCallback(int /*channel*/, const Name& /*event*/) override {}
    void Update(int elapsedMs) override;

    int32_t GetPhase() const { return phase; }
    uint32_t GetActivator() const { return activator; }

private:
    int32_t phase = 0;
    bool oneTimeUse = false;
    int32_t activeTime = 0;
    int32_t dormantTime = 0;
    int32_t sampleTime = 0;
    float radius = 0.0f;
    int32_t phaseCountdown = 0;
    int32_t sampleCountdown = 0;
    uint32_t activator = 0;
};

} // namespace GAME
