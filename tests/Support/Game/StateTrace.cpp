/*
 * Completes the tracing states and the controller that creates them. Every state a controller
 * makes writes to that controller's log, so one list shows the order of calls across states.
 */
#include "Support/Game/StateTrace.h"

#include "Support/Game/RecordingControllers.h"

namespace GAME {

GAME_REGISTER_CLASS(TracedControllerAI, ControllerAI)

void StateTrace::HandleEvent(const Name& event)
{
    // The empty hook means this operation is only logged.
    Note("HandleEvent(" + EventText(event) + ")", {});
}

void StateTrace::QuestCommandMove(const std::string& tag, uint32_t targetId, const WorldVec3& point)
{
    Note("QuestCommandMove(" + tag + "," + std::to_string(targetId) + "," + PointText(point) + ")", {});
}

void StateTrace::QuestCommandWalk(uint32_t targetId, const WorldVec3& point)
{
    Note("QuestCommandWalk(" + std::to_string(targetId) + "," + PointText(point) + ")", {});
}

StateTrace* TracedControllerAI::Permanent(const std::string& name)
{
    // The state keeps a reference to log, so it must not be used after this controller is gone.
    auto* state = new StateTrace(this, name, log);
    AddState(name, state);
    return state;
}

StateTrace* TracedControllerAI::Temporary(const std::string& name)
{
    auto* state = new StateTrace(this, name, log);
    ControllerAI::AddTemporaryState(name, state);
    return state;
}

} // namespace GAME
