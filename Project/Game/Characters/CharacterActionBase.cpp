/*
 * Supplies what the game's actions share: finding the acting character by id, and an optional run
 * to make before the action itself. SetPreMoveData stores that run, LoadPreMoveData copies it into
 * a packet, and GetPreAction turns it into a MoveToAction.
 */
#include "Game/Characters/CharacterActionBase.h"

#include "Engine/Net/Packets/CharacterActionPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"

namespace GAME {

CharacterActionBase::CharacterActionBase(uint32_t parentId) : CharacterAction(parentId), parentId(parentId) {}

Character* CharacterActionBase::GetParent() const
{
    return ObjectManager::Get()->GetObject<Character>(parentId);
}

void CharacterActionBase::SetPreMoveData(const WorldVec3& target, unsigned targetId, unsigned skillId, float speed)
{
    hasPreMoveData = true;
    preMoveTarget = target;
    preMoveTargetId = targetId;
    preMoveSkillId = skillId;
    preMoveSpeed = speed;
}

void CharacterActionBase::LoadPreMoveData(CharacterActionPacket* packet)
{
    // With nothing stored the packet is left untouched, its own flag included.
    if (packet == nullptr || !hasPreMoveData)
        return;
    packet->hasPreMoveData = true;
    packet->preMoveTarget = preMoveTarget;
    packet->preMoveTargetId = preMoveTargetId;
    packet->preMoveSkillId = preMoveSkillId;
    packet->preMoveSpeed = preMoveSpeed;
}

CharacterAction* CharacterActionBase::GetPreAction()
{
    if (!hasPreMoveData)
        return nullptr;
    Character* parent = GetParent();
    if (parent == nullptr)
        return nullptr;
    // The run starts from the path position at the time of this call, and the new action is the
    // caller's to own.
    return new MoveToAction(parentId, parent->GetPathPosition(), preMoveTarget, preMoveTargetId, preMoveSkillId,
                            preMoveSpeed, AnimationSet_TypeRun);
}

} // namespace GAME
