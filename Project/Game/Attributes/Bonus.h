#pragma once

#include <cstdint>
#include <string>

namespace GAME {

// What a kill, a quest or a gravestone hands to a character: experience and
// gold among the values the attribute rules add.
struct Bonus
{
    uint32_t sourceId = 0;
    uint32_t targetId = 0;
    uint32_t experience = 0;
    uint32_t money = 0;
    // What a character's bio takes: "bonusLifePoints", "bonusLifePercent",
    // "bonusManaPoints", "bonusManaPercent".
    float lifePoints = 0.0f;
    float lifePercent = 0.0f;
    float manaPoints = 0.0f;
    float manaPercent = 0.0f;
    int32_t skillPoints = 0;
    int32_t attributePoints = 0;
    std::string effectName;
};

} // namespace GAME
