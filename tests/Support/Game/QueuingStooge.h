#pragma once

#include "Game/Control/ControllerStooge.h"

namespace GAME {

class Character;

// A stooge controller that queues every action it is handed instead of
// running it, so that a test reads the action from GetQueuedAction.
class QueuingStooge : public ControllerStooge
{
    GAME_DECLARE_CLASS(QueuingStooge)

public:
    // A new one, registered with the object manager and driving the character.
    static QueuingStooge* AttachTo(Character& character);

    CharacterActionPermission CheckAction(CharacterActionType /*type*/) override
    {
        return CharacterActionPermissionQueue;
    }
};

} // namespace GAME
