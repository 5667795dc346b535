#include "NetPeerMarket.h"
#include "NetPeerText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {
namespace {

// What the host's hero puts on: a weapon, armour and jewellery, each its own equipment place.
constexpr const char* kMarketPeerGear[] = {"Records/Items/Sword.dbr", "Records/Items/BodyArmor.dbr",
                                           "Records/Items/Ring.dbr"};
// What the client's hero picks up: it goes into the bags, not onto the body.
constexpr const char* kMarketPeerPickUp = "Records/Items/HealthPotion.dbr";
// What the host's game drops as loot for the client's hero to pick up, a few steps from it.
constexpr const char* kMarketPeerLoot[] = {"Records/Items/HealthPotion.dbr", "Records/Items/Shield.dbr",
                                           "Records/Items/BodyArmor.dbr"};
constexpr float kMarketPeerLootOffset = 4.0f;
// Gold the test gives the client's hero, which starts with too little for any stock item.
constexpr unsigned kMarketPeerPurse = 1000;


std::string MarketPeerRecord(uint32_t itemId)
{
    const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    return item != nullptr ? NetPeerNormal(item->GetObjectName()) : std::string("none");
}

template <class T>
std::vector<T*> MarketPeerAll()
{
    std::vector<T*> found;
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    for (Object* object : objects)
        if (auto* entity = DynamicCast<T>(object); entity != nullptr && entity->IsInWorld())
            found.push_back(entity);
    return found;
}

// What a hero holds: its bags' items and what it wears.
std::vector<uint32_t> MarketPeerHeld(const Player& hero)
{
    std::vector<uint32_t> ids = hero.GetInventoryItems();
    for (const EquipManagerContainer& worn : hero.GetAttachedItems())
        ids.push_back(worn.itemId);
    return ids;
}

ControllerPlayer* MarketPeerController(const Player& hero)
{
    return ObjectManager::Get()->GetObject<ControllerPlayer>(hero.GetControllerId());
}

} // namespace

void NetPeerMarket::Once(const std::string& text)
{
    if (written.insert(text).second)
        line(text);
}

void NetPeerMarket::DressHost()
{
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    ControllerPlayer* controller = hero != nullptr ? MarketPeerController(*hero) : nullptr;
    if (controller == nullptr) {
        line("market-dress-failed no hero");
        return;
    }
    // Named, since the host holds a second hero of its own: the paper doll of the inventory
    // window, dressed alike in a private region no client is sent.
    line("market-host-hero " + NetPeerHex(hero->GetObjectId()));
    int worn = 0;
    uint16_t seed = 101;
    for (const char* record : kMarketPeerGear) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = seed++;
        Item* item = Item::CreateItem(info);
        if (item == nullptr || !controller->GetEquipmentCtrl().AutoInsertItem(item->GetObjectId())) {
            line(std::string("market-dress-failed ") + record);
            continue;
        }
        ++worn;
    }
    line("market-dressed " + std::to_string(worn));
}

void NetPeerMarket::Observe()
{
    if (gGameEngine == nullptr)
        return;
    if (pickUp) {
        if (loot && host)
            DropLootForClient();
        ObservePickUps();
        return;
    }
    // Every hero this machine knows, for the reader of a failed run: "market-hero HERO WORN CARRIED".
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    for (Object* object : objects)
        if (const auto* hero = DynamicCast<Player>(object); hero != nullptr)
            Once("market-hero " + NetPeerHex(hero->GetObjectId()) + (hero->IsInWorld() ? " in-world " : " away ") +
                 std::to_string(hero->GetAttachedItems().size()) + " " + std::to_string(hero->GetInventoryItems().size()));
    // Each hero's worn gear by record, sorted: "market-gear HERO RECORD...".
    for (Player* hero : MarketPeerAll<Player>()) {
        std::vector<std::string> gear;
        for (const EquipManagerContainer& worn : hero->GetAttachedItems())
            gear.push_back(MarketPeerRecord(worn.itemId));
        if (gear.empty())
            continue;
        std::sort(gear.begin(), gear.end());
        std::string text = "market-gear " + NetPeerHex(hero->GetObjectId());
        for (const std::string& record : gear)
            text += " " + record;
        Once(text);
    }
    if (!host)
        return;
    // What the client's heroes carry as this machine holds them.
    for (Player* hero : MarketPeerAll<Player>())
        if (hero->GetObjectId() >> 28 != 0)
            for (uint32_t id : hero->GetInventoryItems())
                Once("market-bags " + NetPeerHex(hero->GetObjectId()) + " " + NetPeerHex(id) + " " +
                     MarketPeerRecord(id));
    // What the markets sold: "market-sold MARKET INDEX".
    GameEngineServerServicesModuleBase* services = gGameEngine->GetServerServices();
    for (NpcMerchant* merchant : MarketPeerAll<NpcMerchant>()) {
        const auto* market = services != nullptr ? dynamic_cast<const MarketServer*>(services->GetMarket(merchant->GetObjectId()))
                                                 : nullptr;
        if (market == nullptr)
            continue;
        for (uint32_t index = 0; index < 64; ++index)
            if (market->GetItemStatus(index) == MarketItemStatusSold)
                Once("market-sold " + NetPeerHex(merchant->GetObjectId()) + " " + std::to_string(index));
    }
}

void NetPeerMarket::ObservePickUps()
{
    const uint32_t local = gGameEngine->GetPlayerId();
    for (Player* hero : MarketPeerAll<Player>()) {
        // The host watches the client's heroes, the client its own.
        if (host ? hero->GetObjectId() >> 28 == 0 : hero->GetObjectId() != local)
            continue;
        for (uint32_t id : MarketPeerHeld(*hero))
            if (ObjectManager::Get()->GetObject<Item>(id) != nullptr && held.emplace(id, hero->GetObjectId()).second)
                line(std::string(host ? "pickup-held " : "pickup-held-here ") + NetPeerHex(id) + " " +
                     MarketPeerRecord(id));
    }
    // Only while the hero that held it is in the world: a leaving hero takes its things along.
    for (const auto& [id, holder] : held) {
        const Player* hero = ObjectManager::Get()->GetObject<Player>(holder);
        if (hero == nullptr || !hero->IsInWorld())
            continue;
        const std::vector<uint32_t> ids = MarketPeerHeld(*hero);
        if (std::find(ids.begin(), ids.end(), id) == ids.end() || ObjectManager::Get()->GetObject<Item>(id) == nullptr)
            Once("pickup-lost " + NetPeerHex(id));
    }
}

void NetPeerMarket::DropLootForClient()
{
    if (lootDropped)
        return;
    Player* client = nullptr;
    for (Player* hero : MarketPeerAll<Player>())
        if (hero->GetObjectId() >> 28 != 0)
            client = hero;
    if (client == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (clientHeroSeen == std::chrono::steady_clock::time_point{})
        clientHeroSeen = now;
    // Once the client has its world and has begun to play.
    if (now - clientHeroSeen < std::chrono::seconds(6))
        return;
    lootDropped = true;
    // As a fallen foe's loot: made by this game's rules, a few steps from the hero.
    WorldCoords at = client->GetCoords();
    at.Translate(Vec3(kMarketPeerLootOffset, 0.0f, 0.0f));
    uint16_t seed = 211;
    for (const char* record : kMarketPeerLoot) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = seed++;
        gGameEngine->CreateItem(at, info);
    }
    line("pickup-loot-dropped " + NetPeerHex(client->GetObjectId()));
}

bool NetPeerMarket::PlayPickUpLoot(const PassFor& passFor)
{
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    ControllerPlayer* controller = hero != nullptr ? MarketPeerController(*hero) : nullptr;
    if (controller == nullptr) {
        line("pickup-failed no hero");
        return false;
    }
    const uint32_t heroId = hero->GetObjectId();
    const auto heroHere = [heroId] { return ObjectManager::Get()->GetObject<Player>(heroId) != nullptr; };
    // The host's loot: made by the server, lying near the hero.
    std::set<std::string> records;
    for (const char* record : kMarketPeerLoot)
        records.insert(NetPeerNormal(record));
    std::vector<uint32_t> found;
    const auto lying = [&] {
        found.clear();
        if (!heroHere())
            return false;
        const WorldVec3 from = hero->GetCoords().GetOrigin();
        for (Item* item : MarketPeerAll<Item>())
            if (item->GetObjectId() >> 28 == 0 && records.count(MarketPeerRecord(item->GetObjectId())) != 0 &&
                (item->GetCoords().GetOrigin() - from).Length() < 2.0f * kMarketPeerLootOffset)
                found.push_back(item->GetObjectId());
        return found.size() >= records.size();
    };
    if (!passFor(std::chrono::seconds(30), lying)) {
        line("pickup-failed the loot never came");
        return false;
    }
    // Left to come to rest.
    passFor(std::chrono::milliseconds(1500), [] { return false; });
    const auto carries = [&](uint32_t id) {
        if (!heroHere())
            return false;
        const std::vector<uint32_t> ids = MarketPeerHeld(*hero);
        return std::find(ids.begin(), ids.end(), id) != ids.end() && ObjectManager::Get()->GetObject<Item>(id) != nullptr;
    };
    std::vector<uint32_t> loot = found;
    std::sort(loot.begin(), loot.end());
    for (size_t n = 0; n < loot.size(); ++n) {
        const uint32_t id = loot[n];
        Item* item = ObjectManager::Get()->GetObject<Item>(id);
        if (item == nullptr || !item->IsInWorld())
            continue;
        // As a player clicks the next thing once the hero has picked up the last: a click
        // while the last pick-up's motion still plays is not what this play is about.
        const auto still = [&] {
            if (!heroHere())
                return true;
            const CharacterActionHandler* handler = hero->GetActionHandler();
            const CharacterActionType type = handler != nullptr ? handler->GetActionType() : CharacterActionTypeNone;
            return type == CharacterActionTypeNone || type == CharacterActionTypeIdle ||
                   type == CharacterActionTypeLongIdle;
        };
        if (!still()) {
            line("pickup-waited " + NetPeerHex(id) + " " + hero->GetActionHandler()->GetActionAsString());
            passFor(std::chrono::seconds(5), still);
        }
        line("pickup-asked " + NetPeerHex(id));
        if (n == 1) {
            // The pick-up command alone, as the hero's pick-up sends it when its hand reaches the
            // item, before the server has heard of the pick-up action.
            controller->PickupItem(id);
        } else {
            // A click on it, as the interface hands one over: the hero walks there and picks it up.
            unsigned target = id;
            controller->SetCombatEnemy(0);
            controller->SetCombatAlly(id);
            controller->HandleActionFromMouse(true, false, false, false, item->GetCoords().GetOrigin(), target);
        }
        if (!passFor(std::chrono::seconds(15), [&] { return carries(id); })) {
            // What the hero was doing and how far the item lay, to tell a walk that never began
            // from a pick-up that never came.
            std::string told;
            if (heroHere()) {
                const CharacterActionHandler* handler = hero->GetActionHandler();
                told = " (the hero's action " +
                       (handler != nullptr ? handler->GetActionAsString() : std::string("none"));
                if (const Item* still = ObjectManager::Get()->GetObject<Item>(id))
                    told += ", the item " +
                            std::to_string((still->GetCoords().GetOrigin() - hero->GetCoords().GetOrigin()).Length()) +
                            " away" + (still->IsInWorld() ? "" : ", out of the world");
                else
                    told += ", the item gone";
                told += ")";
            }
            line("pickup-failed " + NetPeerHex(id) + " never reached the bags" + told);
            return false;
        }
    }
    // A second and more later each is still there.
    passFor(std::chrono::seconds(2), [] { return false; });
    if (!heroHere())
        return false;
    for (uint32_t id : loot)
        line("pickup-kept-here " + NetPeerHex(id) + (carries(id) ? " yes" : " no"));
    return true;
}

bool NetPeerMarket::PlayPickUp(const PassFor& passFor)
{
    if (loot)
        return PlayPickUpLoot(passFor);
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    ControllerPlayer* controller = hero != nullptr ? MarketPeerController(*hero) : nullptr;
    if (controller == nullptr) {
        line("pickup-failed no hero");
        return false;
    }
    const uint32_t heroId = hero->GetObjectId();
    const auto heroHere = [heroId] { return ObjectManager::Get()->GetObject<Player>(heroId) != nullptr; };
    // Dropped through the server, which gives it an id and the same place on both machines.
    std::set<uint32_t> before;
    for (Item* item : MarketPeerAll<Item>())
        before.insert(item->GetObjectId());
    ItemReplicaInfo info;
    info.baseName = kMarketPeerPickUp;
    info.seed = 77;
    Item* model = Item::CreateItem(info);
    if (model == nullptr) {
        line("pickup-failed no potion");
        return false;
    }
    gGameEngine->CreateItemCopy(hero->GetCoords(), model->GetObjectId());
    ObjectManager::Get()->DestroyObjectEx(model, __FILE__, __LINE__);
    uint32_t dropped = 0;
    const auto lying = [&] {
        for (Item* item : MarketPeerAll<Item>())
            if (before.count(item->GetObjectId()) == 0 && MarketPeerRecord(item->GetObjectId()) == NetPeerNormal(kMarketPeerPickUp))
                dropped = item->GetObjectId();
        return dropped != 0;
    };
    if (!passFor(std::chrono::seconds(10), lying) || !heroHere()) {
        line("pickup-failed nothing was dropped");
        return false;
    }
    // Left to come to rest, then taken by the hero's pick-up command.
    passFor(std::chrono::milliseconds(1500), [] { return false; });
    // A click on it, as the interface hands one over: the object under the cursor is the friend.
    line("pickup-asked " + NetPeerHex(dropped));
    if (Item* item = ObjectManager::Get()->GetObject<Item>(dropped)) {
        unsigned target = dropped;
        controller->SetCombatEnemy(0);
        controller->SetCombatAlly(dropped);
        controller->HandleActionFromMouse(true, false, false, false, item->GetCoords().GetOrigin(), target);
    }
    const auto carried = [&] {
        if (!heroHere())
            return false;
        const std::vector<uint32_t> ids = MarketPeerHeld(*hero);
        return std::find(ids.begin(), ids.end(), dropped) != ids.end();
    };
    if (!passFor(std::chrono::seconds(10), carried)) {
        line("pickup-failed the potion never reached the bags");
        return false;
    }
    // A second later it is still there.
    passFor(std::chrono::seconds(2), [] { return false; });
    if (!heroHere())
        return false;
    line("pickup-kept-here " + NetPeerHex(dropped) + (carried() && ObjectManager::Get()->GetObject<Item>(dropped) != nullptr ? " yes" : " no"));
    return true;
}

bool NetPeerMarket::PlayClient(const PassFor& passFor)
{
    if (pickUp)
        return PlayPickUp(passFor);
    Player* hero = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    if (hero == nullptr) {
        line("market-failed no hero");
        return false;
    }
    const uint32_t heroId = hero->GetObjectId();
    const auto heroHere = [heroId] { return ObjectManager::Get()->GetObject<Player>(heroId) != nullptr; };

    // The trader's market, its stock all made from the server's word.
    MarketClient* market = nullptr;
    const auto stocked = [&] {
        market = nullptr;
        GameEngineClientServicesModule* services = gGameEngine->GetClientServices();
        for (NpcMerchant* merchant : MarketPeerAll<NpcMerchant>())
            if (MarketClient* found = services != nullptr ? services->FindMarket(merchant->GetObjectId()) : nullptr;
                found != nullptr && !found->GetStockEntries().empty() && !found->HasQueuedItems())
                market = found;
        return market != nullptr;
    };
    if (!passFor(std::chrono::seconds(20), stocked)) {
        line("market-failed no stock");
        return false;
    }
    line("market-stock " + NetPeerHex(market->GetMarketId()) + " " + std::to_string(market->GetStockEntries().size()));

    // The cheapest item on sale.
    const MarketRecordEntry* cheapest = nullptr;
    for (const MarketRecordEntry& entry : market->GetStockEntries())
        if (entry.status == MarketItemStatusAvailable && entry.price > 0 &&
            (cheapest == nullptr || entry.price < cheapest->price))
            cheapest = &entry;
    if (cheapest == nullptr) {
        line("market-failed nothing on sale");
        return false;
    }
    const uint32_t index = cheapest->index;
    const uint32_t price = cheapest->price;
    const std::string record = MarketPeerRecord(cheapest->itemId);
    // Room for it, as the market play-through makes for a hero without bags.
    if (ControllerPlayer* controller = MarketPeerController(*hero);
        controller != nullptr && controller->GetInventoryCtrl().GetNumberOfSacks() == 0 && controller->GetInventoryCtrl().AddSack())
        line("market-sack-added");
    hero->AddMoney(kMarketPeerPurse);
    const unsigned before = hero->GetCurrentMoney();
    const std::vector<uint32_t> carried = hero->GetInventoryItems();
    line("market-buying " + std::to_string(index) + " " + record + " " + std::to_string(price) + " " +
         std::to_string(before));
    if (!gGameEngine->PlayerPurchaseRequest(market->GetMarketId(), cheapest->itemId)) {
        line("market-failed the purchase was refused here");
        return false;
    }
    const uint32_t marketId = market->GetMarketId();
    const auto entry = [&]() -> const MarketRecordEntry* {
        MarketClient* now = gGameEngine->GetClientServices()->FindMarket(marketId);
        return now != nullptr && index < now->GetStockEntries().size() ? &now->GetStockEntries()[index] : nullptr;
    };
    if (!passFor(std::chrono::seconds(20), [&] {
            return !heroHere() || (entry() != nullptr && entry()->status != MarketItemStatusPurchaseRequested);
        }) || !heroHere()) {
        line("market-failed no answer");
        return false;
    }
    line("market-answered " + std::to_string(index) + " " + std::to_string(entry()->status) + " " +
         (entry()->boughtByMe ? "mine" : "not-mine") + " " + std::to_string(hero->GetCurrentMoney()));

    // The item reaches the bags once the server has made it.
    uint32_t received = 0;
    const auto arrived = [&] {
        if (!heroHere())
            return true;
        for (uint32_t id : hero->GetInventoryItems())
            if (std::find(carried.begin(), carried.end(), id) == carried.end() && MarketPeerRecord(id) == record)
                received = id;
        return received != 0;
    };
    if (!passFor(std::chrono::seconds(20), arrived) || received == 0) {
        line("market-failed nothing reached the bags");
        return false;
    }
    line("market-received " + NetPeerHex(received) + " " + record);
    // The money stays taken once: a few seconds later it is still the same.
    passFor(std::chrono::seconds(3), [] { return false; });
    if (!heroHere())
        return false;
    line("market-money " + std::to_string(hero->GetCurrentMoney()));
    return true;
}

} // namespace GAME
