#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerAIState.h"
#include "Game/Control/ControllerAIStateData.h"

namespace GAME {

class DynamicBarrier;

// The common base of every state of every controller, over the controller
// and character classes it serves: each operation does nothing or answers
// false, except the reactions to stun and death. The character is looked up
// by id on every use, never kept, so a state outlives its character safely.
template <typename Ctrl, typename Char>
class ControllerAIStateT : public ControllerAIState
{
public:
    explicit ControllerAIStateT(Ctrl* controller) : controller(controller) {}
    ControllerAIStateT(const ControllerAIStateT&) = default;

    void DebugRender() override {}
    bool CloseEnoughToUseSkill(uint32_t targetId, uint32_t skillId) override;
    bool ShouldFindEnemy() override { return false; }
    bool ShouldFindClosestEnemy() override { return false; }
    void EnemyFound(uint32_t) override {}
    void ClosestEnemyFound(uint32_t, float) override {}
    void Attacked(uint32_t) override {}
    void AllyAttacked(uint32_t, uint32_t) override {}
    void LowHealth() override {}
    void AllyDied(uint32_t) override {}
    void AllyNeedsHelp(uint32_t, uint32_t) override {}
    void HandleEvent(const Name&) override {}
    void EndOfPathReached() override {}
    void LostSlot() override {}
    void RequestAttack(uint32_t, uint32_t) override {}
    void RequestMove(uint32_t, const WorldVec3&) override {}
    bool RequestConversation(uint32_t) override { return false; }
    bool IsAvailableForSidelineConversations() override { return false; }
    void RequestSidelineConversation(const WorldVec3&) override {}
    void NotifySidelineDialogThread() override {}
    void NotifySidelineConversationEnd() override {}
    void QuestCommandMove(const std::string&, uint32_t, const WorldVec3&) override {}
    void QuestCommandWalk(uint32_t, const WorldVec3&) override {}
    void QuestCommandPlayAnimation(const std::string&, AnimationSet_Type, bool) override {}
    void QuestCommandUseSkill(uint32_t, uint32_t, uint32_t) override {}
    void QuestCommandOrient(uint32_t, const WorldVec3&) override {}
    void ProjectileNotification(uint32_t) override {}
    void ProjectileCollisionCallback(const ProjectileInfo&, const CollisionData&) override {}
    // Stunned for the whole milliseconds of the duration.
    void StunMe(float duration) override
    {
        ClearTemporaryStates();
        controller->SetStunTime(static_cast<int>(duration));
        SetState("Stunned", ControllerAIStateData());
    }
    void Panic(uint32_t) override {}
    void WakeUp(uint32_t) override {}
    void CharacterIsDying() override {}
    void CharacterIsDead() override
    {
        ClearTemporaryStates();
        SetState("Dead", ControllerAIStateData());
    }
    void Confused(uint32_t) override {}
    void BeginImmobilize() override {}
    void EndImmobilize() override {}
    void BeginTrap() override {}
    void EndTrap() override {}
    void BeginStun() override {}
    void EndStun() override {}
    void BeginSleep() override {}
    void EndSleep() override {}
    bool RespondsToFear() override { return false; }
    bool UsePathPositionAsHome() override { return false; }
    bool SelectPrimaryAction(bool, bool, const WorldVec3&, uint32_t&) override { return false; }
    bool SelectSecondaryAction(bool, bool, const WorldVec3&, uint32_t&) override { return false; }
    bool ActivateSuperSkill(bool, bool, const WorldVec3&, uint32_t&) override { return false; }
    bool RequestUseItem(uint32_t, bool) override { return false; }
    bool RequestReleasePet(uint32_t) override { return false; }
    bool RequestUseRelic(uint32_t, uint32_t) override { return false; }
    bool Done() override { return done; }
    void SetDone(bool value) override { done = value; }
    void SkillUsed(uint32_t) override {}
    void DoorOpened() override {}
    void DoorClosed() override {}
    float GetSkillUseTolerance(uint32_t) override { return 0.5f; }

protected:
    // ---- Access ----
    Ctrl* GetController() const { return controller; }
    // Looked up by the controller's parent id each time; null once gone.
    Char* GetCharacter() const { return ObjectManager::Get()->GetObject<Char>(controller->GetParentId()); }
    float GetViewDistance() const { return controller->GetViewDistance(); }
    int GetStunTime() const { return controller->GetStunTime(); }
    const WorldVec3& GetPointOfInterest() const { return controller->GetCurrentPointOfInterest(); }
    uint32_t GetCurrentEnemy() const { return controller->GetCurrentEnemy(); }
    uint32_t GetCurrentAlly() const { return controller->GetCurrentAlly(); }
    uint32_t GetCurrentSkillID() const { return controller->GetCurrentSkillID(); }

    // ---- The machine ----
    void SetState(const std::string& name, const ControllerAIStateData& data) { controller->SetState(name, data); }
    void AddTemporaryState(const std::string& name, const ControllerAIStateData& data)
    {
        controller->AddTemporaryState(name, data);
    }
    void ClearTemporaryStates() { controller->ClearTemporaryStates(); }

    // ---- Actions ----
    void Idle() { controller->Idle(); }
    void LongIdle() { controller->LongIdle(); }
    void MoveTo(const WorldVec3& point, uint32_t target, uint32_t skillId, AnimationSet_Type animation)
    {
        controller->MoveTo(point, target, skillId, animation);
    }
    void WalkTo(const WorldVec3& point, uint32_t target) { controller->WalkTo(point, target); }
    void PickUp(uint32_t item) { controller->PickUp(item); }
    void Use(uint32_t object) { controller->Use(object); }
    void TakeStun() { controller->TakeStun(); }
    void TakeSleep() { controller->TakeSleep(); }
    void Chat(uint32_t character) { controller->Chat(character); }
    void LookAt(uint32_t object) { controller->LookAt(object); }
    void PlayAnimation(AnimationSet_Type type, const Name& selector, float speed, bool loop, uint32_t repetitions)
    {
        controller->PlayAnimation(type, selector, speed, loop, repetitions);
    }
    void Die() { controller->Die(); }
    void KillMe() { controller->KillMe(); }
    // The skill by its reference number on the character, then booked.
    void UseSkill(uint32_t target, const WorldVec3& point, uint32_t skillId, uint32_t seed,
                  const TargetLeadingData& leading)
    {
        Char* character = GetCharacter();
        const uint32_t reference = character != nullptr ? character->GetSkillManager().GetSkillReferenceNumber(skillId) : 0;
        controller->UseSkill(target, point, reference, seed, leading);
        SkillUsed(skillId);
    }

    // ---- Questions ----
    bool IsAlive(uint32_t id) const
    {
        const Character* character = ObjectManager::Get()->GetObject<Character>(id);
        return character != nullptr && character->IsAlive();
    }
    Character* ValidateObjectId(uint32_t id, const char* context) const;
    // Static entities that block paths stand in the way; movers do not.
    static bool BlocksPath(const Entity& entity) { return entity.OccludesPathing() && entity.IsStatic(); }
    // Characters within the view distance: friends, foes, or of one record
    // ('/' and '\\' alike, letters compared exactly; no team test).
    void FindAlliesInSight(std::vector<Character*>& list) const;
    void FindEnemiesInSight(std::vector<Character*>& list) const;
    void FindAlliesOfType(std::vector<Character*>& list, const std::string& recordName) const;
    // The index of the nearest listed entity that exists in a region; -1.
    int GetClosest(const std::vector<UniqueId>& list) const;
    // Whether a straight line to the target is free; names what blocks it.
    bool IsPathClear(uint32_t targetId, Entity*& blocker) const;
    // The nearest living hostile barrier on the way to the target; null.
    DynamicBarrier* IsBarrierBlocking(uint32_t targetId) const;

private:
    Ctrl* controller;
    bool done = false;
};

} // namespace GAME

#include "Game/Control/ControllerAIStateT.inl"
