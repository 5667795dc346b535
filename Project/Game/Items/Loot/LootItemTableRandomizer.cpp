/*
 * Decides which affixes an item gets and finds their names. LoadFromDatabase reads the outcome
 * weights, the chances and three weighted lists. GetRandomizerNames then draws one outcome by
 * weight, and RollAffix applies a second, separate chance to each affix of that outcome before
 * picking a table from its list. The override and modifier methods change the loaded weights in
 * place, so they belong after loading and before rolling.
 */
#include "Game/Items/Loot/LootItemTableRandomizer.h"

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Loot/LootRandomizerTable.h"

namespace GAME {

namespace {

uint32_t RandomizerOutcomeWeight(const LoadTable& table, const char* key)
{
    return static_cast<uint32_t>(table.GetInt(key, 0));
}

// The product is divided before it is added, dropping the fraction: weight 50 with 25 percent
// gives 50 + 1250 / 100 = 62.
uint32_t RandomizerModifiedWeight(uint32_t weight, int percent)
{
    return weight + weight * static_cast<uint32_t>(percent) / 100u;
}

} // namespace

bool LootItemTableRandomizer::LoadFromDatabase(const std::string& record)
{
    // An empty name or unreadable record returns before any member is written, so earlier values
    // stay.
    const LoadTable* table = record.empty() ? nullptr : ObjectManager::Get()->LoadTableFile(record);
    if (table == nullptr)
        return false;
    prefixChance = table->GetFloat("prefixRandomizerChance", 0.0f);
    suffixChance = table->GetFloat("suffixRandomizerChance", 0.0f);
    brokenChance = table->GetFloat("brokenRandomizerChance", 0.0f);
    weights.bothPrefixSuffix = RandomizerOutcomeWeight(*table, "bothPrefixSuffix");
    weights.noPrefixNoSuffix = RandomizerOutcomeWeight(*table, "noPrefixNoSuffix");
    weights.prefixOnly = RandomizerOutcomeWeight(*table, "prefixOnly");
    weights.suffixOnly = RandomizerOutcomeWeight(*table, "suffixOnly");
    weights.brokenOnly = RandomizerOutcomeWeight(*table, "brokenOnly");
    uint32_t total = 0;
    LootPicks::ReadList(*table, "prefixRandomizerName", "prefixRandomizerWeight", TableIterations, true, prefixes,
                        total);
    LootPicks::ReadList(*table, "suffixRandomizerName", "suffixRandomizerWeight", TableIterations, true, suffixes,
                        total);
    LootPicks::ReadList(*table, "brokenRandomizerName", "brokenRandomizerWeight", TableIterations, true, broken, total);
    return true;
}

void LootItemTableRandomizer::GetRandomizerNames(std::string& prefix, std::string& suffix, RandomUniform& random)
{
    // Running sums turn the weights into thresholds. With both 10, prefix 20, suffix 30 and broken
    // 5 they are 10, 30, 60 and 65, so a draw of 45 means suffix only. A draw above the last
    // threshold is the no-affix outcome and leaves both names as passed in.
    const uint32_t both = weights.bothPrefixSuffix;
    const uint32_t withPrefix = both + weights.prefixOnly;
    const uint32_t withSuffix = withPrefix + weights.suffixOnly;
    const uint32_t withBroken = withSuffix + weights.brokenOnly;
    const int outcome = random.IGenerate(0, static_cast<int>(withBroken + weights.noPrefixNoSuffix));
    const int64_t drawn = outcome;
    if (drawn <= both) {
        RollAffix(prefixes, prefixChance, prefix, random);
        RollAffix(suffixes, suffixChance, suffix, random);
    } else if (drawn <= withPrefix) {
        RollAffix(prefixes, prefixChance, prefix, random);
    } else if (drawn <= withSuffix) {
        RollAffix(suffixes, suffixChance, suffix, random);
    } else if (drawn <= withBroken) {
        // A broken affix is returned through the prefix name; the suffix is not touched.
        RollAffix(broken, brokenChance, prefix, random);
    }
}

void LootItemTableRandomizer::RollAffix(const std::vector<LootEntry>& table, float chance, std::string& out,
                                        RandomUniform& random) const
{
    // A failed chance or an empty list leaves the name unchanged, while a chosen record that does
    // not load clears it. An empty list also uses up no random number.
    if (table.empty() || random.FGenerate(0.0f, 100.0f) > chance)
        return;
    const LootEntry* chosen = LootPicks::Strict(table, random);
    if (chosen == nullptr)
        return;
    LootRandomizerTable randomizer;
    if (randomizer.ManualLoad(chosen->record))
        randomizer.GetRandomizerName(out, random);
    else
        out.clear();
}

void LootItemTableRandomizer::OverrideWeightsAndChance()
{
    // Only chances and weights are replaced; the lists stay as loaded, so an empty one still gives
    // no affix.
    prefixChance = suffixChance = brokenChance = 100.0f;
    weights = Weights{};
    weights.bothPrefixSuffix = 100;
    weights.brokenOnly = 100;
}

void LootItemTableRandomizer::SetNoBrokenItems()
{
    // Moving the weight instead of dropping it keeps the sum, and with it the odds of the other
    // outcomes.
    weights.noPrefixNoSuffix += weights.brokenOnly;
    weights.brokenOnly = 0;
}

// Works on the current weights, so repeated calls compound. After SetNoBrokenItems, the moved
// broken weight is scaled by the no-affix percentage.
void LootItemTableRandomizer::SetWeightModifiers(const RandomizerWeightModifiers& modifiers)
{
    weights.noPrefixNoSuffix = RandomizerModifiedWeight(weights.noPrefixNoSuffix, modifiers.noPrefixNoSuffix);
    weights.bothPrefixSuffix = RandomizerModifiedWeight(weights.bothPrefixSuffix, modifiers.bothPrefixSuffix);
    weights.prefixOnly = RandomizerModifiedWeight(weights.prefixOnly, modifiers.prefixOnly);
    weights.suffixOnly = RandomizerModifiedWeight(weights.suffixOnly, modifiers.suffixOnly);
    weights.brokenOnly = RandomizerModifiedWeight(weights.brokenOnly, modifiers.brokenOnly);
}

} // namespace GAME
