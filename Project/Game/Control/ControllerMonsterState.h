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
        if (skillId == 0)
            return;
        if constexpr (requires(Ctrl& c) { c.BookSkillUse(skillId); })
            Base::GetController()->BookSkillUse(skillId);
    }

protected:
    void DefaultQuestCommandMoveResponse(const std::string& tag, uint32_t /*targetId*/, const WorldVec3& point)
    {
        Char* character = Base::GetCharacter();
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
        if (character == nullptr || !character->CanMoveTo(point, 0.5f))
            return;
        Base::GetController()->SetMovePoint(point);
        Base::SetState("QuestWalk", ControllerAIStateData());
    }
    void DefaultQuestCommandPlayAnimationResponse(const std::string& tag, AnimationSet_Type type, bool looping)
    {
        Base::GetController()->SetQuestAnimationTag(tag);
        Base::GetController()->SetQuestAnimation(type, looping);
        Base::SetState("QuestPlayAnimation", ControllerAIStateData());
    }
    void DefaultQuestCommandUseSkillResponse(uint32_t skillId, uint32_t targetId, uint32_t locationId)
    {
        const Entity* location = ObjectManager::Get()->GetObject<Entity>(locationId);
        const WorldVec3 point = location != nullptr ? location->GetCoords().GetOrigin() : WorldVec3();
        Base::SetState("QuestUseSkill", ControllerAIStateData(targetId, targetId, skillId, point));
    }
    void DefaultPanicResponse(uint32_t characterId)
    {
        Base::SetState("Panic", ControllerAIStateData(characterId, 0, 0, WorldVec3()));
    }

private:
    void Enter(const char* name)
    {
        Base::ClearTemporaryStates();
        Base::SetState(name, ControllerAIStateData());
    }
};

} // namespace GAME
