#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Support/GameRecordWriter.h"

namespace GAME {

// The affix half an item table reads from its own record: the three
// chances, the outcome weights (both, none, prefix only, suffix only, broken)
// and the three randomizer lists as (record, weight) pairs.
struct LootAffixes
{
    float prefixChance = 100.0f;
    float suffixChance = 100.0f;
    float brokenChance = 100.0f;
    int both = 0;
    int none = 0;
    int prefixOnly = 0;
    int suffixOnly = 0;
    int broken = 0;
    std::vector<std::pair<std::string, int>> prefixes;
    std::vector<std::pair<std::string, int>> suffixes;
    std::vector<std::pair<std::string, int>> brokenAffixes;
};

// Loot table records with the keys the loot classes read, written through
// the test's record writer (mounted by the next Mount). Lists are given as
// (record, weight) pairs and written as the numbered keys of each kind.
class LootRecords
{
public:
    using Fields = std::vector<GameRecordWriter::Field>;
    using Weighted = std::vector<std::pair<std::string, int>>;

    explicit LootRecords(GameRecordWriter& writer) : writer(writer) {}

    // "<nameKey>1", "<weightKey>1", ... in list order.
    static Fields Numbered(const char* nameKey, const char* weightKey, const Weighted& entries);

    using Affixes = LootAffixes;
    static Fields AffixFields(const Affixes& affixes);

    // A plain item record of that level.
    void Item(const std::string& path, int itemLevel = 0);
    // An affix record (what randomizer tables name).
    void Affix(const std::string& path);
    void FixedWeight(const std::string& path, const Weighted& items, const Affixes& affixes = {});
    void Master(const std::string& path, const Weighted& tables);
    void DynWeight(const std::string& path, const std::vector<std::string>& items, float defaultWeight,
                   const std::vector<float>& bellSlope, const std::string& minEquation,
                   const std::string& maxEquation, const std::string& targetEquation, const Affixes& affixes = {});
    // A `LootRandomizerTable`: up to 70 weighted affixes or further tables.
    void Randomizer(const std::string& path, const Weighted& names);
    // A `LootTable`: weighted items, two chances with their randomizer lists
    // and four outcome weights.
    void Table(const std::string& path, const Weighted& items, float prefixChance = 0.0f,
               const Weighted& prefixes = {}, float suffixChance = 0.0f, const Weighted& suffixes = {},
               int both = 1, int none = 0, int prefixOnly = 0, int suffixOnly = 0);
    // A gold generator: equations ("" for none), value range, split and actors.
    void GoldGenerator(const std::string& path, const std::string& equation, const std::string& equation2,
                       int valueMin, int valueMax, int splitMin, int splitMax, int splitSizeMin,
                       const std::vector<std::string>& actors);

private:
    GameRecordWriter& writer;
};

} // namespace GAME
