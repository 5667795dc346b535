#include "Game/Characters/SpecialCharHandler.h"

namespace GAME {

SpecialCharHandler* SpecialCharHandler::CreateHandler(Character& /*character*/, const std::string& /*name*/)
{
    return nullptr;
}

} // namespace GAME
