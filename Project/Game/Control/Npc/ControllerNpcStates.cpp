/*
 * Runs an NPC's behaviour as states that hand over to one another by name. It idles for a random
 * time, then wanders if it can walk or takes a long idle; an attractor can draw it away from
 * wandering. Quest orders leave their point, animation or target on the controller and then enter
 * a quest state, whose OnBegin reads them, so the storing has to come first. The move, walk and
 * animation states queue a completion command as they end, whatever ended them.
 */
#include "Game/Control/Npc/ControllerNpcStates.h"

#include "Engine/Core/Name.h"
#include "Engine/Math/Sphere.h"
#include "Engine/World/Region.h"
#include "Engine/World/UniqueIdMap.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Creatures/NpcWanderPoint.h"

namespace GAME {

namespace {

bool NpcStatesIsEnd(const Name& event)
{
    static const Name end = Name::Create("End");
    return event == end;
}

} // namespace

// ---- The base ----

void ControllerNpcStateBase::DefaultQuestCommandMoveResponse(const std::string& tag, uint32_t /*targetId*/,
                                                             const WorldVec3& point)
{
    // The tag is stored as the next one because a running quest move ends during the change and
    // still reports under the current tag. OnBegin of the new move then makes the next tag
    // current.
    GetController()->SetMovePoint(point);
    GetController()->SetNextQuestMoveTag(tag);
    Enter("QuestMove");
}

void ControllerNpcStateBase::DefaultQuestCommandWalkResponse(uint32_t /*targetId*/, const WorldVec3& point)
{
    Npc* npc = GetCharacter();
    // An unreachable walk is refused here and the current state goes on, whereas an unreachable
    // move is accepted and the NPC is set down at its point.
    if (npc == nullptr || !npc->CanMoveTo(point, 0.5f))
        return;
    GetController()->SetMovePoint(point);
    Enter("QuestWalk");
}

void ControllerNpcStateBase::DefaultQuestCommandPlayAnimationResponse(const std::string& tag, AnimationSet_Type type,
                                                                      bool looping)
{
    GetController()->SetQuestAnimation(type, looping);
    Enter("QuestPlayAnimation");
    // After the change, so an animation it ended reports under its own tag.
    GetController()->SetQuestAnimationTag(tag);
}

void ControllerNpcStateBase::DefaultQuestCommandOrientResponse(uint32_t targetId, const WorldVec3& /*point*/)
{
    // Only the target id is kept. The state looks the target up again at each turn, so the order's
    // point plays no part.
    GetController()->SetTarget(targetId);
    Enter("QuestOrient");
}

uint32_t ControllerNpcStateBase::SocialTarget() const
{
    const Npc* npc = GetCharacter();
    return npc != nullptr ? npc->GetSocialTarget() : 0;
}

bool ControllerNpcStateBase::ChatWhenTalkedTo()
{
    const uint32_t talker = SocialTarget();
    if (talker == 0)
        return false;
    Enter("Chat", talker);
    return true;
}

// ---- Idle and long idle ----

void ControllerNpcStateIdle::OnBegin()
{
    Idle();
    // Drawn anew at each entry. NpcRandomInt gives the minimum for a span that is too wide, so 0
    // to 40000 ms means no wait at all.
    wait = NpcRandomInt(GetController()->GetIdleTimeMin(), GetController()->GetIdleTimeMax());
}

void ControllerNpcStateIdle::OnUpdate(int ms)
{
    // Talk comes before the timer, so a player is answered even on the update that would end the
    // wait. The return is needed because the state has already changed.
    if (ChatWhenTalkedTo())
        return;
    wait -= ms;
    if (wait > 0)
        return;
    const Npc* npc = GetCharacter();
    // An NPC that can walk but finds no usable wander point comes back to "Idle" from OnBegin of
    // "Wander" and draws a new wait.
    Enter(npc != nullptr && npc->CanWalk() ? "Wander" : "LongIdle");
}

void ControllerNpcStateIdle::DebugRender()
{
    GetController()->PushDebugRenderText("Wait Time: " + std::to_string(wait));
}

void ControllerNpcStateLongIdle::OnBegin()
{
    LongIdle();
    wait = NpcRandomInt(GetController()->GetIdleTimeMin(), GetController()->GetIdleTimeMax());
}

void ControllerNpcStateLongIdle::OnUpdate(int ms)
{
    if (ChatWhenTalkedTo())
        return;
    wait -= ms;
    // The way back leads to "Idle", so an NPC that cannot walk alternates between the two idles.
    if (wait <= 0)
        Enter("Idle");
}

// ---- Wander ----

void ControllerNpcStateWander::OnBegin()
{
    const Npc* npc = GetCharacter();
    ControllerNpc2* controller = GetController();
    if (npc != nullptr && npc->CanWalk() && !controller->GetWanderPoints().empty()) {
        // The stored index gives way to the closest point, so wandering taken up after a quest
        // move starts near the NPC's new place.
        const int closest = GetClosest(controller->GetWanderPoints());
        if (closest >= 0) {
            controller->SetCurrentWanderPoint(static_cast<unsigned>(closest));
            if (MoveToCurrentWanderPoint()) {
                // The state object is used again for later wanders. A target left from the last
                // one would keep OnUpdate from searching.
                attractionTarget = 0;
                // The first search comes after more than 10 seconds, later ones after 1 to 5
                // seconds.
                searchCountdown = 10000;
                return;
            }
        }
    }
    Enter("Idle");
}

bool ControllerNpcStateWander::MoveToCurrentWanderPoint()
{
    // Cleared before the exits below, so a late "End" event cannot trigger another step.
    waiting = 0;
    Npc* npc = GetCharacter();
    ControllerNpc2* controller = GetController();
    const std::vector<UniqueId>& points = controller->GetWanderPoints();
    if (npc == nullptr || points.empty() || !UniqueIdMap::Exists())
        return false;
    const NpcWanderPoint* point = nullptr;
    for (size_t step = 0; step < points.size() && point == nullptr; ++step) {
        // Tries each point at most once and wraps at the end: with 4 points and index 2 the order
        // is 2, 3, 0, 1. Ids that do not resolve to a wander point are passed over.
        const size_t index = (controller->GetCurrentWanderPoint() + step) % points.size();
        point = DynamicCast<NpcWanderPoint>(UniqueIdMap::Get()->GetEntity(points[index]));
    }
    if (point == nullptr)
        return false;
    WorldVec3 spot = point->GetCoords().GetOrigin();
    if (spot.GetRegion() == nullptr)
        return false;
    const float radius = point->GetRadius();
    // x and z are drawn apart, so the spot lies in a square around the point, 2 x radius on a
    // side.
    const float x = NpcRandomFloat(-radius, radius);
    const float z = NpcRandomFloat(-radius, radius);
    spot.TranslateToFloor(Vec3(x, 0.0f, z));
    if (!npc->CanMoveTo(spot, 0.5f))
        return false;
    WalkTo(spot, 0);
    return true;
}

void ControllerNpcStateWander::MoveToNextWanderPoint()
{
    ControllerNpc2* controller = GetController();
    const size_t count = controller->GetWanderPoints().size();
    // Keeps the modulo from dividing by zero; with no points the move below fails and the NPC
    // idles. From the last of 4 points, (3 + 1) % 4 leads back to 0.
    if (count != 0)
        controller->SetCurrentWanderPoint(static_cast<unsigned>((controller->GetCurrentWanderPoint() + 1) % count));
    if (!MoveToCurrentWanderPoint())
        Enter("Idle");
}

uint32_t ControllerNpcStateWander::FindAttraction() const
{
    const Npc* npc = GetCharacter();
    if (npc == nullptr || !npc->CanBeAttracted())
        return 0;
    // The search is centred on the spawn point, so how far the NPC has wandered does not change
    // which attractors it finds.
    const WorldVec3 centre = npc->GetSpawnPoint().GetOrigin();
    Region* region = centre.GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr)
        return 0;
    std::vector<Entity*> around;
    world->GetEntitiesInSphere(around, region, Sphere(centre.GetRegionPosition(), 5.0f), false, EntityListAll);
    for (Entity* entity : around) {
        const Npc* other = DynamicCast<Npc>(entity);
        // The first attractor in the list is taken, which need not be the nearest.
        if (other != nullptr && other->IsNpcAttractor())
            return other->GetObjectId();
    }
    return 0;
}

void ControllerNpcStateWander::OnUpdate(int ms)
{
    // With a target set, no further search is made for the rest of this wander.
    if (attractionTarget != 0)
        return;
    searchCountdown -= ms;
    if (searchCountdown >= 0)
        return;
    attractionTarget = FindAttraction();
    if (attractionTarget != 0) {
        Npc* npc = GetCharacter();
        Character* attractor = ObjectManager::Get()->GetObject<Character>(attractionTarget);
        if (npc != nullptr && attractor != nullptr) {
            WorldVec3 slot;
            attractor->RequestDefenseSlot(slot, npc->GetObjectId(), false);
            if (slot.GetRegion() != nullptr && npc->CanMoveTo(slot, 0.5f)) {
                // The new walk replaces a long idle at a point, whose "End" event must no longer
                // send the NPC to the next point.
                waiting = 0;
                WalkTo(slot, attractionTarget);
            }
        }
    }
    searchCountdown = NpcRandomInt(1000, 5000);
}

void ControllerNpcStateWander::EndOfPathReached()
{
    if (attractionTarget != 0) {
        // The id goes along as the ally, which is where the watching state looks for its
        // attractor.
        Enter("WatchAttraction", attractionTarget);
        return;
    }
    const Npc* npc = GetCharacter();
    if (npc == nullptr || !npc->IdleBetweenWaypoints()) {
        MoveToNextWanderPoint();
        return;
    }
    // The animation is started as looping, and HandleEvent moves on at its first "End". Setting
    // waiting to 1 makes that event count; while walking it is ignored.
    PlayAnimation(AnimationSet_TypeLongIdle, Name(), 1.0f, true, 0);
    waiting = 1;
}

void ControllerNpcStateWander::HandleEvent(const Name& event)
{
    if (waiting == 1 && NpcStatesIsEnd(event))
        MoveToNextWanderPoint();
}

// ---- Watching an attractor ----

void ControllerNpcStateWatchAttraction::OnBegin()
{
    const Npc* attractor = ObjectManager::Get()->GetObject<Npc>(GetCurrentAlly());
    if (attractor == nullptr) {
        Enter("Idle");
        return;
    }
    watch = attractor->GetAttractionTime();
    // An attraction time of 0 means that the attractor sets none, and 10 to 20 seconds are drawn
    // instead.
    if (watch == 0)
        watch = NpcRandomInt(10000, 20000);
}

void ControllerNpcStateWatchAttraction::OnUpdate(int ms)
{
    watch -= ms;
    if (watch < 0)
        Enter("Idle");
}

void ControllerNpcStateWatchAttraction::OnEnd()
{
    // Runs however the state is left, by time, lost slot or quest order, so the place asked for in
    // the wander state is given back.
    Character* attractor = ObjectManager::Get()->GetObject<Character>(GetCurrentAlly());
    const Npc* npc = GetCharacter();
    if (attractor != nullptr && npc != nullptr)
        attractor->ReleaseDefenseSlot(npc->GetObjectId());
}

// ---- Quest orders ----

void ControllerNpcStateQuestMove::OnBegin()
{
    ControllerNpc2* controller = GetController();
    // Made current before the early exits, because OnEnd reports this tag even when the NPC does
    // not walk a step.
    controller->SetCurrentQuestMoveTag(controller->GetNextQuestMoveTag());
    Npc* npc = GetCharacter();
    if (npc == nullptr)
        return;
    if (npc->CanMoveTo(controller->GetMovePoint(), 0.5f)) {
        MoveTo(controller->GetMovePoint(), 0, 0, AnimationSet_TypeRun);
        return;
    }
    // With no path the NPC is set down at the point, and the change to "Idle" still brings the
    // completion report through OnEnd.
    npc->SetPathPosition(controller->GetMovePoint());
    Enter("Idle");
}

void ControllerNpcStateQuestMove::OnEnd()
{
    PlayAnimation(AnimationSet_TypeAttackIdle, Name(), 1.0f, false, 0);
    if (Npc* npc = GetCharacter(); npc != nullptr)
        npc->Enqueue(new QuestMoveCompletedConfigCmd(GetController()->GetCurrentQuestMoveTag(), npc->GetObjectId()));
}

void ControllerNpcStateQuestMove::QuestCommandMove(const std::string& tag, uint32_t targetId, const WorldVec3& point)
{
    if (tag != GetController()->GetCurrentQuestMoveTag())
        DefaultQuestCommandMoveResponse(tag, targetId, point);
}

void ControllerNpcStateQuestWalk::OnBegin()
{
    ControllerNpc2* controller = GetController();
    Npc* npc = GetCharacter();
    if (npc == nullptr)
        return;
    if (npc->CanMoveTo(controller->GetMovePoint(), 0.5f)) {
        WalkTo(controller->GetMovePoint(), 0);
        return;
    }
    npc->SetPathPosition(controller->GetMovePoint());
    Enter("Idle");
}

void ControllerNpcStateQuestWalk::OnEnd()
{
    if (Npc* npc = GetCharacter(); npc != nullptr)
        npc->Enqueue(new QuestMoveCompletedConfigCmd(GetController()->GetCurrentQuestMoveTag(), npc->GetObjectId()));
}

void ControllerNpcStateQuestPlayAnimation::OnBegin()
{
    ControllerNpc2* controller = GetController();
    PlayAnimation(controller->GetQuestAnimationType(), Name(), 1.0f, controller->GetQuestAnimationLooping(), 0);
}

void ControllerNpcStateQuestPlayAnimation::OnEnd()
{
    if (Npc* npc = GetCharacter(); npc != nullptr)
        npc->Enqueue(
            new QuestAnimationCompletedConfigCmd(GetController()->GetQuestAnimationTag(), npc->GetObjectId()));
}

void ControllerNpcStateQuestPlayAnimation::HandleEvent(const Name& event)
{
    // A looping animation ignores its "End" events and goes on until an order or a talking player
    // changes the state.
    if (!GetController()->GetQuestAnimationLooping() && NpcStatesIsEnd(event))
        Enter("Idle");
}

void ControllerNpcStateQuestPlayAnimation::QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type,
                                                                    bool looping)
{
    if (tag != GetController()->GetQuestAnimationTag())
        DefaultQuestCommandPlayAnimationResponse(tag, type, looping);
}

void ControllerNpcStateQuestOrient::OnBegin()
{
    sinceTurn = 0.0f;
    PlayAnimation(AnimationSet_TypeAttackIdle, Name(), 1.0f, true, 0);
    LookAt(GetController()->GetTarget());
}

void ControllerNpcStateQuestOrient::OnUpdate(int ms)
{
    sinceTurn += static_cast<float>(ms) * 0.001f;
    // Turns again about once a second to follow a moving target. With updates of 300 ms the fourth
    // one reaches 1.2 and turns; the count then restarts at 0, not at 0.2.
    if (sinceTurn > 1.0f) {
        sinceTurn = 0.0f;
        LookAt(GetController()->GetTarget());
    }
    ChatWhenTalkedTo();
}

} // namespace GAME
