#pragma once

#include "Game/Creatures/DeathHandler.h"

namespace GAME {

// The character's death sound, done at once.
class PlaySoundDeathHandler : public DeathHandler
{
public:
    using DeathHandler::DeathHandler;

    void Execute() override;
    bool IsOverideAllowed() const override { return true; }
};

} // namespace GAME
