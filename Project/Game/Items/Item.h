#pragma once

#include "Engine/Models/Actor.h"
#include "Game/Characters/CharacterTypes.h"
#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

class GMIEffect;
class GraphicsTexture;
enum Market_TypeEnum : int32_t; // MarketClient.h: 4 is "everything else"

// The equipment place an item fits.
enum Item_Type : int32_t
{
    Item_TypeNone = 0,
    Item_TypeHead = 1,
    Item_TypeNeck = 2,
    Item_TypeUpperBody = 3,
    Item_TypeLowerBody = 4,
    Item_TypeFinger = 5,
    Item_TypeForearm = 6,
    Item_TypeShield = 7,
    Item_TypeWeapon = 8,
    Item_TypeClothing = 9,
    Item_TypeArtifact = 10,
};

// The base of every item: an actor made from its replica info.
class Item : public Actor
{
    GAME_DECLARE_CLASS(Item)

public:
    Item() = default;
    ~Item() override = default;

    // The actor's record, then the price and the pick-up rule.
    void Load(const LoadTable& table) override;

    // The item the info describes, made from its base record under its object
    // id (a new id when 0), or null when the record is not an item's. The
    // object manager owns it: destroy it with DestroyObjectEx.
    static Item* CreateItem(const ItemReplicaInfo& info);

    // Copies the info, keeping the item's own object id and record.
    void SetItemReplicaInfo(const ItemReplicaInfo& info);
    virtual void GetItemReplicaInfo(ItemReplicaInfo& info) const { info = replicaInfo; }
    virtual void InitializeItem() { initialized = true; }
    bool IsInitialized() const { return initialized; }

    // Whether every part the item is made of was found (true for a plain item).
    virtual bool IsComplete() const { return true; }
    // The placement sound of the interface.
    virtual void PlayDropSound() {}
    // Its inventory picture; its size is the item's footprint in a sack.
    virtual GraphicsTexture* GetBitmap() const { return nullptr; }
    // The gender of the character it is shown for.
    void SetGender(Character_Gender value) { gender = value; }
    Character_Gender GetGender() const { return gender; }

    virtual Item_Type GetItemType() const { return Item_TypeNone; }
    // Hand-use bits of the right and left hand.
    virtual uint32_t GetRightHandType() const { return 0; }
    virtual uint32_t GetLeftHandType() const { return 0; }
    virtual Market_TypeEnum GetItemMarketType() const { return static_cast<Market_TypeEnum>(4); }

    // Its price; the buying and selling rules come with the items.
    virtual unsigned GetItemCost(bool /*selling*/) const { return cost; }
    // True when it may not be picked up while the owner has one of its record.
    bool CannotPickUpMultiple() const { return cannotPickUpMultiple; }

    // Whether the item may still be picked up.
    bool IsPickupOk() const { return pickupOk; }
    void SetPickupOk(bool value) { pickupOk = value; }

    // The mesh-instance effect put on the item from outside (ice on a frozen
    // owner's weapon); the mesh instance owns it. Null clears it.
    void SetGMIEffect(GMIEffect* effect) { gmiEffect = effect; }
    GMIEffect* GetGMIEffect() const { return gmiEffect; }

private:
    GMIEffect* gmiEffect = nullptr;
    Character_Gender gender = Character_GenderNone;
    ItemReplicaInfo replicaInfo;
    bool initialized = false;
    bool pickupOk = true;
    unsigned cost = 0;
    bool cannotPickUpMultiple = false;
};

} // namespace GAME
