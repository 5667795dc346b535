#pragma once

#include <cstdint>
#include <string>

#include "Game/Control/ControllerAIStateT.h"
#include "Game/Control/Npc/ControllerNpc2.h"
#include "Game/Creatures/Npc.h"

namespace GAME {

// The base of the NPC states: the default answers to quest orders, and the
// player talking to the NPC (its social target). Sideline conversations and
// use-skill orders never reach an NPC.
class ControllerNpcStateBase : public ControllerAIStateT<ControllerNpc2, Npc>
{
public:
    explicit ControllerNpcStateBase(ControllerNpc2* controller) : ControllerAIStateT(controller) {}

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
    void QuestCommandOrient(uint32_t targetId, const WorldVec3& point) override
    {
        DefaultQuestCommandOrientResponse(targetId, point);
    }

protected:
    void DefaultQuestCommandMoveResponse(const std::string& tag, uint32_t targetId, const WorldVec3& point);
    void DefaultQuestCommandWalkResponse(uint32_t targetId, const WorldVec3& point);
    void DefaultQuestCommandPlayAnimationResponse(const std::string& tag, AnimationSet_Type type, bool looping);
    void DefaultQuestCommandOrientResponse(uint32_t targetId, const WorldVec3& point);

    // The first player talking to the NPC; 0 for none.
    uint32_t SocialTarget() const;
    // "Chat" towards the social target when there is one.
    bool ChatWhenTalkedTo();
    void Enter(const char* name, uint32_t ally = 0)
    {
        SetState(name, ControllerAIStateData(0, ally, 0, WorldVec3()));
    }
};

class ControllerNpcStateIdle : public ControllerNpcStateBase
{
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int ms) override;
    void OnEnd() override {}
    void DebugRender() override;
    int GetWaitTime() const { return wait; }

private:
    int wait = 0;
};

class ControllerNpcStateLongIdle : public ControllerNpcStateBase
{
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int ms) override;
    void OnEnd() override {}

private:
    int wait = 0;
};

class ControllerNpcStateChat : public ControllerNpcStateBase
{
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override { Chat(GetCurrentAlly()); }
    void OnUpdate(int) override
    {
        if (SocialTarget() == 0)
            Enter("Idle");
    }
    void OnEnd() override {}
};

// Walks from wander point to wander point, now and then looking for an
// attracting NPC to go and watch.
class ControllerNpcStateWander : public ControllerNpcStateBase
{
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int ms) override;
    void OnEnd() override {}
    void EndOfPathReached() override;
    void HandleEvent(const Name& event) override;
    void LostSlot() override { Enter("Idle"); }

    // A spot within the radius of the first resolvable point from the
    // current index on (the index stays); false when none can be walked to.
    bool MoveToCurrentWanderPoint();
    void MoveToNextWanderPoint();
    // An attractor NPC within 5 of the spawn point; 0 for none.
    uint32_t FindAttraction() const;
    uint32_t GetAttractionTarget() const { return attractionTarget; }
    bool IsWaitingAtPoint() const { return waiting != 0; }

private:
    int searchCountdown = 0;
    uint32_t attractionTarget = 0;
    int waiting = 0;
};

class ControllerNpcStateWatchAttraction : public ControllerNpcStateBase
{
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int ms) override;
    void OnEnd() override;
    void LostSlot() override { Enter("Idle"); }
    int GetWatchTime() const { return watch; }

private:
    int watch = 0;
};

class ControllerNpcStateQuestMove : public ControllerNpcStateBase
{
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int) override {}
    void OnEnd() override;
    void EndOfPathReached() override { Enter("Idle"); }
    // A move under the tag already running goes on undisturbed.
    void QuestCommandMove(const std::string& tag, uint32_t targetId, const WorldVec3& point) override;
};

class ControllerNpcStateQuestWalk : public ControllerNpcStateBase
{
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int) override {}
    void OnEnd() override;
    void EndOfPathReached() override { Enter("Idle"); }
    void QuestCommandWalk(uint32_t, const WorldVec3&) override {}
};

class ControllerNpcStateQuestPlayAnimation : public ControllerNpcStateBase
{
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int) override { ChatWhenTalkedTo(); }
    void OnEnd() override;
    void HandleEvent(const Name& event) override;
    // The animation under the tag already playing goes on undisturbed.
    void QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping) override;
};

class ControllerNpcStateQuestOrient : public ControllerNpcStateBase
{
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnBegin() override;
    void OnUpdate(int ms) override;
    void OnEnd() override {}

private:
    float sinceTurn = 0.0f;
};

} // namespace GAME
