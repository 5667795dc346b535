/*
 * Turns quest orders that arrive before the state machine runs into records at the back of the
 * controller's queue, which keeps them in the order they came. Each handler lets Held stamp the
 * kind and the interruption flag, then fills in the fields its order uses; the rest keep the
 * struct's defaults.
 */
#include "Game/Control/ControllerAIStatePreStart.h"

namespace GAME {

ControllerAI::PreloadQuestAction ControllerAIStatePreStart::Held(int kind) const
{
    ControllerAI::PreloadQuestAction action;
    action.kind = kind;
    // The controller keeps a single flag that the next order overwrites, so the value must be
    // copied while this order is being handled.
    action.allowInterruptions = GetController()->GetAllowQuestInterruptions();
    return action;
}

void ControllerAIStatePreStart::QuestCommandMove(const std::string& tag, uint32_t targetId, const WorldVec3& point)
{
    ControllerAI::PreloadQuestAction action = Held(ControllerAI::PreloadQuestAction::Move);
    action.tag = tag;
    action.targetId = targetId;
    action.point = point;
    GetController()->AddPreloadQuestAction(action);
}

void ControllerAIStatePreStart::QuestCommandWalk(uint32_t targetId, const WorldVec3& point)
{
    ControllerAI::PreloadQuestAction action = Held(ControllerAI::PreloadQuestAction::Walk);
    action.targetId = targetId;
    action.point = point;
    GetController()->AddPreloadQuestAction(action);
}

void ControllerAIStatePreStart::QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type,
                                                          bool looping)
{
    ControllerAI::PreloadQuestAction action = Held(ControllerAI::PreloadQuestAction::PlayAnimation);
    action.tag = tag;
    action.animationType = type;
    action.looping = looping;
    GetController()->AddPreloadQuestAction(action);
}

void ControllerAIStatePreStart::QuestCommandUseSkill(uint32_t skillId, uint32_t targetId, uint32_t locationId)
{
    // Target and location are kept as plain ids and nothing is looked up here, so the objects need
    // not exist yet.
    ControllerAI::PreloadQuestAction action = Held(ControllerAI::PreloadQuestAction::UseSkill);
    action.skillId = skillId;
    action.targetId = targetId;
    action.locationId = locationId;
    GetController()->AddPreloadQuestAction(action);
}

void ControllerAIStatePreStart::QuestCommandOrient(uint32_t targetId, const WorldVec3& point)
{
    ControllerAI::PreloadQuestAction action = Held(ControllerAI::PreloadQuestAction::Orient);
    action.targetId = targetId;
    action.point = point;
    GetController()->AddPreloadQuestAction(action);
}

} // namespace GAME
