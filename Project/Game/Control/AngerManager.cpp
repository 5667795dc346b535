#include "Game/Control/AngerManager.h"

namespace GAME {

bool AngerManager::m_sbShowCurrentEnemy = false;

} // namespace GAME
