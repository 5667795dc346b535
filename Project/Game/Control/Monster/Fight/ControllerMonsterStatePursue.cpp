/*
 * Brings the monster within reach of the enemy and hands enemy and skill to the state that
 * follows. OnBegin picks a point and starts the run, OnUpdate watches time, enemy, skill and
 * barriers on the way, and EndOfPathReached decides when the run is over. Both timers are set only
 * once a run has started.
 */
#include "Game/Control/Monster/Fight/ControllerMonsterStatePursue.h"

#include "Engine/Framework/Engine.h"
#include "Game/Creatures/DynamicBarrier.h"
#include "Game/Skills/Skill.h"

namespace GAME {

void ControllerMonsterStatePursue::OnBegin()
{
    ControllerMonster* controller = GetController();
    if (!controller->CanMove()) {
        EnterState("Idle");
        return;
    }
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    if (!controller->IsEnemyValid(enemy)) {
        EnterState("Return");
        return;
    }
    const WorldVec3 point = MovePointTowards(enemy, skill);
    // A point without a region means that there is no place to attack from, so the wait begins
    // before reach is even tested.
    if (point.GetRegion() == nullptr) {
        EnterState("WaitToAttack", enemy, 0, skill);
        return;
    }
    if (IsCloseEnough(enemy, skill)) {
        EnterState(IsPathClearTo(enemy) ? "Attack" : "NavigateObstacle", enemy, 0, skill);
        return;
    }
    Monster* monster = GetCharacter();
    if (monster != nullptr && !monster->AlreadyThere(point) && monster->CanMoveTo(point, GetSkillUseTolerance(enemy))) {
        MoveTo(point, enemy, skill, AnimationSet_TypeRun);
        pursuitTimer = controller->GetPursuitTime();
        skillRecheckTimer = 200;
        return;
    }
    EnterState("Idle");
}

void ControllerMonsterStatePursue::OnUpdate(int ms)
{
    ControllerMonster* controller = GetController();
    Monster* monster = GetCharacter();
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    // This check only logs, and only without a network; the pursuit goes on with the controller's
    // skill.
    if (monster != nullptr && gEngine != nullptr && !gEngine->IsNetworkEnabled()) {
        unsigned targetId = 0, characterSkill = 0;
        WorldVec3 targetPoint;
        monster->GetCurrentAttackTarget(targetId, targetPoint, characterSkill);
        if (characterSkill != skill)
            gEngine->Log(LogPriorityError,
                         "Pursue - controller skill (%d) doesn't match character skill (%d) in monster %s",
                         static_cast<int>(skill), static_cast<int>(characterSkill), monster->GetObjectName());
    }
    // A pursuit time of 0 sets no limit. With 8000 and updates of 100 ms the monster gives up on
    // the 81st update, the first to take the timer below zero.
    if (controller->GetPursuitTime() != 0) {
        pursuitTimer -= ms;
        if (pursuitTimer < 0) {
            EnterState("Return");
            return;
        }
    }
    if (!controller->IsEnemyValid(enemy)) {
        EnterState("Return");
        return;
    }
    skillRecheckTimer -= ms;
    if (skillRecheckTimer < 0) {
        const Skill* current = ObjectManager::Get()->GetObject<Skill>(skill);
        if (current != nullptr && current->ShouldMonsterSkillBeInterruptedWhilePursuing()) {
            const uint32_t best = BestSkillFor(enemy);
            // A new skill may need another distance, so Pursue is entered again and OnBegin picks
            // a new point.
            if (best != skill) {
                EnterState("Pursue", enemy, 0, best);
                return;
            }
        }
        skillRecheckTimer = 200;
    }
    // Comparing the ids matters once the barrier is itself the enemy: without it Pursue would be
    // entered anew on each update and never get to the attack below.
    if (const DynamicBarrier* barrier = IsBarrierBlocking(enemy);
        barrier != nullptr && barrier->GetObjectId() != enemy) {
        const uint32_t barrierId = barrier->GetObjectId();
        controller->SetMostHatedEnemy(barrierId);
        EnterState("Pursue", barrierId, 0, BestSkillFor(barrierId));
        return;
    }
    if (!IsCloseEnough(enemy, skill))
        return;
    EnterState(IsPathClearTo(enemy) ? "Attack" : "NavigateObstacle", enemy, 0, skill);
}

// The enemy may have moved during the run, so reach and line are tested again on arrival.
void ControllerMonsterStatePursue::EndOfPathReached()
{
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    if (IsCloseEnough(enemy, skill) && IsPathClearTo(enemy))
        EnterState("Attack", enemy, 0, skill);
    else
        EnterState("Return");
}

// The run goes on if another point can be found. Otherwise the skill is passed as 0, because
// WaitToAttack chooses its own when it retries.
void ControllerMonsterStatePursue::LostSlot()
{
    const uint32_t enemy = GetCurrentEnemy();
    if (ObjectManager::Get()->GetObject<Character>(enemy) == nullptr)
        return;
    if (MovePointTowards(enemy, GetCurrentSkillID()).GetRegion() == nullptr)
        EnterState("WaitToAttack", enemy, 0, 0);
}

void ControllerMonsterStatePursue::RequestAttack(uint32_t requesterId, uint32_t targetId)
{
    if (requesterId != GetCurrentEnemy())
        DefaultRequestAttackResponse(requesterId, targetId);
}

} // namespace GAME
