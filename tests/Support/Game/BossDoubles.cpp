/*
 * Registers three creature and skill doubles under their record class names and supplies the
 * skill's recording start.
 */
#include "Support/Game/BossDoubles.h"

namespace GAME {

GAME_REGISTER_CLASS(SickleMonster, Monster)

std::string SickleMonster::RecordClass()
{
    return "SickleMonster";
}

} // namespace GAME

namespace GAME {

GAME_REGISTER_CLASS(StartNotingSkill, SkillActivated)

std::string StartNotingSkill::RecordClass()
{
    return "StartNotingSkill";
}

bool StartNotingSkill::StartAction(Character& /*character*/, uint32_t targetId, const WorldVec3& /*targetPosition*/,
                                   uint32_t /*seed*/, const TargetLeadingData& /*leading*/)
{
    // Repeated targets are kept, so the list shows both the number and the order of starts.
    // Returning true reports success without running the base class's start.
    starts.push_back(targetId);
    return true;
}

} // namespace GAME

namespace GAME {

GAME_REGISTER_CLASS(CommandLogRirodaChained, RirodaChained)

std::string CommandLogRirodaChained::RecordClass()
{
    return "CommandLogRirodaChained";
}

} // namespace GAME
