/*
 * Adds one tuning value, the appear distance, and one state, the ambush, to the ordinary monster
 * controller.
 */
#include "Game/Control/Special/ControllerMonsterHidden.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Control/Special/ControllerMonsterStateHidden.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerMonsterHidden, ControllerMonster)

ControllerMonsterHidden::~ControllerMonsterHidden() = default;

void ControllerMonsterHidden::Load(const LoadTable& table)
{
    ControllerMonster::Load(table);
    appearDistance = table.GetFloat("appearDistance", 5.0f);
}

void ControllerMonsterHidden::RegisterStates()
{
    ControllerMonster::RegisterStates();
    // Comes after the base call because the later entry under a name is the one meant to stay.
    AddState("Startup", new ControllerMonsterStateHidden(this));
}

} // namespace GAME
