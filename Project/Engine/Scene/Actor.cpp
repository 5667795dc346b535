#include "Engine/Scene/Actor.h"

#include "Engine/Core/ActorConfigCommand.h"
#include "Engine/Core/Engine.h"

namespace GAME {

GAME_REGISTER_CLASS(Actor, Entity)

Actor::~Actor() = default;

bool Actor::Enqueue(ActorConfigCommand* command)
{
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
