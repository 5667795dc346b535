/*
 * Uses the item as soon as the handler starts, then clears its id to finish.
 */
#include "Game/Control/Cursor/CursorHandlerOneShotUse.h"

#include "Game/Items/Inventory/PlayerInventoryCtrl.h"

namespace GAME {

void CursorHandlerOneShotUse::SecondaryInitialize()
{
    if (PlayerInventoryCtrl* inventory = GetInventoryCtrl())
        inventory->UseOneShot(id);
    id = 0;
}

} // namespace GAME
