#include "Game/Creatures/FixedItemConfigCmd.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Protocol/ConfigCmdPackets.h"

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
    if (FixedItem* item = GetParent(); item != nullptr)
        item->SetFixedItemState(state, targetId, false, doSound);
}

NetPacket* FixedItemStateChangeConfigCmd::GetNetPacket()
{
    auto* packet = new FixedItemStateChangeConfigCmdPacket();
    packet->parent = GetParentId();
    packet->state = static_cast<uint32_t>(state);
    packet->target = targetId;
    packet->doSound = doSound;
    return packet;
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

NetPacket* FixedItemTargetConfigCmd::GetNetPacket()
{
    auto* packet = new FixedItemTargetConfigCmdPacket();
    packet->parent = GetParentId();
    packet->primary = primaryId;
    packet->targets.AddIdList(targets);
    return packet;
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

NetPacket* FixedItemSkillTargetConfigCmd::GetNetPacket()
{
    auto* packet = new FixedItemSkillTargetConfigCmdPacket();
    packet->parent = GetParentId();
    packet->primary = primaryId;
    packet->targets.AddIdList(targets);
    return packet;
}

} // namespace GAME
