/*
 * Turns short C++ arguments into loot records for the test's record writer. Numbered spreads a
 * weighted list over numbered keys, AffixFields adds the chances, outcome weights and affix lists,
 * and the methods for the kinds put these behind a "Class" field and record the result. No state
 * is kept between calls, and unlike ItemRecords nothing here drops a path that was already
 * written.
 */
#include "Support/Game/LootRecords.h"

namespace GAME {

// The list {("a", 3), ("b", 1)} with lootName and lootWeight becomes lootName1 "a", lootWeight1 3,
// lootName2 "b", lootWeight2 1. Numbers start at 1 and have no gaps. An empty list gives no fields
// at all, and a weight of 0 is still written, so it keeps its number.
LootRecords::Fields LootRecords::Numbered(const char* nameKey, const char* weightKey, const Weighted& entries)
{
    Fields fields;
    for (size_t n = 0; n < entries.size(); ++n) {
        const std::string number = std::to_string(n + 1);
        fields.push_back({nameKey + number, entries[n].first});
        fields.push_back({weightKey + number, static_cast<int32_t>(entries[n].second)});
    }
    return fields;
}

LootRecords::Fields LootRecords::AffixFields(const Affixes& affixes)
{
    // The chances and outcome weights are written even when they are 0, while an empty affix list
    // leaves no key behind. Chances are reals and weights are integers. Two members are easily
    // mixed up: `broken` is the weight of the outcome, `brokenAffixes` the list to choose from.
    Fields fields = {{"prefixRandomizerChance", affixes.prefixChance},
                     {"suffixRandomizerChance", affixes.suffixChance},
                     {"brokenRandomizerChance", affixes.brokenChance},
                     {"bothPrefixSuffix", static_cast<int32_t>(affixes.both)},
                     {"noPrefixNoSuffix", static_cast<int32_t>(affixes.none)},
                     {"prefixOnly", static_cast<int32_t>(affixes.prefixOnly)},
                     {"suffixOnly", static_cast<int32_t>(affixes.suffixOnly)},
                     {"brokenOnly", static_cast<int32_t>(affixes.broken)}};
    // The three lists are numbered apart, each from 1, so they may differ in length. The braces
    // hold copies that live until the loop ends, so the references into them stay valid.
    for (const auto& list : {Numbered("prefixRandomizerName", "prefixRandomizerWeight", affixes.prefixes),
                             Numbered("suffixRandomizerName", "suffixRandomizerWeight", affixes.suffixes),
                             Numbered("brokenRandomizerName", "brokenRandomizerWeight", affixes.brokenAffixes)})
        fields.insert(fields.end(), list.begin(), list.end());
    return fields;
}

void LootRecords::Item(const std::string& path, int itemLevel)
{
    writer.Record(path, {Text("Class", "Item"), {"itemLevel", static_cast<int32_t>(itemLevel)}});
}

void LootRecords::Affix(const std::string& path)
{
    writer.Record(path, {Text("Class", "LootRandomizer")});
}

void LootRecords::FixedWeight(const std::string& path, const Weighted& items, const Affixes& affixes)
{
    // Items and affixes share one flat record. Their keys can't clash, since the item keys begin
    // with "loot" and the affix keys don't.
    Fields fields = {Text("Class", "LootItemTable_FixedWeight")};
    for (const auto& list : {Numbered("lootName", "lootWeight", items), AffixFields(affixes)})
        fields.insert(fields.end(), list.begin(), list.end());
    writer.Record(path, fields);
}

void LootRecords::Master(const std::string& path, const Weighted& tables)
{
    Fields fields = {Text("Class", "LootMasterTable")};
    // Uses the same key names as the items of FixedWeight; only the class tells the reader that
    // the names are those of tables.
    const Fields list = Numbered("lootName", "lootWeight", tables);
    fields.insert(fields.end(), list.begin(), list.end());
    writer.Record(path, fields);
}

void LootRecords::DynWeight(const std::string& path, const std::vector<std::string>& items, float defaultWeight,
                            const std::vector<float>& bellSlope, const std::string& minEquation,
                            const std::string& maxEquation, const std::string& targetEquation,
                            const Affixes& affixes)
{
    // The items go into one array key without weights of their own, unlike the numbered pairs of
    // the other tables; one default weight stands for the whole list. The three equations are
    // written as given, without a check of their text.
    Fields fields = {Text("Class", "LootItemTable_DynWeight"),
                     {"itemNames", items},
                     {"defaultWeight", defaultWeight},
                     {"bellSlope", bellSlope},
                     {"minItemLevelEquation", minEquation},
                     {"maxItemLevelEquation", maxEquation},
                     {"targetLevelEquation", targetEquation}};
    const Fields list = AffixFields(affixes);
    fields.insert(fields.end(), list.begin(), list.end());
    writer.Record(path, fields);
}

void LootRecords::Randomizer(const std::string& path, const Weighted& names)
{
    Fields fields = {Text("Class", "LootRandomizerTable")};
    // The numbered keys here begin with "randomizer", not with "loot" as in the item tables, so
    // the two kinds of list are not interchangeable.
    const Fields list = Numbered("randomizerName", "randomizerWeight", names);
    fields.insert(fields.end(), list.begin(), list.end());
    writer.Record(path, fields);
}

void LootRecords::Table(const std::string& path, const Weighted& items, float prefixChance, const Weighted& prefixes,
                        float suffixChance, const Weighted& suffixes, int both, int none, int prefixOnly,
                        int suffixOnly)
{
    // Built by hand and not with AffixFields, because this kind has no broken affixes: the record
    // gets none of the broken keys, not even with a value of 0. A new outcome weight for both
    // kinds has to be added in both places.
    Fields fields = {Text("Class", "LootTable"),
                     {"prefixRandomizerChance", prefixChance},
                     {"suffixRandomizerChance", suffixChance},
                     {"bothPrefixSuffix", static_cast<int32_t>(both)},
                     {"noPrefixNoSuffix", static_cast<int32_t>(none)},
                     {"prefixOnly", static_cast<int32_t>(prefixOnly)},
                     {"suffixOnly", static_cast<int32_t>(suffixOnly)}};
    for (const auto& list : {Numbered("lootName", "lootWeight", items),
                             Numbered("prefixRandomizerName", "prefixRandomizerWeight", prefixes),
                             Numbered("suffixRandomizerName", "suffixRandomizerWeight", suffixes)})
        fields.insert(fields.end(), list.begin(), list.end());
    writer.Record(path, fields);
}

void LootRecords::GoldGenerator(const std::string& path, const std::string& equation, const std::string& equation2,
                                int valueMin, int valueMax, int splitMin, int splitMax, int splitSizeMin,
                                const std::vector<std::string>& actors)
{
    // Minimum and maximum are written as given, with no check that they are in order. The actors
    // form one array, and an empty list still writes the key.
    writer.Record(path, {Text("Class", "GoldGenerator"),
                         {"goldAmountEquation", equation},
                         {"goldAmountEquation2", equation2},
                         {"goldValueMin", static_cast<int32_t>(valueMin)},
                         {"goldValueMax", static_cast<int32_t>(valueMax)},
                         {"goldSplitMin", static_cast<int32_t>(splitMin)},
                         {"goldSplitMax", static_cast<int32_t>(splitMax)},
                         {"goldSplitSizeMin", static_cast<int32_t>(splitSizeMin)},
                         {"goldActors", actors}});
}

} // namespace GAME
