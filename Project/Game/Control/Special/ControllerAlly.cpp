/*
 * Registers the controller under its own name and passes both registration hooks to
 * ControllerMonster, adding no states.
 */
#include "Game/Control/Special/ControllerAlly.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerAlly, ControllerMonster)

ControllerAlly::~ControllerAlly() = default;

void ControllerAlly::RegisterStates()
{
    ControllerMonster::RegisterStates();
}

void ControllerAlly::RegisterTemporaryStates()
{
    ControllerMonster::RegisterTemporaryStates();
}

} // namespace GAME
