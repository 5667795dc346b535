#pragma once

#include "Game/Items/EquipManager.h"
#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

// One carried or worn item as other machines and saves re-create it: the
// item itself and where it is worn (none for an item only carried).
struct InventoryReplica
{
    ItemReplicaInfo info;
    EquipLocations location = EquipLocations_None;
};

} // namespace GAME
