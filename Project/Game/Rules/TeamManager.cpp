/*
 * Resolves both ids to teams through the installed lookup, then asks Team; without a lookup both
 * answers are false.
 */
#include "Game/Rules/TeamManager.h"

namespace GAME {

bool TeamManager::IsFriend(uint32_t a, uint32_t b) const
{
    Team first, second;
    return characterTeam != nullptr && characterTeam(a, first) && characterTeam(b, second) && first.IsFriend(second);
}

bool TeamManager::IsFoe(uint32_t a, uint32_t b) const
{
    // Needed because a hostile team is a foe even to itself.
    if (a == b)
        return false;
    Team first, second;
    return characterTeam != nullptr && characterTeam(a, first) && characterTeam(b, second) && first.IsFoe(second);
}

} // namespace GAME
