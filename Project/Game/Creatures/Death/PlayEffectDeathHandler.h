#pragma once

#include <cstdint>

#include "Game/Creatures/DeathHandler.h"

namespace GAME {

// "deathEffect" starts on the body's "Target" point; done at once.
class PlayEffectDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;

    void Execute() override;
    bool IsOverideAllowed() const override { return true; }

    uint32_t GetEffectId() const { return effectId; }

private:
    uint32_t effectId = 0;
};

} // namespace GAME
