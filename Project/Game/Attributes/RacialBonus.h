#pragma once

#include <string>
#include <vector>

namespace GAME {

// The racial bonus damage of an attack: percent and absolute points, summed
// by their user from zero.
struct RacialBonus_Damage
{
    float percent = 0.0f;
    float absolute = 0.0f;
};

// The racial bonus defense of an attack: the percent reduces every damage
// packet, the absolute points absorb damage as a pool within the attack.
struct RacialBonus_Defense
{
    float percent = 0.0f;
    float absolute = 0.0f;
};

// Extra damage against, and resistance to, monsters of given races, read
// from an item's or skill's record. Least form: no record is read yet, so a
// bonus adds nothing to the sums.
class RacialBonus
{
public:
    RacialBonus() = default;
    virtual ~RacialBonus() = default;

    bool IsEmpty() const { return true; }
    void AddDamage(const std::vector<std::string>& /*targetRaces*/, RacialBonus_Damage& /*out*/,
                   unsigned /*level*/) const
    {
    }
    void AddDefense(const std::vector<std::string>& /*attackerRaces*/, RacialBonus_Defense& /*out*/,
                    unsigned /*level*/) const
    {
    }
};

} // namespace GAME
