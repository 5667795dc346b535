#pragma once

#include "Engine/World/Entity.h"

namespace GAME {

class ActorConfigCommand;

// The base of placed models.
class Actor : public Entity
{
    GAME_DECLARE_CLASS(Actor)

public:
    Actor() = default;
    ~Actor() override;

    // Takes the command over: in a networked game a command that supports the
    // network goes to the network shim, any other is executed here. True.
    bool Enqueue(ActorConfigCommand* command);
    // Executes the command and deletes it. True.
    bool LocalEnqueue(ActorConfigCommand* command);
};

} // namespace GAME
