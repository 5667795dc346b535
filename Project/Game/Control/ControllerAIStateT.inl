// The typed state base's helpers that reach into the world; included by
// ControllerAIStateT.h only.

#include "Engine/Framework/Engine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Skills/Skill.h"

namespace GAME {

template <typename Ctrl, typename Char>
bool ControllerAIStateT<Ctrl, Char>::CloseEnoughToUseSkill(uint32_t targetId, uint32_t skillId)
{
    Char* own = GetCharacter();
    if (own == nullptr)
        return false;
    Skill* skill = ObjectManager::Get()->GetObject<Skill>(skillId);
    if (skill == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError,
                         "ControllerAIState::CloseEnoughToUseSkill() - invalid skill used by %s.  This is most likely "
                         "a database record issue.",
                         own->GetObjectName());
        return false;
    }
    Character* target = ObjectManager::Get()->GetObject<Character>(targetId);
    if (target == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError,
                         "ControllerAIState::CloseEnoughToUseSkill() - invalid enemy being attacked by %s.",
                         own->GetObjectName());
        return false;
    }
    const WorldVec3& ownPosition = own->GetPathPosition();
    if (!skill->NeedsAttackSlot() || target->IsMoving()) {
        Region* region = ownPosition.GetRegion();
        World* world = region != nullptr ? region->GetWorld() : nullptr;
        if (world == nullptr)
            return false;
        const float distance = world->GetDistance(ownPosition, target->GetPathPosition());
        const float reach = Character::GetTargetDistance(own->GetObjectId(), targetId, skillId);
        return GetSkillUseTolerance(targetId) + reach > distance;
    }
    const WorldVec3 slot = own->GetMoveToPoint(targetId, skillId, WorldVec3());
    if (slot.GetRegion() == nullptr)
        return false;
    return GetSkillUseTolerance(targetId) > (slot - ownPosition).Length();
}

template <typename Ctrl, typename Char>
Character* ControllerAIStateT<Ctrl, Char>::ValidateObjectId(uint32_t id, const char* context) const
{
    Character* character = ObjectManager::Get()->GetObject<Character>(id);
    if (character == nullptr && gEngine != nullptr)
        gEngine->Log(LogPriorityError, "%s Error - invalid Object ID.", context);
    return character;
}

} // namespace GAME
