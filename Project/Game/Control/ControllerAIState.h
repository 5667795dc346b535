/*
 * Sets the contract between a controller's state machine and its states: pure virtual calls that
 * carry events in, ask questions and drive the life cycle. ControllerAI keeps its states behind
 * this type, so it can run them without knowing their classes. ControllerAIStateT supplies mostly
 * empty or false answers, and a concrete state overrides the ones it needs. An operation added
 * here needs a body there too, or states that do not define it themselves become abstract.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Engine/World/WorldVec3.h"
#include "Game/Characters/AnimationSet.h"

namespace GAME {

class Name;
struct CollisionData;
struct ProjectileInfo;

// One named state of a controller's state machine: the events its controller
// forwards, the questions the controller and the skill chooser ask, and the
// life cycle. Every operation has its answer in the typed bases.
class ControllerAIState
{
public:
    // ControllerAI owns its states through unique_ptr to this base, so deletion must reach the
    // derived destructor.
    virtual ~ControllerAIState() = default;

    virtual void DebugRender() = 0;
    virtual bool CloseEnoughToUseSkill(uint32_t targetId, uint32_t skillId) = 0;
    virtual bool ShouldFindEnemy() = 0;
    virtual bool ShouldFindClosestEnemy() = 0;
    virtual void EnemyFound(uint32_t enemyId) = 0;
    virtual void ClosestEnemyFound(uint32_t enemyId, float distance) = 0;
    virtual void Attacked(uint32_t attackerId) = 0;
    virtual void AllyAttacked(uint32_t allyId, uint32_t attackerId) = 0;
    virtual void LowHealth() = 0;
    virtual void AllyDied(uint32_t allyId) = 0;
    virtual void AllyNeedsHelp(uint32_t allyId, uint32_t enemyId) = 0;
    virtual void HandleEvent(const Name& event) = 0;
    virtual void EndOfPathReached() = 0;
    virtual void LostSlot() = 0;
    virtual void RequestAttack(uint32_t requesterId, uint32_t targetId) = 0;
    virtual void RequestMove(uint32_t requesterId, const WorldVec3& point) = 0;
    virtual bool RequestConversation(uint32_t characterId) = 0;
    virtual bool IsAvailableForSidelineConversations() = 0;
    virtual void RequestSidelineConversation(const WorldVec3& point) = 0;
    virtual void NotifySidelineDialogThread() = 0;
    virtual void NotifySidelineConversationEnd() = 0;
    // Quest commands carry no interruption flag; the controller stores it before forwarding, and a
    // state that needs it reads GetAllowQuestInterruptions during the call.
    virtual void QuestCommandMove(const std::string& tag, uint32_t targetId, const WorldVec3& point) = 0;
    virtual void QuestCommandWalk(uint32_t targetId, const WorldVec3& point) = 0;
    virtual void QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping) = 0;
    virtual void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId, uint32_t locationId) = 0;
    virtual void QuestCommandOrient(uint32_t targetId, const WorldVec3& point) = 0;
    virtual void ProjectileNotification(uint32_t projectileId) = 0;
    virtual void ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data) = 0;
    // By default this empties the temporary queue, stores the duration cut to whole milliseconds
    // (1500.7 becomes 1500) and enters Stunned.
    virtual void StunMe(float duration) = 0;
    virtual void Panic(uint32_t characterId) = 0;
    virtual void WakeUp(uint32_t characterId) = 0;
    virtual void CharacterIsDying() = 0;
    virtual void CharacterIsDead() = 0;
    virtual void Confused(uint32_t characterId) = 0;
    virtual void BeginImmobilize() = 0;
    virtual void EndImmobilize() = 0;
    virtual void BeginTrap() = 0;
    virtual void EndTrap() = 0;
    virtual void BeginStun() = 0;
    virtual void EndStun() = 0;
    virtual void BeginSleep() = 0;
    virtual void EndSleep() = 0;
    virtual bool RespondsToFear() = 0;
    virtual bool UsePathPositionAsHome() = 0;
    virtual bool SelectPrimaryAction(bool a, bool b, const WorldVec3& point, uint32_t& objectId) = 0;
    virtual bool SelectSecondaryAction(bool a, bool b, const WorldVec3& point, uint32_t& objectId) = 0;
    virtual bool ActivateSuperSkill(bool a, bool b, const WorldVec3& point, uint32_t& objectId) = 0;
    virtual bool RequestUseItem(uint32_t itemId, bool flag) = 0;
    virtual bool RequestReleasePet(uint32_t petId) = 0;
    virtual bool RequestUseRelic(uint32_t relicId, uint32_t targetId) = 0;
    // A queued state that answers true no longer supplies the controller's current data, and it
    // leaves the queue in Update.
    virtual bool Done() = 0;
    virtual void SetDone(bool done) = 0;
    virtual void OnBegin() = 0;
    // May itself change the temporary queue, which is why queued entries carry serial numbers.
    virtual void OnEnd() = 0;
    virtual void OnUpdate(int ms) = 0;
    // ControllerAIStateT::UseSkill calls this after handing the action to the controller, with the
    // skill id and not the reference number looked up from it.
    virtual void SkillUsed(uint32_t skillId) = 0;
    virtual void DoorOpened() = 0;
    virtual void DoorClosed() = 0;
    virtual float GetSkillUseTolerance(uint32_t targetId) = 0;
};

} // namespace GAME
