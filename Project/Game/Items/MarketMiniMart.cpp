/*
 * Rolls one kind of market stock from a loot table. Refresh draws how many rolls to make, LoadItem
 * turns each into names, AddIfUnique keeps or merges them in items, and UploadItems passes the
 * list to the market client and empties it. One random generator runs through all these steps, so
 * the number and order of draws are part of the result: a draw added, dropped or moved shifts what
 * is rolled after it.
 */
#include "Game/Items/MarketMiniMart.h"

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/LootBase.h"
#include "Game/Items/MarketClient.h"

namespace GAME {

namespace {

// The game's item seed bounds.
constexpr int kMarketItemSeedMin = 1;
constexpr int kMarketItemSeedMax = 0x7fff;
constexpr int kMarketLoadAttempts = 5;

unsigned MarketMiniMartCount(const LoadTable& market, const std::string& key)
{
    const int value = market.GetInt(key, 0);
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

} // namespace

unsigned MarketMiniMart::GetNumItemsMin(const LoadTable& market) const
{
    return keyStem.empty() ? 0u : MarketMiniMartCount(market, "marketNum" + keyStem + "Min");
}

unsigned MarketMiniMart::GetNumItemsMax(const LoadTable& market) const
{
    return keyStem.empty() ? 0u : MarketMiniMartCount(market, "marketNum" + keyStem + "Max");
}

std::string MarketMiniMart::GetTableName(const LoadTable& market, unsigned level) const
{
    if (keyStem.empty())
        return std::string();
    return market.GetValue("market" + keyStem + "Table" + std::to_string(level), "");
}

void MarketMiniMart::Refresh(const LoadTable& record, unsigned level, RandomUniform& random)
{
    // Drawn before the table is looked up, so a kind with no table for this level still makes this
    // draw.
    const int count = random.IGenerate(static_cast<int>(GetNumItemsMin(record)), static_cast<int>(GetNumItemsMax(record)));
    const int duplicates = GetDuplicatesAllowed(record);
    const unsigned maxDuplicates = duplicates > 0 ? static_cast<unsigned>(duplicates) : 0u;
    const std::string tableName = GetTableName(record, level);
    if (!tableName.empty()) {
        if (LootBase* table = ObjectManager::Get()->CreateObjectFromFile<LootBase>(tableName)) {
            table->SetNoBrokenItems(true);
            table->SetLevel(level, level);
            // The count is of rolls, not of distinct items: a merged copy uses one up, and so does
            // a roll that adds nothing.
            for (int i = 0; i < count; ++i)
                LoadItem(table, random, maxDuplicates);
            ObjectManager::Get()->DestroyObjectEx(table, __FILE__, __LINE__);
        }
    }
    UploadItems();
}

void MarketMiniMart::LoadItem(LootBase* table, RandomUniform& random, unsigned maxDuplicates)
{
    MarketMiniMartInfo info;
    // Shared by all attempts, and the names are not cleared between them:
    // every machine must repeat exactly these draws.
    int depth = 5;
    for (int attempt = 0; attempt < kMarketLoadAttempts; ++attempt) {
        table->GetLootName(info.item.baseName, info.item.prefixName, info.item.suffixName, random, depth);
        if (AddIfUnique(info, maxDuplicates, random))
            return;
    }
}

// True ends the attempts in LoadItem, false asks for another roll. With maxDuplicates 2, the third
// roll of the same names brings duplicates to 2, three copies in all, and a fourth is refused.
bool MarketMiniMart::AddIfUnique(MarketMiniMartInfo& info, unsigned maxDuplicates, RandomUniform& random)
{
    for (MarketMiniMartInfo& stocked : items) {
        if (stocked.item.baseName == info.item.baseName && stocked.item.prefixName == info.item.prefixName &&
            stocked.item.suffixName == info.item.suffixName) {
            if (stocked.duplicates < maxDuplicates) {
                ++stocked.duplicates;
                return true;
            }
            return false;
        }
    }
    if (info.item.baseName.empty())
        return true;
    // Only a newly stocked item draws a seed. Merged copies share the first one's seed, and
    // refused or empty rolls leave the generator untouched here.
    info.item.seed = static_cast<uint32_t>(random.IGenerate(kMarketItemSeedMin, kMarketItemSeedMax));
    info.duplicates = 0;
    items.push_back(info);
    return true;
}

// Copies stand together at the place of the first roll: A with 2 duplicates, then B, is queued as
// A, A, A, B. The list is emptied even without a market, so the next Refresh does not merge into
// old stock.
void MarketMiniMart::UploadItems()
{
    if (market != nullptr)
        for (const MarketMiniMartInfo& info : items)
            for (uint32_t copy = 0; copy <= info.duplicates; ++copy)
                market->QueueStockItem(info.item);
    items.clear();
}

int MarketMisc_Scroll::GetDuplicatesAllowed(const LoadTable& record) const
{
    return record.GetInt("marketNumScrollDuplicates", 0);
}

void MarketMisc_Static::UploadItems()
{
    if (market != nullptr)
        for (const MarketMiniMartInfo& info : items)
            market->QueueStaticItem(info.item);
    items.clear();
}

} // namespace GAME
