/*
 * Enters QuestDebugElement in the class registry as a root of its own.
 */
#include "Engine/Triggers/QuestDebugElement.h"

namespace GAME {

GAME_REGISTER_ROOT_CLASS(QuestDebugElement)

} // namespace GAME
