#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Characters/Character.h"

namespace GAME {

class ActorConfigCommand;

// A character that keeps every configuration command enqueued on it, in
// order, without running it: what a machine would send and execute.
class CommandLogCharacter : public Character
{
    GAME_DECLARE_CLASS(CommandLogCharacter)

public:
    static std::string RecordClass();

    bool Enqueue(ActorConfigCommand* command) override;

    // The commands of type T, in order.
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
