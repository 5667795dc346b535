/*
 * Turns a record key such as openAnimation into a holder entry, with its speed read from
 * openAnimationSpeed.
 */
#include "Game/Creatures/FixedItems/FixedItemAnimation.h"

#include <string>

#include "Engine/Records/LoadTable.h"

namespace GAME {

void LoadFixedItemAnimation(const LoadTable& table, const char* key, AnimationSingle& holder)
{
    const std::string name = table.GetValue(key, "");
    if (name.empty())
        return;
    const std::string speedKey = std::string(key) + "Speed";
    holder.AddAnimation(name, table.GetFloat(speedKey.c_str(), 1.0f), 1.0f, nullptr);
}

} // namespace GAME
