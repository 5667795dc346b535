#include "Support/Game/BossDoubles.h"

namespace GAME {

GAME_REGISTER_CLASS(SickleMonster, Monster)

std::string SickleMonster::RecordClass()
{
    return "SickleMonster";
}

} // namespace GAME
