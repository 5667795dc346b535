/*
 * Plays a scripted scene in which each step waits for a quest command or for the end of an
 * animation or path. Startup passes straight to Chained, an animation command starts
 * BreakingTheChains, its "End" event leads to WaitToWalk, and a move or walk command leads to
 * WalkToPortal. The two steps that take time report back by enqueuing a completed command on the
 * character, which carries the quest's tag.
 */
#include "Game/Control/Bosses/ControllerRirodaChained.h"

#include "Engine/Core/Name.h"
#include "Game/Characters/CharConfigCommand.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerRirodaChained, ControllerMonster)

void ControllerRirodaChained::RegisterStates()
{
    // The base version is not called, so the state names used in SetState here must be among these
    // five.
    AddState("Startup", new ControllerRirodaChainedStateStartup(this));
    AddState("Chained", new ControllerRirodaChainedStateChained(this));
    AddState("BreakingTheChains", new ControllerRirodaChainedStateBreakingTheChains(this));
    AddState("WaitToWalk", new ControllerRirodaChainedStateWaitToWalk(this));
    AddState("WalkToPortal", new ControllerRirodaChainedStateWalkToPortal(this));
}

void ControllerRirodaChainedStateStartup::OnBegin()
{
    SetState("Chained", ControllerAIStateData());
    // For good: nothing in the scene makes him vulnerable again.
    GetController()->SetInvincible(true);
}

void ControllerRirodaChainedStateChained::OnBegin()
{
    Idle();
}

void ControllerRirodaChainedStateChained::QuestCommandPlayAnimation(const std::string& /*tag*/,
                                                                   AnimationSet_Type /*type*/, bool /*looping*/)
{
    // The tag, type and looping sent by the quest are ignored; the next state chooses its own
    // animation.
    SetState("BreakingTheChains", ControllerAIStateData());
}

void ControllerRirodaChainedStateBreakingTheChains::OnBegin()
{
    PlayAnimation(AnimationSet_TypeChat, Name(), 1.0f, false, 0);
}

void ControllerRirodaChainedStateBreakingTheChains::HandleEvent(const Name& event)
{
    if (event != Name::Create("End"))
        return;
    // The switch comes before the report, so a walk order given in answer to it meets the state
    // that handles such orders.
    SetState("WaitToWalk", ControllerAIStateData());
    if (Monster* riroda = GetCharacter(); riroda != nullptr)
        riroda->Enqueue(
            new QuestAnimationCompletedConfigCmd(GetController()->GetQuestAnimationTag(), riroda->GetObjectId()));
}

void ControllerRirodaChainedStateWaitToWalk::OnBegin()
{
    LongIdle();
}

void ControllerRirodaChainedStateWaitToWalk::QuestCommandMove(const std::string& /*tag*/, uint32_t /*targetId*/,
                                                              const WorldVec3& point)
{
    SetState("WalkToPortal", ControllerAIStateData(0, 0, 0, point));
}

void ControllerRirodaChainedStateWaitToWalk::QuestCommandWalk(uint32_t /*targetId*/, const WorldVec3& point)
{
    SetState("WalkToPortal", ControllerAIStateData(0, 0, 0, point));
}

void ControllerRirodaChainedStateWalkToPortal::OnBegin()
{
    WalkTo(GetPointOfInterest(), 0);
}

void ControllerRirodaChainedStateWalkToPortal::EndOfPathReached()
{
    // No state follows: the report ends the scene's part here.
    if (Monster* riroda = GetCharacter(); riroda != nullptr)
        riroda->Enqueue(
            new QuestMoveCompletedConfigCmd(GetController()->GetCurrentQuestMoveTag(), riroda->GetObjectId()));
}

} // namespace GAME
