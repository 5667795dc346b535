/*
 * Feeds the skill a fixed state through ReceiveStateUpdate and accepts each start, storing only
 * its target id and point for the test to read.
 */
#include "Support/Game/ScriptedPlayerSkill.h"

#include "Game/Skills/SkillState.h"

namespace GAME {

GAME_REGISTER_CLASS(ScriptedPlayerSkill, SkillActivated)

void ScriptedPlayerSkill::Enable()
{
    ReceiveStateUpdate(SkillState(1, true), true);
}

bool ScriptedPlayerSkill::StartAction(Character&, uint32_t targetId, const WorldVec3& targetPosition, uint32_t,
                                      const TargetLeadingData&)
{
    starts.push_back({targetId, targetPosition});
    return true;
}

} // namespace GAME
