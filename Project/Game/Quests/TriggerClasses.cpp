#include <type_traits>

#include "Game/Quests/TriggerClasses.h"

namespace GAME {

// Every class the lists name is a real class of its own; a name that is
// missing from the lists, or a list entry without a class, stops the build
// here.
#define GAME_CHECK_TRIGGER_ACTION_(Name) static_assert(std::is_base_of_v<TriggerAction, Name>);
#define GAME_CHECK_TRIGGER_CONDITION_(Name) static_assert(std::is_base_of_v<TriggerCondition, Name>);

GAME_TRIGGER_ACTION_CLASSES(GAME_CHECK_TRIGGER_ACTION_)
GAME_TRIGGER_CONDITION_CLASSES(GAME_CHECK_TRIGGER_CONDITION_)

#undef GAME_CHECK_TRIGGER_ACTION_
#undef GAME_CHECK_TRIGGER_CONDITION_

} // namespace GAME
