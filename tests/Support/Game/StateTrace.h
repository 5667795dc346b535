#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Game/Control/ControllerAI.h"
#include "Game/Control/ControllerAIStateT.h"

namespace GAME {

// A state that writes what happens to it, as "Name.OnBegin", "Name.OnEnd",
// "Name.OnUpdate(16)", "Name.Attacked(7)" ..., into one log shared by the
// states of a test. A hook runs after the line of its operation is written,
// so a state can call back into its controller from there.
class StateTrace : public ControllerAIStateT<ControllerAI, Character>
{
public:
    StateTrace(ControllerAI* controller, std::string name, std::vector<std::string>& log)
        : ControllerAIStateT(controller), name(std::move(name)), log(log)
    {
    }

    void OnBegin() override { Note("OnBegin", onBegin); }
    void OnEnd() override { Note("OnEnd", onEnd); }
    void OnUpdate(int ms) override { Note("OnUpdate(" + std::to_string(ms) + ")", onUpdate); }
    void Attacked(uint32_t attackerId) override { Note("Attacked(" + std::to_string(attackerId) + ")", {}); }
    void HandleEvent(const Name& event) override;
    void QuestCommandMove(const std::string& tag, uint32_t targetId, const WorldVec3& point) override;
    void QuestCommandWalk(uint32_t targetId, const WorldVec3& point) override;

    // The machine operations states use, open to the test's hooks.
    using ControllerAIStateT::AddTemporaryState;
    using ControllerAIStateT::ClearTemporaryStates;
    using ControllerAIStateT::GetCharacter;
    using ControllerAIStateT::SetState;

    std::function<void()> onBegin, onEnd, onUpdate;

private:
    void Note(const std::string& what, const std::function<void()>& hook)
    {
        log.push_back(name + "." + what);
        if (hook)
            hook();
    }

    std::string name;
    std::vector<std::string>& log;
};

// A state machine whose states the test registers: permanent ones with
// Permanent, temporary ones with Temporary, before or after its first frame.
class TracedControllerAI : public ControllerAI
{
    GAME_DECLARE_CLASS(TracedControllerAI)

public:
    StateTrace* Permanent(const std::string& name);
    StateTrace* Temporary(const std::string& name);

    std::vector<std::string> log;
};

} // namespace GAME
