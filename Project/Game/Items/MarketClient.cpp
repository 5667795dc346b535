/*
 * Keeps one market as the player's machine sees it: the goods on show, their prices and states,
 * and what the player bought from or sold to it. A market update with a new name, level or seed
 * makes Regenerate queue fresh descriptions, which Update turns into items a few at a time. Stock
 * purchases wait for the server's answer, while static goods and the player's own sold items
 * change hands at once. Two maps from item id to purchase let GetSaleValue give back the price
 * paid.
 */
#include "Game/Items/MarketClient.h"

#include <algorithm>
#include <cmath>

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/MarketTradeNetwork.h"
#include "Game/Items/MarketMiniMart.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

namespace {

// Null while there is no game; callers have to check.
Player* MarketClientMainPlayer()
{
    return gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
}

MarketTradeNetwork* MarketClientNetwork()
{
    return gGameEngine != nullptr ? gGameEngine->GetMarketTradeNetwork() : nullptr;
}

// An id whose object is already gone is passed over.
void MarketClientDestroyItem(uint32_t itemId)
{
    if (Object* object = ObjectManager::Get()->GetObject<Object>(itemId))
        ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
}

void MarketClientAppendText(std::vector<GameTextLine>& lines, const char* tag, uint32_t amount, bool withAmount)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* text = withAmount ? localization->Localize(tag, static_cast<int>(amount)) : localization->Localize(tag);
    // A tag without a text still adds a line, an empty one, so the null pointer never reaches the
    // string.
    lines.emplace_back(static_cast<GameTextClass>(1), text != nullptr ? std::u16string(text) : std::u16string(), false);
}

} // namespace

// The order of the generators matters. Regenerate treats the last one as the static kind and runs
// the others in turn on one seeded generator, so moving or inserting a kind changes the stock that
// a given seed produces.
MarketClient::MarketClient(uint32_t marketId) : marketId(marketId)
{
    generators.push_back(std::make_unique<MarketWeapon_Axe>());
    generators.push_back(std::make_unique<MarketWeapon_Bow>());
    generators.push_back(std::make_unique<MarketWeapon_Mace>());
    generators.push_back(std::make_unique<MarketWeapon_Spear>());
    generators.push_back(std::make_unique<MarketWeapon_Staff>());
    generators.push_back(std::make_unique<MarketWeapon_Sword>());
    generators.push_back(std::make_unique<MarketArmor_Armband>());
    generators.push_back(std::make_unique<MarketArmor_BodyArmor>());
    generators.push_back(std::make_unique<MarketArmor_Greaves>());
    generators.push_back(std::make_unique<MarketArmor_Helm>());
    generators.push_back(std::make_unique<MarketArmor_Shield>());
    generators.push_back(std::make_unique<MarketMisc_Ring>());
    generators.push_back(std::make_unique<MarketMisc_Bracelet>());
    generators.push_back(std::make_unique<MarketMisc_Amulet>());
    generators.push_back(std::make_unique<MarketMisc_Scroll>());
    generators.push_back(std::make_unique<MarketMisc_Static>());
    for (const auto& generator : generators)
        generator->SetMarket(this);
    for (InventorySack& sack : sacks)
        sack.SetDims(kSackWidth, kSackHeight, false);
}

MarketClient::~MarketClient()
{
    // At shutdown the object manager may already be gone; the shown items can then no longer be
    // looked up or destroyed through it.
    if (!Singleton<ObjectManager>::HasInstantiated())
        return;
    DestroyEntries(stockEntries);
    DestroyEntries(staticEntries);
    DestroyEntries(soldEntries);
}

void MarketClient::DestroyEntries(std::vector<MarketRecordEntry>& entries)
{
    for (const MarketRecordEntry& entry : entries) {
        // An entry does not say which sack shows its item, so all are asked. The item leaves the
        // sacks before it is destroyed, so that none keeps showing a dead one.
        for (InventorySack& sack : sacks)
            sack.RemoveItem(entry.itemId);
        MarketClientDestroyItem(entry.itemId);
    }
    entries.clear();
}

// ---- Server messages ----

void MarketClient::HandleMarketUpdate(const std::string& name, uint32_t newLevel, uint32_t newSeed,
                                      const std::vector<uint32_t>& sold)
{
    // The same name, level and seed mean the same stock, so the items stay and only their states
    // change.
    if (IsSamePath(name, marketName) && newLevel == level && newSeed == seed) {
        // Sold marks are first taken back and then set anew from the list, so an item that was
        // returned becomes available again. Entries with a purchase under way keep that state
        // unless the list names them.
        for (MarketRecordEntry& entry : stockEntries)
            if (entry.status == MarketItemStatusSold)
                entry.status = MarketItemStatusAvailable;
        for (MarketRecordEntry& entry : stockEntries)
            if (std::find(sold.begin(), sold.end(), entry.index) != sold.end())
                entry.status = MarketItemStatusSold;
    } else {
        marketName = name;
        level = newLevel;
        seed = newSeed;
        Regenerate();
    }
    // Entries still queued take their status from these when they appear.
    soldItemIndexes = sold;
}

// Missing keys read as 0, which means prices at plain cost, no depreciation on sales and no
// purchase cap.
void MarketClient::ReadRecord(const LoadTable& record)
{
    healthPotion = record.GetValue("marketHealthPotion", "");
    manaPotion = record.GetValue("marketManaPotion", "");
    costAdjustment = record.GetFloat("marketCostAdjustment", 0.0f);
    depreciation = record.GetFloat("marketDepreciation", 0.0f);
    maxPurchase = record.GetInt("maxPlayerPurchase", 0);
}

void MarketClient::Regenerate()
{
    // Both maps describe purchases from the stock about to be destroyed, so they go with it.
    // Copies the player still holds then sell at the depreciated value.
    boughtFromStock.clear();
    boughtStatic.clear();
    DestroyEntries(soldEntries);
    DestroyEntries(staticEntries);
    DestroyEntries(stockEntries);
    stockQueue.clear();
    staticQueue.clear();
    // A market without a name ends up empty: the old goods are already gone and nothing new is
    // queued.
    if (marketName.empty())
        return;
    RandomUniform random;
    // Seeding with the server's number lets each machine work out the same stock from the record
    // instead of being sent the items.
    random.Seed(seed);
    const LoadTable* loaded = ObjectManager::Get()->LoadTableFile(marketName);
    const LoadTable& record = loaded != nullptr ? *loaded : ObjectManager::Get()->GetLoadTable(marketName);
    ReadRecord(record);
    for (const std::string* potion : {&healthPotion, &manaPotion}) {
        if (potion->empty())
            continue;
        ItemReplicaInfo description;
        description.baseName = *potion;
        // Only the low 16 bits are used, giving a seed from 0 to 65535; without a game it is 1.
        description.seed = gGameEngine != nullptr ? (gGameEngine->GetRandomSeed() & 0xffffu) : 1u;
        QueueStaticItem(description);
    }
    // The static kind draws from the game's own generator, so the seeded
    // draws of the fifteen stock kinds stay the same on every machine.
    if (gGameEngine != nullptr)
        generators.back()->Refresh(record, level, gGameEngine->GetRandomGen());
    // The bound leaves out the last generator, the static kind, which has had its turn above.
    for (size_t kind = 0; kind + 1 < generators.size(); ++kind)
        generators[kind]->Refresh(record, level, random);
}

// The server's yes to a stock purchase. The item is marked as sold for every buyer, but only the
// buyer's own machine pays and receives the copy; other machines just note the purchase for
// TakeSoldItem.
void MarketClient::HandlePurchaseConfirmation(uint32_t itemIndex, uint32_t buyer)
{
    confirmedPurchases.emplace_back(itemIndex, buyer);
    MarketRecordEntry* entry = FindStockEntry(itemIndex);
    if (entry == nullptr)
        return;
    entry->status = MarketItemStatusSold;
    Player* player = MarketClientMainPlayer();
    if (player == nullptr || buyer != player->GetObjectId()) {
        // Another machine's player: its machine asks for the item next.
        untakenPurchases.push_back({buyer, entry->description});
        // Purchases nobody comes for would pile up, so beyond the limit the oldest is forgotten.
        if (untakenPurchases.size() > kMaxUntakenPurchases)
            untakenPurchases.pop_front();
        return;
    }
    entry->boughtByMe = true;
    player->SubtractMoney(entry->price);
    const uint32_t given = GiveCopyToPlayer(entry->description);
    // Links the copy's id to the id of the item on show, which is how ComesFromMyStock finds the
    // stock entry again when the copy is sold.
    boughtFromStock[given] = entry->itemId;
}

// Tells whether the buyer may have this item. A noted stock purchase is used up by the answer, so
// it is good for one item; a static offer can be asked for again and again.
bool MarketClient::TakeSoldItem(uint32_t buyer, const ItemReplicaInfo& item)
{
    if (buyer == 0)
        return false;
    for (auto untaken = untakenPurchases.begin(); untaken != untakenPurchases.end(); ++untaken) {
        if (untaken->buyer == buyer && untaken->item.Matches(item)) {
            untakenPurchases.erase(untaken);
            return true;
        }
    }
    for (const MarketRecordEntry& entry : staticEntries) {
        ItemReplicaInfo offered = entry.description;
        // The seed is taken over from the asked item, so a difference in seed alone does not count
        // against a static offer.
        offered.seed = item.seed;
        if (offered.Matches(item))
            return true;
    }
    return false;
}

void MarketClient::HandlePurchaseDenied(uint32_t itemIndex, uint32_t buyer, MarketItemStatus status)
{
    MarketRecordEntry* entry = FindStockEntry(itemIndex);
    if (entry == nullptr)
        return;
    // The server's state replaces the local "purchase requested", which would otherwise keep the
    // entry blocked. The message is meant only for the player who asked.
    entry->status = status;
    const Player* player = MarketClientMainPlayer();
    if (player != nullptr && buyer == player->GetObjectId())
        ShowMessage("tagMarketError03");
}

void MarketClient::HandleItemStatusUpdate(uint32_t itemIndex, MarketItemStatus status)
{
    if (MarketRecordEntry* entry = FindStockEntry(itemIndex))
        entry->status = status;
}

// ---- Frame ----

void MarketClient::Update(int /*milliseconds*/)
{
    TraceEngineCall("MarketClient::Update");
    // The flag is lowered before the request goes out, so each time it is raised leads to one
    // request at most.
    if (updateRequestPending) {
        updateRequestPending = false;
        if (MarketTradeNetwork* network = MarketClientNetwork())
            network->C2S_MarketUpdateRequest(marketId);
    }
    // At most one stock item and one static item are made per call, which spreads the cost of
    // filling a market over many frames.
    TakeCreatedEntry(stockQueue, stockEntries, true);
    TakeCreatedEntry(staticQueue, staticEntries, false);
}

bool MarketClient::TakeCreatedEntry(std::deque<ItemReplicaInfo>& queue, std::vector<MarketRecordEntry>& entries,
                                    bool stock)
{
    if (queue.empty())
        return false;
    // A copy, because the reference from front() ends with the pop.
    const ItemReplicaInfo description = queue.front();
    queue.pop_front();
    Item* item = Item::CreateItem(description);
    if (item == nullptr)
        return false;
    // Stock is sorted into sacks by the item's own market type; static goods all go to the "other"
    // sack.
    InventorySack& sack = GetInventorySack(stock ? item->GetItemMarketType() : Market_TypeOther);
    sack.AddItem(item, false);
    MarketRecordEntry entry;
    // The index is the entry's position in its list. Stock messages from the server name items by
    // this number and FindStockEntry uses it directly, so entries must only be appended, never
    // removed one by one.
    entry.index = static_cast<uint32_t>(entries.size());
    entry.itemId = item->GetObjectId();
    entry.status = MarketItemStatusAvailable;
    entry.price = PriceOf(*item);
    entry.description = description;
    if (stock) {
        // The sold list may arrive before the item exists, so it is consulted now. A used index is
        // struck off, as no later entry of this stock can have it.
        auto sold = std::find(soldItemIndexes.begin(), soldItemIndexes.end(), entry.index);
        if (sold != soldItemIndexes.end()) {
            entry.status = MarketItemStatusSold;
            soldItemIndexes.erase(sold);
        }
    }
    entries.push_back(entry);
    return true;
}

uint32_t MarketClient::PriceOf(const Item& item) const
{
    const double cost = item.GetItemCost(false);
    // The small addend rescues products that land just under a whole number. With a cost of 100
    // and an adjustment of 29, 0.29 * 100 comes out slightly below 29 in floating point; without
    // it the price would be 128 instead of 129.
    return static_cast<uint32_t>(cost + std::trunc(static_cast<double>(costAdjustment) / 100.0 * cost + 0.00001));
}

// ---- Lookups ----

MarketRecordEntry* MarketClient::FindEntry(uint32_t itemId, MarketList* list)
{
    // The const pointer selects the other overload; a plain call would come back to this one
    // without end. Casting the result is fine, since the object itself is not const here.
    const MarketClient* self = this;
    return const_cast<MarketRecordEntry*>(self->FindEntry(itemId, list));
}

// Looks through stock, static and sold goods in that order. `list` is written only on a hit. The
// result points into a vector, so it is good only until that list changes.
const MarketRecordEntry* MarketClient::FindEntry(uint32_t itemId, MarketList* list) const
{
    if (itemId == 0)
        return nullptr;
    const std::pair<const std::vector<MarketRecordEntry>*, MarketList> lists[] = {
            {&stockEntries, MarketList::Stock}, {&staticEntries, MarketList::Static}, {&soldEntries, MarketList::Sold}};
    for (const auto& [entries, which] : lists)
        for (const MarketRecordEntry& entry : *entries)
            if (entry.itemId == itemId) {
                if (list != nullptr)
                    *list = which;
                return &entry;
            }
    return nullptr;
}

MarketRecordEntry* MarketClient::FindStockEntry(uint32_t index)
{
    // Relies on index and position being the same; an index whose entry is still queued gives
    // null.
    return index < stockEntries.size() ? &stockEntries[index] : nullptr;
}

MarketItemStatus MarketClient::GetItemStatus(uint32_t itemId) const
{
    const MarketRecordEntry* entry = FindEntry(itemId);
    return entry != nullptr ? entry->status : MarketItemStatusNotInMarket;
}

InventorySack& MarketClient::GetInventorySack(Market_TypeEnum type)
{
    // Types outside the range from armor to other share the first sack.
    return type >= Market_TypeArmor && type <= Market_TypeOther ? sacks[type] : sacks[0];
}

const InventorySack& MarketClient::GetInventorySack(Market_TypeEnum type) const
{
    return type >= Market_TypeArmor && type <= Market_TypeOther ? sacks[type] : sacks[0];
}

bool MarketClient::IsItemAffordable(uint32_t itemId) const
{
    const MarketRecordEntry* entry = FindEntry(itemId);
    const Player* player = MarketClientMainPlayer();
    // A price of 0 counts as not for sale, and money equal to the price is enough.
    return entry != nullptr && entry->status == MarketItemStatusAvailable && entry->price != 0 && player != nullptr &&
           player->GetCurrentMoney() >= entry->price;
}

// ---- Opening and closing ----

void MarketClient::OpenMarket(Market_TypeEnum& type, const Vec2& position)
{
    openPosition = position;
    open = true;
    // The asked tab is kept when it has something to show; otherwise `type` is changed for the
    // caller.
    if (!GetInventorySack(type).GetInventory().empty())
        return;
    Market_TypeEnum best = Market_TypeOther;
    size_t bestCount = 0;
    for (Market_TypeEnum tab : {Market_TypeMelee, Market_TypeRangedMagical, Market_TypeArmor}) {
        const size_t count = GetInventorySack(tab).GetInventory().size();
        // Strictly greater, so the earlier tab wins a tie: with 4 melee, 4 ranged and 2 armor
        // items, melee opens. If all three are empty, the "other" tab stays chosen.
        if (count > bestCount) {
            best = tab;
            bestCount = count;
        }
    }
    type = best;
}

void MarketClient::CloseMarket()
{
    open = false;
    // Ends the full-price return: once the market is closed, neither stock nor static purchases
    // sell back for what they cost, because ComesFromMyStock needs this mark.
    for (MarketRecordEntry& entry : stockEntries)
        entry.boughtByMe = false;
    boughtStatic.clear();
}

void MarketClient::ShowMessage(const char* tag) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetDialogManager().AddDialog(0, false, 12, std::string(tag), false, 0, false);
}

// ---- Buying ----

uint32_t MarketClient::GiveCopyToPlayer(const ItemReplicaInfo& description)
{
    const Player* player = MarketClientMainPlayer();
    if (player == nullptr)
        return 0;
    ItemReplicaInfo copy = description;
    // The id is made here rather than by the receiver, so that the caller can file the purchase
    // under it straight away. The item on show stays where it is; the player gets a second one.
    copy.objectId = ObjectManager::Get()->CreateObjectID();
    if (MarketTradeNetwork* network = MarketClientNetwork())
        network->MarketCreateItem(player->GetObjectId(), copy);
    return copy.objectId;
}

// Checks in order that the item is known, available, affordable and has room, so the player is
// told the first reason that applies. A true result for stock means only that the request was
// sent.
bool MarketClient::PlayerPurchaseRequest(uint32_t itemId)
{
    MarketList list = MarketList::Stock;
    MarketRecordEntry* entry = FindEntry(itemId, &list);
    if (entry == nullptr)
        return false;
    // Tested ahead of IsItemAffordable, which also refuses unavailable items but would lead to the
    // message about money.
    if (entry->status != MarketItemStatusAvailable) {
        ShowMessage("tagMarketError03");
        return false;
    }
    if (!IsItemAffordable(itemId)) {
        ShowMessage("tagMarketError01");
        return false;
    }
    Player* player = MarketClientMainPlayer();
    const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (player == nullptr || item == nullptr || !player->IsInventorySpaceAvailable(item)) {
        if (player != nullptr)
            player->PlayInventoryFullSound();
        ShowMessage("tagMarketError02");
        return false;
    }
    switch (list) {
    case MarketList::Stock:
        // Holds off a second request while the first is under way. The money is not touched yet;
        // HandlePurchaseConfirmation takes it.
        entry->status = MarketItemStatusPurchaseRequested;
        if (MarketTradeNetwork* network = MarketClientNetwork())
            network->C2S_MarketPurchaseRequest(marketId, level, seed, entry->index, player->GetObjectId());
        break;
    case MarketList::Static: {
        player->SubtractMoney(entry->price);
        const uint32_t given = GiveCopyToPlayer(entry->description);
        // The price paid is what GetSaleValue offers for this copy until the market closes.
        boughtStatic[given] = entry->price;
        break;
    }
    case MarketList::Sold: {
        player->SubtractMoney(entry->price);
        GiveCopyToPlayer(entry->description);
        // Copied out because the erase below destroys the entry, and the item may only be
        // destroyed after it has left the sack.
        const uint32_t shown = entry->itemId;
        GetInventorySack(Market_TypeDefault).RemoveItem(shown);
        // The pointer came from FindEntry with the Sold list, so its distance from data() is the
        // position in this vector.
        soldEntries.erase(soldEntries.begin() + (entry - soldEntries.data()));
        MarketClientDestroyItem(shown);
        break;
    }
    }
    if (gGameEngine != nullptr)
        gGameEngine->PlayMarketPurchaseSound();
    return true;
}

// ---- Selling ----

bool MarketClient::ComesFromMyStock(uint32_t itemId, const MarketRecordEntry** found) const
{
    const auto bought = boughtFromStock.find(itemId);
    if (bought == boughtFromStock.end())
        return false;
    const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (item == nullptr)
        return false;
    for (const MarketRecordEntry& entry : stockEntries) {
        // The map holds the id of the item on show, not of the player's copy, so that is what the
        // entries are compared with.
        if (entry.itemId != bought->second)
            continue;
        ItemReplicaInfo held;
        item->GetItemReplicaInfo(held);
        if (!entry.boughtByMe || !held.Matches(entry.description))
            return false;
        *found = &entry;
        return true;
    }
    return false;
}

// Tries three values in order: the stock price for an unchanged purchase, the price paid for a
// static one, and otherwise the cost less depreciation. The first two ignore `wholeStack`.
uint32_t MarketClient::GetSaleValue(uint32_t itemId, bool wholeStack) const
{
    const MarketRecordEntry* stocked = nullptr;
    if (ComesFromMyStock(itemId, &stocked))
        return stocked->price;
    if (const auto paid = boughtStatic.find(itemId); paid != boughtStatic.end())
        return paid->second;
    const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (item == nullptr)
        return 0;
    const double cost = item->GetItemCost(wholeStack);
    // The deduction is cut to a whole number: a cost of 110 at 25 percent loses 27, not 27.5, and
    // gives 83.
    double value = cost - std::trunc(static_cast<double>(depreciation) / 100.0 * cost);
    if (maxPurchase > 0) {
        const unsigned extra = item->GetNumberInStack();
        // The cap applies to each piece. With a cap of 50 and an `extra` of 3, a whole stack may
        // bring 4 * 50 = 200, and a sale that is not of the whole stack 50.
        const double cap = wholeStack && extra > 0 ? static_cast<double>(extra + 1) * maxPurchase : maxPurchase;
        value = std::min(value, cap);
    }
    // Converting a negative double to an unsigned number is undefined, so values of 0 and below
    // are caught first.
    return value > 0.0 ? static_cast<uint32_t>(value) : 0u;
}

// Pays the player and then settles where the item goes: stock purchases are reported to the server
// as returned, static ones simply vanish from the books, and anything else is put on offer to be
// bought back.
bool MarketClient::PlayerSaleRequest(uint32_t itemId, bool silent)
{
    // Must be worked out before the two purchase records are erased at the end, since they decide
    // the price.
    const uint32_t value = GetSaleValue(itemId, false);
    if (value == 0) {
        ShowMessage("tagMarketError04");
        return false;
    }
    Player* player = MarketClientMainPlayer();
    const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (player == nullptr || item == nullptr)
        return false;
    player->AddMoney(value);
    const MarketRecordEntry* stocked = nullptr;
    if (ComesFromMyStock(itemId, &stocked)) {
        if (MarketTradeNetwork* network = MarketClientNetwork())
            network->C2S_MarketSellBack(marketId, level, seed, stocked->index, player->GetObjectId());
    } else if (boughtStatic.count(itemId) == 0) {
        ItemReplicaInfo description;
        item->GetItemReplicaInfo(description);
        // The description carries the id of the item being sold; the copy is a second object and
        // must not share it.
        description.objectId = 0;
        if (Item* copy = Item::CreateItem(description)) {
            MarketRecordEntry entry;
            // Sold entries are found by item id, never by index, so this number carries no
            // meaning.
            entry.index = 0;
            entry.itemId = copy->GetObjectId();
            entry.status = MarketItemStatusAvailable;
            // Buying the item back costs exactly what the player was just paid.
            entry.price = value;
            entry.description = description;
            InventorySack& sack = GetInventorySack(Market_TypeDefault);
            // The oldest offers make room for the newest.
            while (!sack.IsSpaceForItem(copy) && !sack.GetInventory().empty()) {
                // Sack, entry and object go together for each item pushed out. The loop also stops
                // at an empty sack, so a copy that fits nowhere cannot keep it running.
                const uint32_t lowest = sack.GetFirstItem();
                sack.RemoveItem(lowest);
                soldEntries.erase(std::remove_if(soldEntries.begin(), soldEntries.end(),
                                                 [&](const MarketRecordEntry& e) { return e.itemId == lowest; }),
                                  soldEntries.end());
                MarketClientDestroyItem(lowest);
            }
            if (sack.AddItem(copy, true)) {
                soldEntries.push_back(entry);
            } else {
                // A copy that found no place would belong to no list, and nothing would destroy it
                // later.
                ObjectManager::Get()->DestroyObjectEx(copy, __FILE__, __LINE__);
            }
        }
    }
    if (!silent && gGameEngine != nullptr)
        gGameEngine->PlayMarketSaleSound();
    // The id is settled now; leaving it in the maps would let it fetch its purchase price a second
    // time.
    boughtFromStock.erase(itemId);
    boughtStatic.erase(itemId);
    return true;
}

// ---- Texts ----

void MarketClient::CreateUIPlayerBuyText(uint32_t itemId, std::vector<GameTextLine>& lines) const
{
    MarketList list = MarketList::Stock;
    const MarketRecordEntry* entry = FindEntry(itemId, &list);
    if (entry == nullptr)
        return;
    // An item with a purchase under way is shown as sold too.
    if (entry->status != MarketItemStatusAvailable) {
        MarketClientAppendText(lines, "Sold", 0, false);
        return;
    }
    const bool affordable = IsItemAffordable(itemId);
    const bool previous = list == MarketList::Sold;
    // The text depends on two things: whether the player can pay, and whether this is one of their
    // own sold items on offer again.
    const char* tag = affordable ? (previous ? "MarketCostPreviousTransaction" : "MarketCostAffordable")
                                 : (previous ? "MarketCostPreviousTransactionTooExpensive" : "MarketCostTooExpensive");
    MarketClientAppendText(lines, tag, entry->price, true);
}

void MarketClient::CreateUIPlayerSellText(uint32_t itemId, std::vector<GameTextLine>& lines) const
{
    const uint32_t value = GetSaleValue(itemId, true);
    const MarketRecordEntry* stocked = nullptr;
    // Only unchanged stock purchases get the "previous transaction" text. Static purchases show
    // their paid price as an ordinary value, and a value of 0 means the same refusal that
    // PlayerSaleRequest gives.
    if (ComesFromMyStock(itemId, &stocked))
        MarketClientAppendText(lines, "MarketValuePreviousTransaction", value, true);
    else if (value != 0)
        MarketClientAppendText(lines, "MarketValue", value, true);
    else
        MarketClientAppendText(lines, "CanNotBeSoldHere", 0, false);
}

} // namespace GAME
