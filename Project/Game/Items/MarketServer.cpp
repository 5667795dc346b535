/*
 * Decides when a market restocks and which buyer gets a stock item. Load reads the timing and
 * level rules, Update counts down and picks a level, and Refresh picks a new seed and announces
 * both. The stock itself is not held here, only a status per index in statuses, which grows on
 * demand; an index past its end counts as available. Purchases and sales back must quote the
 * current level and seed, so those made against an earlier stock change nothing.
 */
#include "Game/Items/MarketServer.h"

#include <cmath>
#include <cstring>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/MarketMerchantHooks.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// The record, or the depot's empty table when there is none.
const LoadTable& MarketServerRecord(const std::string& path)
{
    const LoadTable* loaded = ObjectManager::Get()->LoadTableFile(path);
    return loaded != nullptr ? *loaded : ObjectManager::Get()->GetLoadTable(path);
}

} // namespace

MarketServer::MarketServer(MarketServerServices& services, uint32_t marketId)
    : services(services), marketId(marketId)
{
}

MarketServer::~MarketServer() = default;

bool MarketServer::Load()
{
    // The market id is also the merchant's object id. If no such object exists or it does not
    // implement the hooks, nothing is loaded and the result is false.
    const auto* merchant = dynamic_cast<const MarketMerchantHooks*>(ObjectManager::Get()->GetObject(marketId));
    if (merchant == nullptr)
        return false;
    LoadRecord(merchant->GetMarketName());
    return true;
}

void MarketServer::LoadRecord(const std::string& recordName)
{
    marketName = recordName;
    const LoadTable& record = MarketServerRecord(recordName);
    // The record gives minutes: 1.5 becomes 90000 milliseconds.
    refreshMinMs = static_cast<int>(record.GetFloat("marketRefreshTimeMin", 0.0f) * 60000.0f);
    refreshMaxMs = static_cast<int>(record.GetFloat("marketRefreshTimeMax", 0.0f) * 60000.0f);
    record.GetArrayInt("marketPlayerLevel", levelThresholds);
    // Dropped first, so loading a record without a formula does not keep the one from an earlier
    // record.
    levelEquation.reset();
    const std::string equationFile = record.GetValue("marketPlayerLevelEquationFile", "");
    if (!equationFile.empty()) {
        const std::string text = MarketServerRecord(equationFile).GetValue("playerLevelEquation", "");
        if (!text.empty()) {
            auto equation = std::make_unique<DesignerEquation_Algebra>();
            // A formula that does not parse is dropped: the market then
            // follows the highest player level.
            if (equation->ParseEquation(text.c_str(), this))
                levelEquation = std::move(equation);
        }
    }
    // Must follow the reading of the refresh range, which the draw uses.
    DrawTimeLeft();
}

void MarketServer::DrawTimeLeft()
{
    timeLeft = gGameEngine != nullptr ? gGameEngine->GetRandomGen().IGenerate(refreshMinMs, refreshMaxMs) : refreshMinMs;
}

// Names match exactly, case included. For null or an unknown name the result is false and value is
// left as it was.
bool MarketServer::GetDesignerVariable(const char* name, float& value)
{
    if (name == nullptr)
        return false;
    const std::pair<const char*, unsigned> variables[] = {{"averagePlayerLevel", playerInfo.averagePlayerLevel},
                                                          {"minPlayerLevel", playerInfo.minPlayerLevel},
                                                          {"maxPlayerLevel", playerInfo.maxPlayerLevel},
                                                          {"numberOfPlayers", playerInfo.numberOfPlayers},
                                                          {"gameDifficulty", playerInfo.difficulty}};
    for (const auto& [variable, number] : variables)
        if (std::strcmp(name, variable) == 0) {
            value = static_cast<float>(number);
            return true;
        }
    return false;
}

// playerInfo is filled before the formula runs, because GetDesignerVariable answers from it. The
// formula's result is cut to a whole number, 7.9 to 7, and anything not above 0 gives 0.
unsigned MarketServer::ComputePlayerLevel()
{
    playerInfo = PlayerInfo();
    if (gGameEngine != nullptr)
        gGameEngine->GetPlayerInfo(playerInfo);
    if (levelEquation != nullptr) {
        const float value = (*levelEquation)();
        return value > 0.0f ? static_cast<unsigned>(value) : 0u;
    }
    return playerInfo.maxPlayerLevel;
}

// Counts the thresholds below the player level, starting from 1. With 5, 10, 15, level 10 passes
// only the 5 and gives 2, while level 11 gives 3. The loop stops at the first threshold not
// passed, so the list has to be in ascending order.
unsigned MarketServer::ComputeMarketLevel(unsigned playerLevel) const
{
    unsigned result = 1;
    for (int threshold : levelThresholds) {
        // Compared in 64 bits with sign, so a negative threshold is not turned into a huge
        // unsigned number.
        if (!(threshold < static_cast<int64_t>(playerLevel)))
            break;
        ++result;
    }
    return result;
}

bool MarketServer::IsMerchantChatting() const
{
    const auto* merchant = dynamic_cast<const MarketMerchantHooks*>(ObjectManager::Get()->GetObject(marketId));
    return merchant != nullptr && merchant->IsMerchantChatting();
}

void MarketServer::Update(int milliseconds)
{
    if (IsMerchantChatting()) {
        // Talking restarts the countdown on each update, so the stock does not expire during a
        // conversation and a full new wait follows it. Only a refresh already pending goes ahead.
        DrawTimeLeft();
        if (!needsRefresh)
            return;
    } else {
        timeLeft -= milliseconds;
    }
    if (timeLeft <= 0 || needsRefresh) {
        DrawTimeLeft();
        // The level has to be set before Refresh, which sends it to the clients.
        level = ComputeMarketLevel(ComputePlayerLevel());
        Refresh();
    }
    needsRefresh = false;
}

void MarketServer::Refresh()
{
    // The statuses belong to the old seed's indexes. Clearing them before the update is sent makes
    // its sold list empty.
    statuses.clear();
    // Always a new seed: clients regenerate even when the level stays.
    const uint16_t previous = seed;
    if (gGameEngine != nullptr)
        do
            seed = gGameEngine->GetRandomSeed();
        while (seed == previous);
    else
        seed = static_cast<uint16_t>(previous + 1);
    SendMarketUpdate();
}

void MarketServer::SendMarketUpdate()
{
    std::vector<uint32_t> sold;
    // Sends indexes, not statuses: available, sold, sold becomes the list 1, 2.
    for (uint32_t index = 0; index < statuses.size(); ++index)
        if (statuses[index] != MarketItemStatusAvailable)
            sold.push_back(index);
    if (MarketTradeNetwork* network = services.GetMarketTradeNetwork())
        network->S2C_MarketUpdate(marketId, marketName, level, seed, sold);
}

MarketItemStatus MarketServer::GetItemStatus(uint32_t itemIndex) const
{
    return itemIndex < statuses.size() ? statuses[itemIndex] : MarketItemStatusAvailable;
}

void MarketServer::HandleUpdateRequest()
{
    // A pending refresh sends its own update.
    if (!needsRefresh)
        SendMarketUpdate();
}

void MarketServer::HandlePurchaseRequest(uint32_t askedLevel, uint32_t askedSeed, uint32_t itemIndex, uint32_t buyer)
{
    MarketTradeNetwork* network = services.GetMarketTradeNetwork();
    // The limit is checked before the resize below, so a requested index cannot grow statuses
    // beyond kMaxItemIndex entries.
    if (itemIndex >= kMaxItemIndex || askedLevel != level || askedSeed != seed) {
        if (network != nullptr)
            network->S2C_MarketPurchaseDenied(marketId, itemIndex, buyer, MarketItemStatusNotInMarket);
        return;
    }
    // Index 7 on an empty list makes eight entries, all available.
    if (itemIndex >= statuses.size())
        statuses.resize(itemIndex + 1, MarketItemStatusAvailable);
    if (statuses[itemIndex] != MarketItemStatusAvailable) {
        if (network != nullptr)
            network->S2C_MarketPurchaseDenied(marketId, itemIndex, buyer, statuses[itemIndex]);
        return;
    }
    // Marked before the confirmation goes out. The first request to arrive wins, and a later one
    // for the same index is denied with the sold status.
    statuses[itemIndex] = MarketItemStatusSold;
    if (network != nullptr)
        network->S2C_MarketPurchaseConfirmation(marketId, itemIndex, buyer);
}

void MarketServer::HandleSellBack(uint32_t askedLevel, uint32_t askedSeed, uint32_t itemIndex, uint32_t /*seller*/)
{
    // A mismatch is dropped without an answer. The size is tested before the status is read, since
    // an index never bought may lie past the end.
    if (itemIndex >= kMaxItemIndex || askedLevel != level || askedSeed != seed || itemIndex >= statuses.size() ||
        statuses[itemIndex] != MarketItemStatusSold)
        return;
    // From here the index can be bought again under the same level and seed.
    statuses[itemIndex] = MarketItemStatusAvailable;
    if (MarketTradeNetwork* network = services.GetMarketTradeNetwork())
        network->S2C_MarketItemStatusUpdate(marketId, itemIndex, MarketItemStatusAvailable);
}

} // namespace GAME
