/*
 * Turns a record's numbered name and weight pairs into a list and chooses one entry from it by a
 * single random draw. The cumulative flag given to ReadList must match the later pick: running
 * sums for Strict, plain weights for Reaching.
 */
#include "Game/Items/Loot/LootPicks.h"

#include <string>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {
namespace LootPicks {

void ReadList(const LoadTable& table, const char* nameKey, const char* weightKey, unsigned count, bool cumulative,
              std::vector<LootEntry>& entries, uint32_t& total)
{
    entries.clear();
    total = 0;
    for (unsigned n = 1; n <= count; ++n) {
        const std::string number = std::to_string(n);
        const int weight = table.GetInt(std::string(weightKey) + number, 0);
        // A gap does not end the list; later numbers still count.
        if (weight <= 0)
            continue;
        std::string record = table.GetValue(std::string(nameKey) + number, "");
        if (record.empty())
            continue;
        total += static_cast<uint32_t>(weight);
        entries.push_back({cumulative ? total : static_cast<uint32_t>(weight), std::move(record)});
    }
}

const LootEntry* Strict(const std::vector<LootEntry>& cumulative, RandomUniform& random)
{
    // Weights 2 and 3 are stored as 2 and 5: a draw of 1 takes the first entry, a draw of 2
    // already the second.
    const uint32_t total = cumulative.empty() ? 0u : cumulative.back().weight;
    const int draw = random.IGenerate(0, total == 0 ? 0 : static_cast<int>(total) - 1);
    for (const LootEntry& entry : cumulative)
        if (static_cast<int64_t>(entry.weight) > draw)
            return &entry;
    return nullptr;
}

const LootEntry* Reaching(const std::vector<LootEntry>& weights, uint32_t total, RandomUniform& random)
{
    const int draw = random.IGenerate(0, static_cast<int>(total));
    int64_t sum = 0;
    for (const LootEntry& entry : weights) {
        sum += entry.weight;
        // With weights 2 and 3, draws 0 to 2 take the first entry and 3 to 5 the second.
        if (sum >= draw)
            return &entry;
    }
    return nullptr;
}

} // namespace LootPicks
} // namespace GAME
