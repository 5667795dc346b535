#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Items/Loot/LootPicks.h"
#include "Game/Rules/GameRuleTables.h"

namespace GAME {

class RandomUniform;

// The affix half of an item table, read from the same record: which of the
// outcomes (both affixes, none, prefix only, suffix only, broken) happens,
// and through which randomizer tables each affix is chosen.
class LootItemTableRandomizer
{
public:
    static constexpr unsigned TableIterations = 15;

    LootItemTableRandomizer() = default;
    virtual ~LootItemTableRandomizer() = default;

    // False when the record cannot be read (every list empty).
    virtual bool LoadFromDatabase(const std::string& record);
    // Chooses the outcome and rolls its affixes into the two names.
    virtual void GetRandomizerNames(std::string& prefix, std::string& suffix, RandomUniform& random);
    // Test mode: every chance 100, both affixes and broken 100, the rest 0.
    virtual void OverrideWeightsAndChance();
    // The broken outcome's weight goes to the no-affix outcome.
    virtual void SetNoBrokenItems();
    // Each outcome weight w becomes w + w * percent / 100 (unsigned, truncating).
    virtual void SetWeightModifiers(const RandomizerWeightModifiers& modifiers);

    struct Weights
    {
        uint32_t bothPrefixSuffix = 0;
        uint32_t noPrefixNoSuffix = 0;
        uint32_t prefixOnly = 0;
        uint32_t suffixOnly = 0;
        uint32_t brokenOnly = 0;
        bool operator==(const Weights&) const = default;
    };
    const Weights& GetWeights() const { return weights; }

private:
    // With the chance, a strict pick over the list, resolved through the
    // chosen randomizer table into `out` (empty when it is not one).
    void RollAffix(const std::vector<LootEntry>& table, float chance, std::string& out, RandomUniform& random) const;

    float prefixChance = 0.0f;
    float suffixChance = 0.0f;
    float brokenChance = 0.0f;
    Weights weights;
    std::vector<LootEntry> prefixes;
    std::vector<LootEntry> suffixes;
    std::vector<LootEntry> broken;
};

} // namespace GAME
