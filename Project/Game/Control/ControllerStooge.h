#pragma once

#include <cstdint>

#include "Game/Control/ControllerCombat.h"

namespace GAME {

// The controller of an ambient character: no state machine; a hit is
// answered by the character using its first skill on itself.
class ControllerStooge : public ControllerCombat
{
    GAME_DECLARE_CLASS(ControllerStooge)

public:
    ControllerStooge() = default;

    // An attack action of the character on itself, at its own place, with
    // its first skill and a fresh seed of the game; the attacker is not used.
    // Nothing unless the character is an ambient one.
    void UnderAttack(uint32_t attackerId) override;
};

} // namespace GAME
