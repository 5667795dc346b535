#pragma once

#include <memory>
#include <vector>

#include "Engine/World/ActorConfigCommand.h"

namespace GAME {

// A kind of character that keeps every configuration command enqueued on it, in order,
// without running it: what its machine would send and execute.
template <class Base>
class CommandLog : public Base
{
public:
    bool Enqueue(ActorConfigCommand* command) override
    {
        if (command != nullptr)
            commands.emplace_back(command);
        return true;
    }
    // Nothing it keeps has run: no sender may act in its place.
    bool RunsCommandsAtOnce() const override { return false; }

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
