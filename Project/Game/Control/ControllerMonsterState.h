/*
 * Maps quest orders and involuntary conditions to named states of the controller's state machine.
 * An order first stores its details, such as the point, tag or animation, on the controller or in
 * the state data, and then switches state, so the details are in place when the new state begins.
 * Derived states inherit these answers and can override them. The template works with any
 * controller and character types offering the calls used here.
 */
#pragma once

#include <string>

#include "Game/Control/ControllerAIStateT.h"

namespace GAME {

// The base of monster and boss states: a monster answers quest orders,
// panic, stun, sleep, immobilisation and traps by itself, and books the
// skills it uses against its controller's skill timers.
template <typename Ctrl, typename Char>
class ControllerMonsterState : public ControllerAIStateT<Ctrl, Char>
{
    using Base = ControllerAIStateT<Ctrl, Char>;

public:
    // Base members are reached through the Base alias throughout because the base class depends on
    // the template parameters, and unqualified names would not be looked up in it.
    explicit ControllerMonsterState(Ctrl* controller) : Base(controller) {}
    ControllerMonsterState(const ControllerMonsterState&) = default;

    void QuestCommandMove(const std::string& tag, uint32_t targetId, const WorldVec3& point) override
    {
        DefaultQuestCommandMoveResponse(tag, targetId, point);
    }
    void QuestCommandWalk(uint32_t targetId, const WorldVec3& point) override
    {
        DefaultQuestCommandWalkResponse(targetId, point);
    }
    void QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping) override
    {
        DefaultQuestCommandPlayAnimationResponse(tag, type, looping);
    }
    void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId, uint32_t locationId) override
    {
        DefaultQuestCommandUseSkillResponse(skillId, targetId, locationId);
    }
    // Panic goes straight to its state with the character's id as data, without clearing the
    // temporary states as the four conditions below do through Enter.
    void Panic(uint32_t characterId) override { DefaultPanicResponse(characterId); }
    void BeginImmobilize() override { Enter("Immobile"); }
    void BeginTrap() override { Enter("Trapped"); }
    void BeginStun() override { Enter("Stunned"); }
    void BeginSleep() override { Enter("Sleeping"); }
    bool RespondsToFear() override { return true; }
    // Books the skill against the controller's special-attack and heal
    // timers, where the controller keeps them.
    void SkillUsed(uint32_t skillId) override
    {
        // Skill id 0 means no skill was used, so nothing is booked.
        if (skillId == 0)
            return;
        // Checked at compile time for each controller type: one without BookSkillUse still
        // compiles, the call is discarded, and using a skill does nothing here. This works only
        // because Ctrl is a template parameter.
        if constexpr (requires(Ctrl& c) { c.BookSkillUse(skillId); })
            Base::GetController()->BookSkillUse(skillId);
    }

protected:
    // ---- Shared responses of the monster states (defined for a monster
    // controller in Control/Monster/MonsterState.h) ----
    void DefaultEnemyFoundResponse(uint32_t enemyId);
    void DefaultClosestEnemyFoundResponse(uint32_t enemyId, float distance);
    void DefaultAttackedResponse(uint32_t attackerId);
    void DefaultAllyAttackedResponse(uint32_t allyId, uint32_t attackerId);
    void DefaultLowHealthResponse();
    void DefaultAllyDiedResponse(uint32_t deadId);
    void DefaultAllyNeedsHelpResponse(uint32_t enemyId, uint32_t ignoredId);
    void DefaultRequestAttackResponse(uint32_t requesterId, uint32_t targetId);
    void DefaultRequestMoveResponse(uint32_t requesterId, const WorldVec3& point);
    bool DefaultRequestConversationResponse(uint32_t otherId);
    void DefaultProjectileNotificationResponse(uint32_t projectileId);
    void DefaultConfusedResponse(uint32_t ms);
    void CallForFollowers();
    bool HealAllyWhenAttacked(uint32_t allyId);
    void JoinLeader(uint32_t leaderId);
    bool ShouldBuffSelf();
    // Queues a self buff when the behaviour allows one and a skill is ready.
    bool BuffSelf();
    bool BuffAlly();
    void PlayRampageSound();

    void DefaultQuestCommandMoveResponse(const std::string& tag, uint32_t /*targetId*/, const WorldVec3& point)
    {
        Char* character = Base::GetCharacter();
        // A missing character and an unreachable point are refused alike, before anything is
        // stored, so the controller keeps its earlier move point and tag and the current state
        // goes on. The warning has to allow for a null character, hence the empty name.
        if (character == nullptr || !character->CanMoveTo(point, 0.5f)) {
            if (gEngine != nullptr)
                gEngine->Log(LogPriorityWarning, "Quest cannot move %s to point",
                             character != nullptr ? character->GetObjectName() : "");
            return;
        }
        Base::GetController()->SetMovePoint(point);
        Base::GetController()->SetNextQuestMoveTag(tag);
        Base::SetState("QuestMove", ControllerAIStateData());
    }
    void DefaultQuestCommandWalkResponse(uint32_t /*targetId*/, const WorldVec3& point)
    {
        Char* character = Base::GetCharacter();
        // Refused under the same conditions as the move order, but silently; a walk also carries
        // no tag, so the one stored by an earlier move is left untouched.
        if (character == nullptr || !character->CanMoveTo(point, 0.5f))
            return;
        Base::GetController()->SetMovePoint(point);
        Base::SetState("QuestWalk", ControllerAIStateData());
    }
    void DefaultQuestCommandPlayAnimationResponse(const std::string& tag, AnimationSet_Type type, bool looping)
    {
        // The tag and animation are stored before the switch because the state data passed is
        // empty; the controller is the only carrier of them.
        Base::GetController()->SetQuestAnimationTag(tag);
        Base::GetController()->SetQuestAnimation(type, looping);
        Base::SetState("QuestPlayAnimation", ControllerAIStateData());
    }
    void DefaultQuestCommandUseSkillResponse(uint32_t skillId, uint32_t targetId, uint32_t locationId)
    {
        const Entity* location = ObjectManager::Get()->GetObject<Entity>(locationId);
        // The location is optional: when the id finds no entity, a default-constructed point is
        // passed and the state is entered all the same.
        const WorldVec3 point = location != nullptr ? location->GetCoords().GetOrigin() : WorldVec3();
        // The target id fills both of the first two fields of the state data, followed by the
        // skill and the point; nothing is stored on the controller for this order.
        Base::SetState("QuestUseSkill", ControllerAIStateData(targetId, targetId, skillId, point));
    }
    void DefaultPanicResponse(uint32_t characterId)
    {
        Base::SetState("Panic", ControllerAIStateData(characterId, 0, 0, WorldVec3()));
    }

private:
    void Enter(const char* name)
    {
        // Temporary states are cleared before the switch, so the new condition does not start on
        // top of an earlier one. Swapping the two calls would run the clearing with the new state
        // already set.
        Base::ClearTemporaryStates();
        Base::SetState(name, ControllerAIStateData());
    }
};

} // namespace GAME
