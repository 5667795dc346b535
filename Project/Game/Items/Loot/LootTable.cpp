/*
 * Rolls an item, a prefix and a suffix from one record of plain weights. ManualLoad fills the
 * lists; GetLootName then picks the item, rolls each affix by its own chance, and only afterwards
 * draws an outcome that may take one or both away again. An affix pick may name a randomizer
 * table, which is followed until a name is no such table or the limit is reached.
 */
#include "Game/Items/Loot/LootTable.h"

#include <cstring>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Loot/LootRandomizerTable.h"

namespace GAME {

GAME_REGISTER_CLASS(LootTable, Object)

bool LootTable::ManualLoad(const std::string& record)
{
    const LoadTable* table = record.empty() ? nullptr : ObjectManager::Get()->LoadTableFile(record);
    if (table == nullptr || std::strcmp(table->GetValue("Class", ""), "LootTable") != 0)
        return false;
    LootPicks::ReadList(*table, "lootName", "lootWeight", TableIterations, false, items, itemTotal);
    prefixChance = table->GetFloat("prefixRandomizerChance", 0.0f);
    LootPicks::ReadList(*table, "prefixRandomizerName", "prefixRandomizerWeight", TableIterations, false, prefixes,
                        prefixTotal);
    suffixChance = table->GetFloat("suffixRandomizerChance", 0.0f);
    LootPicks::ReadList(*table, "suffixRandomizerName", "suffixRandomizerWeight", TableIterations, false, suffixes,
                        suffixTotal);
    bothPrefixSuffix = table->GetInt("bothPrefixSuffix", 0);
    noPrefixNoSuffix = table->GetInt("noPrefixNoSuffix", 0);
    prefixOnly = table->GetInt("prefixOnly", 0);
    suffixOnly = table->GetInt("suffixOnly", 0);
    return true;
}

void LootTable::GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random)
{
    const LootEntry* chosen = LootPicks::Reaching(items, itemTotal, random);
    if (chosen == nullptr)
        return;
    item = chosen->record;
    GetRandomizerName(prefixes, prefixChance, prefixTotal, prefix, random);
    GetRandomizerName(suffixes, suffixChance, suffixTotal, suffix, random);
    const int64_t both = bothPrefixSuffix;
    const int64_t withPrefix = both + prefixOnly;
    const int64_t withSuffix = withPrefix + suffixOnly;
    // With weights of 10 for both, 20 for prefix only, 30 for suffix only and 40 for neither, a
    // draw of 0 to 10 keeps both, 11 to 30 drops the suffix, 31 to 60 drops the prefix and 61 to
    // 100 drops both. With all four at 0 the draw is 0 and both stay.
    const int outcome = random.IGenerate(0, bothPrefixSuffix + noPrefixNoSuffix + prefixOnly + suffixOnly);
    if (outcome <= both)
        return;
    if (outcome <= withPrefix) {
        suffix.clear();
    } else if (outcome <= withSuffix) {
        prefix.clear();
    } else {
        prefix.clear();
        suffix.clear();
    }
}

void LootTable::GetRandomizerName(const std::vector<LootEntry>& entries, float chance, uint32_t total,
                                  std::string& out, RandomUniform& random)
{
    // Written as a negated "less than" so that a chance that is not a number fails as well.
    if (!(random.FGenerate(0.0f, 100.0f) < chance))
        return;
    const LootEntry* chosen = LootPicks::Reaching(entries, total, random);
    if (chosen == nullptr)
        return;
    out = chosen->record;
    // Six randomizer tables at most; what the sixth chooses is kept, even
    // when it names another table.
    for (int depth = kMaxRandomizerDepth; depth >= 0; --depth) {
        LootRandomizerTable table;
        // An ordinary affix record is refused here and so stays in `out` as the result.
        if (!table.ManualLoad(out))
            return;
        table.GetRandomizerName(out, random);
    }
}

} // namespace GAME
