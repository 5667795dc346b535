#pragma once

#include "Game/Control/Controller.h"

namespace GAME {

// A controller of one character: the action checks and hand-over come with the controller rules.
class ControllerBaseCharacter : public Controller
{
    GAME_DECLARE_CLASS(ControllerBaseCharacter)

public:
    ControllerBaseCharacter() = default;
};

} // namespace GAME
