/*
 * Adds no behaviour to the monster controller: both registration hooks only forward to the base
 * class.
 */
#include "Game/Control/Special/ControllerPet.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerPet, ControllerMonster)

ControllerPet::~ControllerPet() = default;

void ControllerPet::RegisterStates()
{
    ControllerMonster::RegisterStates();
}

void ControllerPet::RegisterTemporaryStates()
{
    ControllerMonster::RegisterTemporaryStates();
}

} // namespace GAME
