/*
 * Takes a chest from closed through opening to opened: a touch starts it, and events of the open
 * animation drop the loot and end it.
 */
#include "Game/Creatures/FixedItemControllers/FixedItemContainerController.h"

#include "Engine/Core/Name.h"

namespace GAME {

void FixedItemContainerController::InitialUpdate()
{
    if (itemState == FixedItemState_Open)
        phase = PhaseOpened;
    else if (itemState == FixedItemState_Closed)
        phase = PhaseClosed;
}

void FixedItemContainerController::TouchedByActor()
{
    if (phase != PhaseClosed || parent == nullptr || parent->IsLocked())
        return;
    // Set first, so a further touch fails the phase test above.
    phase = PhaseOpening;
    QueueStateChange(FixedItemState_Open, toucher);
    RunSkill();
}

void FixedItemContainerController::AnimationCallback(int /*channel*/, const Name& event)
{
    static const Name end = Name::Create("End");
    static const Name lootGen = Name::Create("lootGen");
    // After "End" the phase is no longer opening, so a later "lootGen" drops nothing.
    if (phase != PhaseOpening)
        return;
    if (event == end)
        phase = PhaseOpened;
    else if (event == lootGen)
        LoadDropLoot();
}

} // namespace GAME
