/*
 * Carries a point's object id and its own copy of the chosen ids until Execute hands them to that
 * point's virtual HandleTargets, so each kind of point decides what happens to them.
 */
#include "Game/Creatures/StrategicMovementTargetConfigCmd.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/StrategicMovementBase.h"

namespace GAME {

StrategicMovementTargetConfigCmd::StrategicMovementTargetConfigCmd(uint32_t parentId,
                                                                   const std::vector<uint32_t>& targets)
    : ActorConfigCommand(parentId), targets(targets)
{
    SetSupportsNetwork(true);
}

void StrategicMovementTargetConfigCmd::Execute()
{
    if (auto* point = ObjectManager::Get()->GetObject<StrategicMovementBase>(GetParentId()); point != nullptr)
        point->HandleTargets(targets);
}

} // namespace GAME
