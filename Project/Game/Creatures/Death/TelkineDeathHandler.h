#pragma once

#include "Game/Creatures/Death/DissolveActorDeathHandler.h"

namespace GAME {

// The Telkines' bodies dissolve as any other: a kind of its own only so that
// their records can name it.
class TelkineDeathHandler : public DissolveActorDeathHandler
{
public:
    using DissolveActorDeathHandler::DissolveActorDeathHandler;
};

} // namespace GAME
