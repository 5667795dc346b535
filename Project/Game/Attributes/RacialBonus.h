#pragma once

#include <string>
#include <vector>

#include "Game/Rules/GameText.h"

namespace GAME {

class LoadTable;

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
// from an item's or skill's record: one value per level, level 1 first.
class RacialBonus
{
public:
    RacialBonus() = default;
    virtual ~RacialBonus() = default;

    virtual void LoadFromTable(const LoadTable& table);

    // A new bonus of the record's keys; null when it has none of them. The
    // caller owns it.
    static RacialBonus* CreateFromTable(const LoadTable& table);
    // The same from a record by name; null for an empty name or a record
    // that does not load.
    static RacialBonus* CreateFromRecord(const std::string& recordName);

    bool IsEmpty() const;
    // 0 at level 0 or without values; a level past the end takes the last.
    float GetPercentDamage(unsigned level) const;
    float GetAbsoluteDamage(unsigned level) const;
    float GetPercentDefense(unsigned level) const;
    float GetAbsoluteDefense(unsigned level) const;

    // Adds the level's values when a race of the other side is one of the
    // bonus's (any case, either separator).
    void AddDamage(const std::vector<std::string>& targetRaces, RacialBonus_Damage& out, unsigned level) const;
    void AddDefense(const std::vector<std::string>& attackerRaces, RacialBonus_Defense& out, unsigned level) const;

    // One line per race for each value that is not 0 at the level.
    void GetUIDisplayText(unsigned level, GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    // The same for the values that change from level to nextLevel, showing
    // the next level's.
    void GetUIDisplayNextText(unsigned level, unsigned nextLevel, GameTextClass textClass,
                              std::vector<GameTextLine>& lines) const;

    const std::vector<std::string>& GetRaces() const { return races; }

private:
    void AppendLines(const char* tag, float value, GameTextClass textClass, std::vector<GameTextLine>& lines) const;

    std::vector<std::string> races;
    std::vector<float> percentDamage;
    std::vector<float> absoluteDamage;
    std::vector<float> percentDefense;
    std::vector<float> absoluteDefense;
};

} // namespace GAME
