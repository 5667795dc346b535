#pragma once

#include <cstdint>

#include "Engine/Math/Color.h"
#include "Game/Creatures/DeathHandler.h"

namespace GAME {

// The body darkens and fades out over "dissolveTime" seconds.
class FadeActorDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;

    void Execute() override;
    void Update(int elapsedMs) override;
    bool IsOverideAllowed() const override { return false; }

private:
    Color startTint;
    int32_t elapsed = 0;
    float duration = 0.0f;
};

} // namespace GAME
