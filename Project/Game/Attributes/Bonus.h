#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class LoadTable;

// A one-time gift of life, mana, gold, points and experience: read from
// records (shrines, one-shot pickups), carried by skills, kills, potions and
// bonus packets.
struct Bonus
{
    Bonus() = default;
    Bonus(const Bonus&) = default;
    // Every field, the effect name included.
    Bonus& operator=(const Bonus&) = default;

    // "bonusLifePoints" … "bonusEffectName"; recipient and source are not read.
    void LoadFromTable(const LoadTable& table);
    // What the bonus is worth now, to order potions by: the percentages are
    // taken of the potentials as they stand (not divided by 100).
    float GetTotalValue(float potentialLife, float potentialMana) const;

    // Set by the code that hands the bonus to a player.
    uint32_t recipient = 0;
    float lifePoints = 0.0f;
    float lifePercent = 0.0f;
    float manaPoints = 0.0f;
    float manaPercent = 0.0f;
    int32_t goldPoints = 0;
    int32_t skillPoints = 0;
    int32_t attributePoints = 0;
    int32_t experiencePoints = 0;
    // A particle effect played on the receiver.
    std::string effectName;
    // The creature or object whose death or use gave the bonus; 0 for none.
    uint32_t source = 0;
};

} // namespace GAME
