/*
 * Loads a mastery as a passive skill and turns its tree name into the index that GetEnumeration
 * returns.
 */
#include "Game/Skills/Skill_Mastery.h"

#include <cstring>

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_Mastery, Skill_Passive)

void Skill_Mastery::Load(const LoadTable& table)
{
    Skill_Passive::Load(table);
    static const char* const kNames[] = {"MasterySpirit",  "MasteryNature", "MasteryStealth",
                                         "MasteryHunting", "MasteryStorm",  "MasteryEarth",
                                         "MasteryDefense", "MasteryWarfare", "MasteryDreams"};
    const char* name = table.GetValue("MasteryEnumeration", "");
    // Reset first, so that loading again with an unknown name does not keep the earlier index.
    enumeration = 0;
    // The position in kNames is the result: "MasteryStorm" gives 4, so reordering the names
    // renumbers the trees.
    for (uint32_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
        if (std::strcmp(name, kNames[i]) == 0) {
            enumeration = i;
            break;
        }
    }
}

} // namespace GAME
