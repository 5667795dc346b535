#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

class LoadTable;
class LootBase;
class MarketClient;
class RandomUniform;

// One kind of a market's stock (axes, helms, rings ...): rolls its items from
// the loot table of the market's level and hands them to the market client.
// Every machine rolls with the same seeded generator in the same order, so
// stock indexes agree without the stock ever being sent.
class MarketMiniMart
{
public:
    struct MarketMiniMartInfo
    {
        ItemReplicaInfo item;
        // Extra copies of the same item.
        uint32_t duplicates = 0;
    };

    MarketMiniMart(const char* keyStem, int marketType) : keyStem(keyStem), marketType(marketType) {}
    virtual ~MarketMiniMart() = default;

    MarketMiniMart(const MarketMiniMart&) = delete;
    MarketMiniMart& operator=(const MarketMiniMart&) = delete;

    // Rolls the stock for the level and uploads it. The count is drawn even
    // when the range is 0 to 0, keeping the draws of the following kinds.
    virtual void Refresh(const LoadTable& market, unsigned level, RandomUniform& random);
    // Up to five rolls of the table until one is taken.
    virtual void LoadItem(LootBase* table, RandomUniform& random, unsigned maxDuplicates);
    // Same base, prefix and suffix as a stocked item: one more copy while
    // allowed, else refused. An empty base is taken without adding anything.
    virtual bool AddIfUnique(MarketMiniMartInfo& info, unsigned maxDuplicates, RandomUniform& random);
    // Each stocked item duplicates + 1 times into the client's stock queue.
    virtual void UploadItems();
    virtual unsigned GetNumItemsMin(const LoadTable& market) const;
    virtual unsigned GetNumItemsMax(const LoadTable& market) const;
    virtual std::string GetTableName(const LoadTable& market, unsigned level) const;
    virtual int GetMarketType() const { return marketType; }
    virtual int GetDuplicatesAllowed(const LoadTable& /*market*/) const { return 0; }

    void SetMarket(MarketClient* client) { market = client; }
    const std::vector<MarketMiniMartInfo>& GetItems() const { return items; }

protected:
    // The record key stem of the kind ("Axe" reads "marketNumAxeMin" ...);
    // empty for the kinds that stock nothing.
    std::string keyStem;
    int marketType = 0;
    MarketClient* market = nullptr;
    std::vector<MarketMiniMartInfo> items;
};

// The kinds set their record key stem and market type; the Used kinds stock
// nothing.
class MarketWeapon_Axe : public MarketMiniMart
{
public:
    MarketWeapon_Axe() : MarketMiniMart("Axe", 6) {}
};

class MarketWeapon_Bow : public MarketMiniMart
{
public:
    MarketWeapon_Bow() : MarketMiniMart("Bow", 7) {}
};

class MarketWeapon_Mace : public MarketMiniMart
{
public:
    MarketWeapon_Mace() : MarketMiniMart("Mace", 8) {}
};

class MarketWeapon_Spear : public MarketMiniMart
{
public:
    MarketWeapon_Spear() : MarketMiniMart("Spear", 9) {}
};

class MarketWeapon_Staff : public MarketMiniMart
{
public:
    MarketWeapon_Staff() : MarketMiniMart("Staff", 10) {}
};

class MarketWeapon_Sword : public MarketMiniMart
{
public:
    MarketWeapon_Sword() : MarketMiniMart("Sword", 11) {}
};

class MarketWeapon_Used1 : public MarketMiniMart
{
public:
    MarketWeapon_Used1() : MarketMiniMart("", 12) {}
};

class MarketWeapon_Used2 : public MarketMiniMart
{
public:
    MarketWeapon_Used2() : MarketMiniMart("", 13) {}
};

class MarketArmor_Armband : public MarketMiniMart
{
public:
    MarketArmor_Armband() : MarketMiniMart("Armband", 14) {}
};

class MarketArmor_BodyArmor : public MarketMiniMart
{
public:
    MarketArmor_BodyArmor() : MarketMiniMart("BodyArmor", 15) {}
};

class MarketArmor_Greaves : public MarketMiniMart
{
public:
    MarketArmor_Greaves() : MarketMiniMart("Greaves", 16) {}
};

class MarketArmor_Helm : public MarketMiniMart
{
public:
    MarketArmor_Helm() : MarketMiniMart("Helm", 17) {}
};

class MarketArmor_Shield : public MarketMiniMart
{
public:
    MarketArmor_Shield() : MarketMiniMart("Shield", 18) {}
};

class MarketArmor_Used : public MarketMiniMart
{
public:
    MarketArmor_Used() : MarketMiniMart("", 19) {}
};

class MarketMisc_Ring : public MarketMiniMart
{
public:
    MarketMisc_Ring() : MarketMiniMart("Ring", 20) {}
};

class MarketMisc_Bracelet : public MarketMiniMart
{
public:
    MarketMisc_Bracelet() : MarketMiniMart("Bracelet", 21) {}
};

class MarketMisc_Amulet : public MarketMiniMart
{
public:
    MarketMisc_Amulet() : MarketMiniMart("Amulet", 22) {}
};

class MarketMisc_Used : public MarketMiniMart
{
public:
    MarketMisc_Used() : MarketMiniMart("", 24) {}
};

// Scrolls alone may be stocked more than once.
class MarketMisc_Scroll : public MarketMiniMart
{
public:
    MarketMisc_Scroll() : MarketMiniMart("Scroll", 23) {}
    int GetDuplicatesAllowed(const LoadTable& market) const override;
};

// Always on sale: each item goes once to the client's static queue.
class MarketMisc_Static : public MarketMiniMart
{
public:
    MarketMisc_Static() : MarketMiniMart("Static", 24) {}
    void UploadItems() override;
};

} // namespace GAME
