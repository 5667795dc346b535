#pragma once

#include <cstddef>
#include <vector>

namespace GAME {

class CombatAttributeAccumulator;
class LoadTable;
class RandomUniform;

// What the damage, retaliation and defense families read and roll alike.

// Level n reads element n - 1, the last element serving higher levels;
// level 0 and an empty list read the value's zero.
template <class T>
T AtLevel(const std::vector<T>& list, unsigned level)
{
    if (level == 0 || list.empty())
        return T{};
    const std::size_t index = level - 1;
    return list[index < list.size() ? index : list.size() - 1];
}

// A record's float list; a list of one 0 counts as absent (empty).
void LoadAttributeList(const LoadTable& table, const char* key, std::vector<float>& out);

// Jitter moves a value by whole units: at most the step (truncated, at least
// 1) either way, drawn from the generator; a result of magnitude below 1
// keeps the value. A value of 0 draws nothing.
float JitterByStep(float value, float step, RandomUniform& random);
// The jitter percent in force: clamped to 50, 0 without a generator.
float JitterPercentInForce(float percent, const RandomUniform* random);

// The chance roll of an attribute: false when it fails; otherwise the
// multiplier the chance leaves. A forced roll (a group that already won)
// draws nothing.
bool RollAttributeChance(CombatAttributeAccumulator& accumulator, float chance, bool force, float& multiplier);

// Loads one attribute from an item's record with its jitter, then one from
// each affix given, jittered by that affix's own "lootRandomizerJitter".
// load(record, jitter) creates, loads and jitters one attribute.
template <class Load>
void LoadWithAffixes(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix, float jitterPercent,
                     Load load);

float AffixJitterPercent(const LoadTable& affix);

template <class Load>
void LoadWithAffixes(const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix, float jitterPercent,
                     Load load)
{
    load(table, jitterPercent);
    if (prefix != nullptr)
        load(*prefix, AffixJitterPercent(*prefix));
    if (suffix != nullptr)
        load(*suffix, AffixJitterPercent(*suffix));
}

} // namespace GAME
