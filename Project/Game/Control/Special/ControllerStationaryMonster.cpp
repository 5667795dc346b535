/*
 * Builds the state set of a monster that stays in place from one table pairing each state name
 * with a maker function. RegisterStates walks the table and hands a new state object per entry to
 * the controller, while GetStateNames returns the names from the same table. Because both read one
 * source, the reported names and the registered states stay in the same order and can't drift
 * apart.
 */
#include "Game/Control/Special/ControllerStationaryMonster.h"

#include "Game/Control/Monster/ControllerMonsterStateStartup.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateConfused.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDead.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDying.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateImmobile.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateStunned.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateAttack.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestPlayAnimation.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestUseSkill.h"
#include "Game/Control/Special/ControllerStationaryMonsterStates.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerStationaryMonster, ControllerMonster)

namespace {

using StationaryStateMaker = ControllerAIState* (*)(ControllerStationaryMonster*);

// Gives every state class the same plain function signature, so differing constructors can sit in
// one table. State must be constructible from a ControllerStationaryMonster pointer and convert to
// ControllerAIState.
template <typename State>
ControllerAIState* MakeStationaryMonsterState(ControllerStationaryMonster* controller)
{
    return new State(controller);
}

struct StationaryStateEntry
{
    const char* name;
    StationaryStateMaker make;
};

// In registration order; each name gets an instance of its own.
const StationaryStateEntry kStationaryMonsterStates[] = {
        {"Startup", MakeStationaryMonsterState<ControllerMonsterStateStartup>},
        {"Idle", MakeStationaryMonsterState<ControllerStationaryMonsterStateIdle>},
        {"Pursue", MakeStationaryMonsterState<ControllerStationaryMonsterStatePursue>},
        {"Attack", MakeStationaryMonsterState<ControllerMonsterStateAttack>},
        {"Flee", MakeStationaryMonsterState<ControllerStationaryMonsterStateGoIdle>},
        {"Return", MakeStationaryMonsterState<ControllerStationaryMonsterStateGoIdle>},
        {"Dying", MakeStationaryMonsterState<ControllerMonsterStateDying>},
        {"Dead", MakeStationaryMonsterState<ControllerMonsterStateDead>},
        {"Stunned", MakeStationaryMonsterState<ControllerMonsterStateStunned>},
        {"FollowLeader", MakeStationaryMonsterState<ControllerStationaryMonsterStateGoIdle>},
        {"DefendLeader", MakeStationaryMonsterState<ControllerStationaryMonsterStateGoIdle>},
        {"Move", MakeStationaryMonsterState<ControllerStationaryMonsterStateGoIdle>},
        {"Paralyze", MakeStationaryMonsterState<ControllerStationaryMonsterStateParalyze>},
        {"Confused", MakeStationaryMonsterState<ControllerMonsterStateConfused>},
        {"Immobile", MakeStationaryMonsterState<ControllerMonsterStateImmobile>},
        {"QuestPlayAnimation", MakeStationaryMonsterState<ControllerMonsterStateQuestPlayAnimation>},
        {"QuestUseSkill", MakeStationaryMonsterState<ControllerMonsterStateQuestUseSkill>},
};

} // namespace

ControllerStationaryMonster::~ControllerStationaryMonster() = default;

const std::vector<std::string>& ControllerStationaryMonster::GetStateNames()
{
    // The list is filled on the first call and then lives until the program ends, so callers may
    // keep the returned reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const StationaryStateEntry& entry : kStationaryMonsterStates)
            list.emplace_back(entry.name);
        return list;
    }();
    return names;
}

void ControllerStationaryMonster::RegisterStates()
{
    // The base RegisterStates is not called here, unlike in controllers that extend the common
    // set. A state this monster should have therefore needs its own table entry, including the
    // common ones such as "Dead" and "Stunned".
    for (const StationaryStateEntry& entry : kStationaryMonsterStates)
        AddState(entry.name, entry.make(this));
}

} // namespace GAME
