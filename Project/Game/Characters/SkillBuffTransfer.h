#pragma once

#include <cstdint>
#include <string>

namespace GAME {

// A buff given to a character: the buff skill's record at a level, up to two
// modifier records with their levels, how long it lasts and who cast it.
struct SkillBuffTransfer
{
    std::string skillName;
    unsigned level = 0;
    std::string modifierName1;
    unsigned modifierLevel1 = 0;
    std::string modifierName2;
    unsigned modifierLevel2 = 0;
    int32_t timeToLive = 0;
    uint32_t casterId = 0;

    bool operator==(const SkillBuffTransfer&) const = default;
    // The level with both modifier levels: the buff's strength.
    unsigned GetTotalLevel() const { return level + modifierLevel1 + modifierLevel2; }
};

} // namespace GAME
