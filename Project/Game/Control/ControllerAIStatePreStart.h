#pragma once

#include "Game/Control/ControllerAI.h"
#include "Game/Control/ControllerAIStateT.h"

namespace GAME {

// The state of a controller whose machine has not started: quest orders are
// held in the controller's queue, with the flag it stored for each, to be
// replayed once the machine runs. Not registered, so never chosen by name.
class ControllerAIStatePreStart : public ControllerAIStateT<ControllerAI, Character>
{
public:
    explicit ControllerAIStatePreStart(ControllerAI* controller) : ControllerAIStateT(controller) {}

    void QuestCommandMove(const std::string& tag, uint32_t targetId, const WorldVec3& point) override;
    void QuestCommandWalk(uint32_t targetId, const WorldVec3& point) override;
    void QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping) override;
    void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId, uint32_t locationId) override;
    void QuestCommandOrient(uint32_t targetId, const WorldVec3& point) override;

    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}

private:
    ControllerAI::PreloadQuestAction Held(int kind) const;
};

} // namespace GAME
