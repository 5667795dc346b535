/*
 * Reads a boss's roar settings from its record: a chance, which is 0 when absent, and three skill
 * names turned into ids, with 0 for a missing name.
 */
#include "Game/Control/Bosses/Cerberus.h"

#include <string>

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(Cerberus, Monster)

void Cerberus::Load(const LoadTable& table)
{
    Monster::Load(table);
    roarChance = table.GetInt("roarChance", 0);
    const auto skill = [&](const char* key) -> uint32_t {
        const std::string name = table.GetValue(key, "");
        return name.empty() ? 0 : GetSkillManager().FindSkillId(name);
    };
    roarSkill1 = skill("roarSkill1");
    roarSkill2 = skill("roarSkill2");
    roarSkill3 = skill("roarSkill3");
}

} // namespace GAME
