/*
 * Loads the base monster, then turns two skill names from the record into ids; a missing or empty
 * name gives 0.
 */
#include "Game/Control/Bosses/Hades.h"

#include <string>

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(Hades, Monster)

void Hades::Load(const LoadTable& table)
{
    Monster::Load(table);
    const auto skill = [&](const char* key) -> uint32_t {
        const std::string name = table.GetValue(key, "");
        return name.empty() ? 0 : GetSkillManager().FindSkillId(name);
    };
    rageBuffSkill1 = skill("rageBuffSkill1");
    rageBuffSkill2 = skill("rageBuffSkill2");
}

} // namespace GAME
