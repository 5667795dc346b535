#pragma once

#include <string>

#include "Game/Characters/Character.h"
#include "Support/Game/CommandLog.h"

namespace GAME {

// A character that keeps the configuration commands enqueued on it.
class CommandLogCharacter : public CommandLog<Character>
{
    GAME_DECLARE_CLASS(CommandLogCharacter)

public:
    static std::string RecordClass();
};

} // namespace GAME
