#pragma once

#include <string>
#include <vector>

#include "Engine/Models/Actor.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Characters/CharacterTypes.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/ItemSoundPak.h"
#include "Game/Rules/GameRuleTables.h"

namespace GAME {

class Character;
class CursorHandler;
class GameTextLine;
class GMIEffect;
class GraphicsTexture;
enum class PhysicsSurface : uint32_t;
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
    static constexpr int kSparkleMinMs = 3000;
    static constexpr int kSparkleRangeMs = 2000;
    static constexpr const char* kDefaultWaterDropSound = "records/sounds/soundpak/bodyfalls/FallMdGooPak.dbr";

    Item();
    ~Item() override = default;

    // The actor's record, then the item's keys.
    void Load(const LoadTable& table) override;

    // The item the info describes, made from its base record under its object
    // id (a new id when 0, or when another object already holds that id), or
    // null when the record is not an item's. The object manager owns it:
    // destroy it with DestroyObjectEx.
    static Item* CreateItem(const ItemReplicaInfo& info);

    // Copies the info, keeping the item's own object id and record.
    void SetItemReplicaInfo(const ItemReplicaInfo& info);
    virtual void GetItemReplicaInfo(ItemReplicaInfo& info) const { info = replicaInfo; }
    virtual void InitializeItem() { initialized = true; }
    bool IsInitialized() const { return initialized; }

    // Whether every part the item is made of was found (true for a plain item).
    virtual bool IsComplete() const { return true; }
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

    // truncate(base + base x scale % + 0.5): the record's price.
    virtual unsigned GetItemCost(bool selling) const;
    unsigned GetItemLevel() const { return itemLevel; }
    virtual ItemClassification GetItemClassification() const { return classification; }
    // "itemLevel"; every other name is unknown to the base.
    virtual bool GetDesignerVariable(const char* name, float& value) const;

    // Requirements from the record; 0 is none.
    virtual unsigned GetLevelRequirement() const { return levelRequirement; }
    virtual unsigned GetStrengthRequirement() const { return strengthRequirement; }
    virtual unsigned GetDexterityRequirement() const { return dexterityRequirement; }
    virtual unsigned GetIntelligenceRequirement() const { return intelligenceRequirement; }
    // The base tests the level only, less the character's level reduction.
    virtual bool AreRequirementsMet(const Character* character) const;
    // The quick test of the equipment control; falls back on
    // AreRequirementsMet when any given value is short.
    bool IsItemAvailable(const Character* character, unsigned strength, unsigned dexterity,
                         unsigned intelligence) const;
    virtual void GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const;

    // True when it may not be picked up while the owner has one of its record.
    bool CannotPickUpMultiple() const { return cannotPickUpMultiple; }
    bool IsPickupOk() const { return pickupOk; }
    void SetPickupOk(bool value) { pickupOk = value; }
    bool IsOfInterest() const { return !cannotPickUp && pickupOk; }

    // What the cursor carries when the item is picked up in a window: the
    // left button always moves it; the right button uses the kinds that can
    // be used (null for the rest). The caller owns the handler.
    virtual CursorHandler* CreatePrimaryCursorHandler(Character* character);
    virtual CursorHandler* CreateSecondaryCursorHandler(Character* character);

    void SetAltPickUpLocation(const WorldVec3& location);
    const WorldVec3& GetAltPickUpLocation() const { return altPickUpLocation; }
    void ClearAltPickUpLocation() { altPickUpLocation = WorldVec3(); }

    // The interface's placement sound.
    virtual void PlayDropSound();
    // The landing sound: the water pak on water, the 3-D pak elsewhere;
    // nothing while that pak still plays.
    virtual void PlayDropSoundWorld(PhysicsSurface surface);
    // The next landing plays its sound again.
    virtual void SetDropSoundToPlay() { dropSoundPending = true; }
    bool IsDropSoundPending() const { return dropSoundPending; }

    // Milliseconds until the next sparkle.
    int GetSparkleCountdown() const { return sparkleCountdown; }

    // Starts the fade-out; destroyed when it has run when `destroy` is set.
    void Dissolve(bool destroy);

    // The mesh-instance effect put on the item from outside (ice on a frozen
    // owner's weapon); the mesh instance owns it. Null clears it.
    void SetGMIEffect(GMIEffect* effect) { gmiEffect = effect; }
    GMIEffect* GetGMIEffect() const { return gmiEffect; }

    // Texts: the classification's colour code (unless `noColor`), then the
    // localized name without line codes, trimmed.
    std::u16string GetGameDescription(bool noColor, bool unused) const override;
    virtual void GetUIGameDescription(std::vector<GameTextLine>& lines) const;
    virtual void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const;
    virtual void GetFullItemDescription(std::u16string& text) const;

    // Hidden and attached by name when `attachPoint` is null, else at the point.
    virtual void AttachItem(Character& character, const char* attachPoint);
    virtual void DetachItem(Character& character);
    // The character the item is attached to, or null.
    Character* GetCharacter() const;

    // Entity overrides.
    bool OccludesPathing() const override { return false; }
    bool IncludeInMinimap() const override { return GetItemClassification() == ItemClassificationQuest; }
    bool GetShouldRenderAcrossPortals() const override { return true; }
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override;
    void CollisionCallback(const CollisionData& data) override;
    void InitialUpdate() override;
    void UpdateSelf(int elapsedMs) override;
    bool ShouldServerSpawn() const override { return true; }
    bool ShouldSaveState() const override { return true; }
    void SaveState(BinaryWriter& writer) const override;
    void RestoreState(BinaryReader& reader) override;
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    void ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;

    // Whether a requirement `need` is met by `have` under a reduction in
    // percent: need 0 always is; otherwise round(need - need x r %) <= have.
    static bool MeetsRequirements(float have, float need, float reductionPercent);
    // One "ItemRequirements" line by the four cases; nothing for need <= 0.
    static void GenerateRequirementText(float have, float need, float reductionPercent, const char* tag,
                                        std::vector<GameTextLine>& lines);

protected:
    // Gives a designer-placed item its identity: own id and record, a fresh
    // seed, no affixes. Nothing once initialized.
    virtual void RandomizeItem();
    unsigned GetBaseItemCost() const { return baseCost; }
    // Raises the classification to the table's, never lowers it.
    void SetItemClassification(const LoadTable& table);
    void PickSparkleTime();
    virtual void Sparkle();

    ItemReplicaInfo replicaInfo;

private:
    GMIEffect* gmiEffect = nullptr;
    uint32_t characterId = 0;
    Character_Gender gender = Character_GenderNone;
    ItemReplicaInfo pendingInfo;
    WorldVec3 pendingLocation;
    WorldVec3 altPickUpLocation;
    ItemSoundPak dropSound;
    ItemSoundPak dropSound3D;
    ItemSoundPak dropSoundWater;
    std::string itemText;
    ItemClassification classification = ItemClassificationCommon;
    unsigned baseCost = 0;
    float costScalePercent = 0.0f;
    unsigned itemLevel = 0;
    unsigned strengthRequirement = 0;
    unsigned dexterityRequirement = 0;
    unsigned intelligenceRequirement = 0;
    unsigned levelRequirement = 0;
    int sparkleCountdown = 0;
    bool initialized = false;
    bool pickupOk = true;
    bool cannotPickUp = true; // until the record says otherwise
    bool cannotPickUpMultiple = false;
    bool dropSoundPending = true;
    bool destroyWhenDissolved = false;
};

} // namespace GAME
