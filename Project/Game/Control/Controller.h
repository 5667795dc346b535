#pragma once

#include "Engine/Core/Object.h"

namespace GAME {

// The base of every controller: what drives a character. Its operations come with the controller rules.
class Controller : public Object
{
    GAME_DECLARE_CLASS(Controller)

public:
    Controller() = default;
};

} // namespace GAME
