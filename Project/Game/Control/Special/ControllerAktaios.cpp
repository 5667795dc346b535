/*
 * Registers the controller and leaves Load empty, so no table value reaches ControllerMonster.
 */
#include "Game/Control/Special/ControllerAktaios.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerAktaios, ControllerMonster)

void ControllerAktaios::Load(const LoadTable& /*table*/) {}

} // namespace GAME
