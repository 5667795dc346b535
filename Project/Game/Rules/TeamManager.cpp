#include "Game/Rules/TeamManager.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"

namespace GAME {

bool TeamManager::IsFriend(const Character& a, const Character& b) const
{
    return a.GetTeam().IsFriend(b.GetTeam());
}

bool TeamManager::IsFoe(const Character& a, const Character& b) const
{
    return a.GetTeam().IsFoe(b.GetTeam());
}

bool TeamManager::IsFriend(uint32_t a, uint32_t b) const
{
    const Character* first = ObjectManager::Get()->GetObject<Character>(a);
    const Character* second = ObjectManager::Get()->GetObject<Character>(b);
    return first != nullptr && second != nullptr && IsFriend(*first, *second);
}

bool TeamManager::IsFoe(uint32_t a, uint32_t b) const
{
    if (a == b)
        return false;
    const Character* first = ObjectManager::Get()->GetObject<Character>(a);
    const Character* second = ObjectManager::Get()->GetObject<Character>(b);
    return first != nullptr && second != nullptr && IsFoe(*first, *second);
}

} // namespace GAME
