#pragma once

#include <string>
#include <vector>

#include "Engine/Models/Actor.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Characters/CharacterTypes.h"
#include "Game/Items/ItemBlocks.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/ItemSoundPak.h"
#include "Game/Rules/GameRuleTables.h"

namespace GAME {

class CharAttributeAccumulator;
class Character;
class CombatAttributeAccumulator;
class CursorHandler;
class GameTextLine;
class GMIEffect;
class GraphicsAnim;
class GraphicsTexture;
class SkillAttributeAccumulator;
struct RacialBonus_Damage;
struct RacialBonus_Defense;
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

// An inventory picture a record names: loaded through the graphics engine on
// first use, released with its holder.
class ItemPicture
{
public:
    ItemPicture() = default;
    ~ItemPicture() { Release(); }
    ItemPicture(const ItemPicture&) = delete;
    ItemPicture& operator=(const ItemPicture&) = delete;

    // Another name releases the picture loaded under the old one.
    void SetName(const std::string& value);
    const std::string& GetName() const { return name; }
    // Null without a name or a graphics engine, or when the file gives no
    // picture (missing or unreadable).
    GraphicsTexture* Get() const;
    // Whether the texture holds a picture of its own: false for none, and for
    // the engine's stand-in that takes the place of a missing or unreadable file.
    static bool HoldsPicture(const GraphicsTexture* texture);
    // The same, answering the picture's size when it holds one.
    static bool HoldsPicture(const GraphicsTexture* texture, float& width, float& height);

private:
    void Release();

    std::string name;
    mutable const GraphicsTexture* texture = nullptr;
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
    // Unloads the idle animation; the sound paks go with their holders.
    ~Item() override;

    // Every kind of item is made in a block kept per thread (ItemBlocks).
    static void* operator new(std::size_t size) { return ItemBlocks::Take(size); }
    static void operator delete(void* block, std::size_t size) { ItemBlocks::Give(block, size); }

    // The actor's record, then the item's keys.
    void Load(const LoadTable& table) override;
    // The actor's resources, the three sound paks and the idle animation.
    bool PreLoad(int elapsedMs, bool force) override;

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
    // Its inventory picture; its size is the item's footprint in a sack. An
    // item without one cannot lie in a sack.
    virtual GraphicsTexture* GetBitmap() const { return nullptr; }
    // The picture's file name, left as it is by the base.
    virtual void GetBitmapName(std::string& /*name*/) const {}
    // Text drawn over the picture (a stack count), left as it is by the base.
    virtual void GetUIBitmapText(std::u16string& /*text*/) const {}
    // A second picture drawn over the first (a fitted relic), none here.
    virtual const GraphicsTexture* GetUIBitmapOverlay() const { return nullptr; }
    // Whether the usage line of the tooltip is left out.
    virtual void SuppressTextDirections(bool value) { textDirectionsSuppressed = value; }
    bool AreTextDirectionsSuppressed() const { return textDirectionsSuppressed; }
    // The reagent kind an artifact formula names this item by.
    virtual const char* GetHintTag() const { return "xtagArtifactReagentTypeEquipment"; }

    // What the item adds to its wearer: nothing for a plain item.
    virtual void GetCharAttributes(CharAttributeAccumulator& /*accumulator*/) const {}
    virtual void GetSkillAttributes(SkillAttributeAccumulator& /*accumulator*/) const {}
    virtual void GetOffensiveDamageAttributes(CombatAttributeAccumulator& /*accumulator*/) const {}
    virtual void GetOffensiveModifierAttributes(CombatAttributeAccumulator& /*accumulator*/) const {}
    virtual void GetRetaliationAttributes(CombatAttributeAccumulator& /*accumulator*/) const {}
    virtual void GetDefenseAttributes(CombatAttributeAccumulator& /*accumulator*/) const {}
    virtual void ContributeRacialBonusDamage(const std::vector<std::string>& /*races*/,
                                             RacialBonus_Damage& /*out*/) const
    {
    }
    virtual void ContributeRacialBonusDefense(const std::vector<std::string>& /*races*/,
                                              RacialBonus_Defense& /*out*/) const
    {
    }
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
    // Visible again, and idling again when it has an idle animation.
    virtual void DetachItem(Character& character);
    // Brings the info up to date with what the item holds (a fitted relic).
    virtual void UpdateReplicaInfo() {}
    // Further items of its kind this one stands for.
    virtual unsigned GetNumberInStack() const { return 0; }
    // The identity as text; the engine's log writes nothing, so it is returned.
    virtual std::string DumpCostAttributes() const { return replicaInfo.Dump(); }
    // The character the item is attached to, or null.
    Character* GetCharacter() const;

    // Entity overrides.
    bool OccludesPathing() const override { return false; }
    bool IncludeInMinimap() const override { return GetItemClassification() == ItemClassificationQuest; }
    bool GetShouldRenderAcrossPortals() const override { return true; }
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override;
    void CollisionCallback(const CollisionData& data) override;
    // Fell too fast: put back onto the floor below.
    void HitMaxFallVelocityCallback() override;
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
    // A kind's starting classification, set in its constructor.
    void SetStartingClassification(ItemClassification value) { classification = value; }
    void PickSparkleTime();
    // The classification's sparkle effect at a random point of the item's
    // mesh box, then the next countdown; nothing in the editors.
    virtual void Sparkle();
    virtual float GetTotalAttrCostCount() const { return 0.0f; }
    // The animation played while the item lies in the world (loaded on the
    // first update); a kind sets it while loading.
    void SetIdleAnimationName(const std::string& name) { idleAnimationName = name; }
    const std::string& GetIdleAnimationName() const { return idleAnimationName; }
    const GraphicsAnim* GetIdleAnimation() const { return idleAnimation; }

    ItemReplicaInfo replicaInfo;

private:
    void LoadIdleAnimation();
    void PlayIdleAnimation();

    GMIEffect* gmiEffect = nullptr;
    std::string idleAnimationName;
    const GraphicsAnim* idleAnimation = nullptr;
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
    bool textDirectionsSuppressed = false;
    bool destroyWhenDissolved = false;
};

} // namespace GAME
