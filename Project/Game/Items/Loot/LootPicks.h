#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class RandomUniform;

// One weighted name of a loot list. Lists keep either each entry's own
// weight or the running sum up to it, as each kind of table stores them.
struct LootEntry
{
    uint32_t weight = 0;
    std::string record;
};

// The loot lists' two ways of choosing. Both draw exactly once.
namespace LootPicks {

// Reads the numbered pairs nameKey1/weightKey1 … up to `count`: a pair counts
// when its weight is above 0 and its name is not empty. With `cumulative`
// each entry holds the running sum; `total` becomes the sum.
void ReadList(const LoadTable& table, const char* nameKey, const char* weightKey, unsigned count, bool cumulative,
              std::vector<LootEntry>& entries, uint32_t& total);

// Over running sums: draws IGenerate(0, total - 1) and takes the first entry
// whose sum exceeds the draw; null when none does. A total of 0 draws
// IGenerate(0, 0).
const LootEntry* Strict(const std::vector<LootEntry>& cumulative, RandomUniform& random);

// Over plain weights: draws IGenerate(0, total) and takes the first entry at
// which the running sum reaches the draw; null when the entries run out first.
const LootEntry* Reaching(const std::vector<LootEntry>& weights, uint32_t total, RandomUniform& random);

} // namespace LootPicks

} // namespace GAME
