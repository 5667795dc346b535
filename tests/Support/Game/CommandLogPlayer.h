#pragma once

#include <memory>
#include <vector>

#include "Game/Items/Player.h"

namespace GAME {

class ActorConfigCommand;

// A hero that keeps every configuration command enqueued on it, in order,
// without running it: what its machine would send and execute.
class CommandLogPlayer : public Player
{
    GAME_DECLARE_CLASS(CommandLogPlayer)

public:
    bool Enqueue(ActorConfigCommand* command) override;

    template <class T>
    std::vector<const T*> Commands() const
    {
        std::vector<const T*> found;
        for (const auto& command : commands)
            if (const T* typed = dynamic_cast<const T*>(command.get()))
                found.push_back(typed);
        return found;
    }

    std::vector<std::unique_ptr<ActorConfigCommand>> commands;
};

} // namespace GAME
