#include "Engine/Scene/Actor.h"

#include "Engine/Core/ActorConfigCommand.h"
#include "Engine/Core/Engine.h"

namespace GAME {

GAME_REGISTER_CLASS(Actor, Entity)

Actor::~Actor() = default;

bool Actor::Enqueue(ActorConfigCommand* command)
{
    // A command that can travel belongs to the network shim in a networked
    // game; the shim cannot send commands yet, so every command runs here.
    return LocalEnqueue(command);
}

bool Actor::LocalEnqueue(ActorConfigCommand* command)
{
    if (command == nullptr)
        return true;
    command->Execute();
    delete command;
    return true;
}

} // namespace GAME
