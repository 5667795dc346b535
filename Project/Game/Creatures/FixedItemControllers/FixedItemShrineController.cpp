/*
 * Cycles a shrine through ready, active and dormant. A touch starts the active phase, drops the
 * loot and arms the skill; Update then counts two timers down, one for the phase and one for the
 * samples that queue the targets around the shrine. Times are read in seconds and kept in
 * milliseconds, the unit of the ticks.
 */
#include "Game/Creatures/FixedItemControllers/FixedItemShrineController.h"

#include <vector>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItemConfigCmd.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

int32_t ShrineMilliseconds(const LoadTable& table, const char* key)
{
    // 2.5 seconds become 2500; a fraction of a millisecond is cut off, and a missing key gives 0.
    return static_cast<int32_t>(table.GetFloat(key, 0.0f) * 1000.0f);
}

} // namespace

void FixedItemShrineController::LoadFromDatabase(const std::string& record)
{
    FixedItemController::LoadFromDatabase(record);
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
    if (table == nullptr)
        return;
    oneTimeUse = table->GetBool("oneTimeUse", false);
    activeTime = ShrineMilliseconds(*table, "shrineActiveTime");
    dormantTime = ShrineMilliseconds(*table, "shrineDormantTime");
    sampleTime = ShrineMilliseconds(*table, "shrineSampleTime");
    radius = table->GetFloat("shrineRadius", 0.0f);
}

void FixedItemShrineController::InitialUpdate()
{
    // A state in transition counts as the phase it leads to, so IdleToActive is already active.
    switch (itemState) {
    case FixedItemState_Idle:
    case FixedItemState_DormantToIdle:
        phase = PhaseReady;
        break;
    case FixedItemState_IdleToActive:
    case FixedItemState_Active:
        phase = PhaseActive;
        break;
    case FixedItemState_ActiveToDormant:
    case FixedItemState_Dormant:
        phase = PhaseDormant;
        break;
    default:
        break;
    }
}

void FixedItemShrineController::TouchedByActor()
{
    if (phase != PhaseReady || parent == nullptr || parent->IsLocked())
        return;
    // Zero makes the next Update sample at once instead of waiting a full sample time.
    sampleCountdown = 0;
    phase = PhaseActive;
    phaseCountdown = activeTime;
    QueueStateChange(FixedItemState_IdleToActive, toucher);
    // Kept apart from toucher, which any later touch overwrites even when the shrine does not
    // react to it.
    activator = toucher;
    LoadDropLoot();
    RunSkill();
}

void FixedItemShrineController::Update(int elapsedMs)
{
    FixedItemController::Update(elapsedMs);
    if (sampleCountdown > 0)
        sampleCountdown -= elapsedMs;
    if (phaseCountdown > 0)
        phaseCountdown -= elapsedMs;
    if (parent == nullptr)
        return;

    if (phase == PhaseActive && sampleCountdown < 1) {
        // The timer restarts in full, without carrying over the overshoot: 1000 with ticks of 300
        // goes 700, 400, 100, -200 and samples on the fourth tick. It restarts even if the
        // activator is gone.
        sampleCountdown = sampleTime;
        const Character* character = ObjectManager::Get()->GetObject<Character>(activator);
        if (character != nullptr && gGameEngine != nullptr) {
            std::vector<uint32_t> targets;
            gGameEngine->GetTargetsInRadius(character->GetTeam(), parent->GetCoords().GetOrigin(), radius, targets,
                                            0, true, false);
            parent->Enqueue(new FixedItemTargetConfigCmd(parent->GetObjectId(), activator, targets));
        }
    }

    // Checked after sampling, so a sample due on the last active tick still goes out before
    // activator is cleared.
    if (phaseCountdown > 0)
        return;
    if (phase == PhaseActive) {
        phase = PhaseDormant;
        phaseCountdown = dormantTime;
        activator = 0;
        QueueStateChange(FixedItemState_ActiveToDormant, 0);
    } else if (phase == PhaseDormant && !oneTimeUse) {
        phase = PhaseReady;
        QueueStateChange(FixedItemState_DormantToIdle, 0);
    }
}

} // namespace GAME
