/*
 * Sets up an NPC's controller: it reads the radii and idle times, gathers wander points from the
 * NPC's groups, registers the states and starts in "Idle". Quest orders pass through here so that
 * the NPC is marked before ControllerAI handles them. The states read the points, times and
 * current index from this object, so these outlast a single state.
 */
#include "Game/Control/Npc/ControllerNpc2.h"

#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Npc/ControllerNpcStates.h"
#include "Game/Creatures/Npc.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerNpc2, ControllerAI)

int NpcRandomInt(int lo, int hi)
{
    // Widened to 64 bits before the subtraction, so extreme bounds cannot overflow. For 1000 and
    // 5000, n is 4001 and the draw covers both ends. With hi below lo, n is under 1 and lo comes
    // back without a draw.
    const long long n = static_cast<long long>(hi) - lo + 1;
    if (n < 1 || n > 32766)
        return lo;
    return lo + Rand15() % static_cast<int>(n);
}

float NpcRandomFloat(float lo, float hi)
{
    // The draw becomes a fraction from 0 to 1 with both ends included. For -2 and 2, a draw of 0
    // gives -2 and half the maximum gives about 0.
    return lo + static_cast<float>(Rand15()) * (1.0f / static_cast<float>(kRand15Max)) * (hi - lo);
}

ControllerNpc2::ControllerNpc2()
{
    SetIgnoreEquipmentRequirements(true);
}

void ControllerNpc2::Load(const LoadTable& table)
{
    ControllerAI::Load(table);
    socialRadius = table.GetFloat("npcSocialRadius", 0.0f);
    alertRadius = table.GetFloat("npcAlertRadius", 0.0f);
    // The record holds seconds, the states count milliseconds: 2.5 becomes 2500.
    idleTimeMin = static_cast<int>(table.GetFloat("npcIdleTimeMin", 0.0f) * 1000.0f);
    idleTimeMax = static_cast<int>(table.GetFloat("npcIdleTimeMax", 0.0f) * 1000.0f);
}

Npc* ControllerNpc2::GetNpc() const
{
    return ObjectManager::Get()->GetObject<Npc>(GetParentId());
}

void ControllerNpc2::PostParentAttached()
{
    ControllerAI::PostParentAttached();
    Npc* npc = GetNpc();
    // Groups are searched by unique id, so an NPC without one gathers no points here.
    if (npc == nullptr || !npc->HasUniqueID())
        return;
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    std::vector<int> containing;
    groups->GetGroupsThatContain(npc->GetUniqueID(), containing);
    for (int index : containing) {
        const InstanceGroup* group = groups->GetGroup(index);
        if (group == nullptr || group->GetTypeString() != "Npc Wanderers")
            continue;
        for (int child = 0; child < group->GetNumChildren(); ++child) {
            const InstanceGroup* points = groups->GetGroup(group->GetChildId(child));
            if (points == nullptr || points->GetTypeString() != "Wander Points")
                continue;
            std::vector<UniqueId> ids;
            points->FillIdList(ids);
            // Points of several groups are joined in the order found, and one listed twice is kept
            // twice. The current wander index counts in this order.
            wanderPoints.insert(wanderPoints.end(), ids.begin(), ids.end());
        }
    }
}

void ControllerNpc2::RegisterStates()
{
    // These names have to match the ones the states pass when they change state, since a state is
    // looked up by name.
    AddState("Idle", new ControllerNpcStateIdle(this));
    AddState("LongIdle", new ControllerNpcStateLongIdle(this));
    AddState("Wander", new ControllerNpcStateWander(this));
    AddState("Chat", new ControllerNpcStateChat(this));
    AddState("WatchAttraction", new ControllerNpcStateWatchAttraction(this));
    AddState("QuestMove", new ControllerNpcStateQuestMove(this));
    AddState("QuestWalk", new ControllerNpcStateQuestWalk(this));
    AddState("QuestPlayAnimation", new ControllerNpcStateQuestPlayAnimation(this));
    AddState("QuestOrient", new ControllerNpcStateQuestOrient(this));
}

void ControllerNpc2::InitializeStates()
{
    SetState("Idle", ControllerAIStateData());
}

void ControllerNpc2::DebugRender()
{
    ControllerAI::DebugRender();
    PushDebugRenderText("----------------");
}

void ControllerNpc2::Unloading()
{
    SetState("Idle", ControllerAIStateData());
}

void ControllerNpc2::OnDebugRenderClick()
{
    debugRenderOn = !debugRenderOn;
    if (Npc* npc = GetNpc(); npc != nullptr)
        npc->OnDebugRenderClick();
}

void ControllerNpc2::MarkQuestCommanded() const
{
    // Without an NPC only the mark is left out; the order itself still goes on.
    if (Npc* npc = GetNpc(); npc != nullptr)
        npc->SetQuestCommanded(true);
}

void ControllerNpc2::QuestCommandMove(const std::string& tag, unsigned targetId, const WorldVec3& point,
                                      bool allowInterruptions)
{
    // Marked first, so the flag is already set when the base handles the order and states change.
    MarkQuestCommanded();
    ControllerAI::QuestCommandMove(tag, targetId, point, allowInterruptions);
}

void ControllerNpc2::QuestCommandWalk(unsigned targetId, const WorldVec3& point, bool allowInterruptions)
{
    MarkQuestCommanded();
    ControllerAI::QuestCommandWalk(targetId, point, allowInterruptions);
}

void ControllerNpc2::QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping,
                                               bool allowInterruptions)
{
    MarkQuestCommanded();
    ControllerAI::QuestCommandPlayAnimation(tag, type, looping, allowInterruptions);
}

void ControllerNpc2::QuestCommandUseSkill(unsigned skillId, unsigned targetId, unsigned locationId,
                                          bool allowInterruptions)
{
    MarkQuestCommanded();
    ControllerAI::QuestCommandUseSkill(skillId, targetId, locationId, allowInterruptions);
}

void ControllerNpc2::QuestCommandOrient(unsigned targetId, const WorldVec3& point, bool allowInterruptions)
{
    MarkQuestCommanded();
    ControllerAI::QuestCommandOrient(targetId, point, allowInterruptions);
}

} // namespace GAME
