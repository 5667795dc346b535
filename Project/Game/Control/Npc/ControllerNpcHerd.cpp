/*
 * Gives herd animals and their herder controllers whose standing state does nothing on update,
 * while an animal's temporary "Wiggle" plays an idle and marks itself done at the "End" event.
 */
#include "Game/Control/Npc/ControllerNpcHerd.h"

#include "Engine/Core/Name.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerNpcHerdAnimal, ControllerAI)
GAME_REGISTER_CLASS(ControllerNpcHerder, ControllerAI)

void ControllerNpcHerdAnimal::RegisterStates()
{
    AddState("FollowHerd", new ControllerNpcAnimalStateFollowHerd(this));
}

void ControllerNpcHerdAnimal::RegisterTemporaryStates()
{
    AddTemporaryState("Wiggle", new ControllerNpcAnimalStateWiggle(this));
}

void ControllerNpcHerdAnimal::InitializeStates()
{
    SetState("FollowHerd", ControllerAIStateData());
}

void ControllerNpcAnimalStateWiggle::HandleEvent(const Name& event)
{
    // Built once, on the first event, and then reused for each comparison.
    static const Name end = Name::Create("End");
    if (event == end)
        SetDone(true);
}

void ControllerNpcHerder::RegisterStates()
{
    AddState("DirectHerd", new ControllerNpcStateDirectHerd(this));
}

void ControllerNpcHerder::InitializeStates()
{
    SetState("DirectHerd", ControllerAIStateData());
}

} // namespace GAME
