/*
 * Applies queued changes to fixed items. Each command keeps the item's id rather than a pointer
 * and looks the item up when it executes, then passes its stored arguments to the matching method
 * of the item. Target lists are copied into the command, so they outlive the caller's own list
 * while it waits.
 */
#include "Game/Creatures/FixedItemConfigCmd.h"

#include "Engine/Records/ObjectManager.h"

namespace GAME {

FixedItem* FixedItemConfigCmd::GetParent() const
{
    return ObjectManager::Get()->GetObject<FixedItem>(GetParentId());
}

FixedItemStateChangeConfigCmd::FixedItemStateChangeConfigCmd(uint32_t parentId, FixedItem_State state,
                                                             uint32_t targetId, bool doSound)
    : FixedItemConfigCmd(parentId), state(state), targetId(targetId), doSound(doSound)
{
}

void FixedItemStateChangeConfigCmd::Execute()
{
    // The false asks for a change that is not instant, where InitialUpdate passes true for a state
    // that was pending.
    if (FixedItem* item = GetParent(); item != nullptr)
        item->SetFixedItemState(state, targetId, false, doSound);
}

FixedItemTargetConfigCmd::FixedItemTargetConfigCmd(uint32_t parentId, uint32_t primaryId,
                                                   const std::vector<uint32_t>& targets)
    : FixedItemConfigCmd(parentId), primaryId(primaryId), targets(targets)
{
}

void FixedItemTargetConfigCmd::Execute()
{
    if (FixedItem* item = GetParent(); item != nullptr)
        item->UseOnTarget(primaryId, targets);
}

FixedItemSkillTargetConfigCmd::FixedItemSkillTargetConfigCmd(uint32_t parentId, uint32_t primaryId,
                                                             const std::vector<uint32_t>& targets)
    : FixedItemConfigCmd(parentId), primaryId(primaryId), targets(targets)
{
}

void FixedItemSkillTargetConfigCmd::Execute()
{
    if (FixedItem* item = GetParent(); item != nullptr)
        item->UseSkillOnTargets(primaryId, targets);
}

} // namespace GAME
