/*
 * Releases the monster's treasure by adding its proxy to the world at the monster's coordinates.
 */
#include "Game/Control/Monster/Effects/ControllerMonsterStateDead.h"

#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Proxy.h"

namespace GAME {

void ControllerMonsterStateDead::OnBegin()
{
    Proxy* proxy = GetController()->GetTreasureProxy();
    const Monster* monster = GetCharacter();
    // A proxy that already has a region is in the world, so entering this state again does not add
    // it twice.
    if (proxy == nullptr || monster == nullptr || proxy->GetRegion() != nullptr)
        return;
    Region* region = monster->GetCoords().GetOrigin().GetRegion();
    World* world = region != nullptr ? region->GetWorld() : World::GetCurrent();
    if (world != nullptr)
        world->AddEntity(proxy, monster->GetCoords(), true);
}

} // namespace GAME
