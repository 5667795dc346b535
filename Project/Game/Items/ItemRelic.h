#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Attributes/AttributePak.h"
#include "Game/Attributes/RacialBonus.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemSkillAugment.h"

namespace GAME {

class CharAttributeAccumulator;
class CombatAttributeAccumulator;
class Character;
class CursorHandler;
class Entity;
class PetBonus;
class SkillAttributeAccumulator;

// A relic or charm, made of shards; its level is the number of pieces it
// holds. Shards of one record combine until complete, when the relic draws a
// completion bonus from its table with its own seed. Fitted into equipment it
// adds its attributes (per level), its completion bonus, cost, requirements
// and classification to the item.
class ItemRelic : public Item
{
    GAME_DECLARE_CLASS(ItemRelic)

public:
    ItemRelic();
    ~ItemRelic() override;

    void Load(const LoadTable& table) override;
    // The level from the identity's var1 (when set); once complete the
    // record's augments; the completion bonus's attributes, augments, racial
    // and pet bonus; then the augment's item skills.
    void InitializeItem() override;

    // The equipment kinds a relic may go into, as its record names them.
    static constexpr const char* kAllowedItemKeys[] = {"amulet", "bracelet", "ring",   "armband", "helmet",
                                                       "greaves", "bodyArmor", "shield", "bow",    "spear",
                                                       "staff",   "axe",      "mace",  "sword"};
    static constexpr unsigned kAllowedItemKinds = sizeof(kAllowedItemKeys) / sizeof(kAllowedItemKeys[0]);

    // Combines into another relic, or fits or combines into equipment. The
    // level left afterwards is what remains of this relic (0 when used up:
    // the caller removes it).
    virtual bool UseRelicOn(Entity* target, bool playSound);
    // Whether the relic combines with the target: an incomplete relic with an
    // incomplete one of its record; with equipment, a relic of its record
    // already fitted there, or an empty place the equipment kind allows
    // (fitsIntoItem set; Epic and Legendary items refuse, with the dialog
    // when showError).
    virtual bool CanRelicBeUsedOn(Entity* target, bool& fitsIntoItem, bool showError);
    // Sets the level and the identity's var1 together, so a reload keeps it.
    virtual void SetRelicLevel(unsigned level);
    virtual unsigned GetRelicLevel() const { return relicLevel; }
    unsigned GetCompletedRelicLevel() const { return completedLevel; }
    bool IsComplete() const override { return relicLevel >= completedLevel; }

    ItemClassification GetItemClassification() const override { return ItemClassificationRelic; }
    const char* GetHintTag() const override { return tags.hint; }
    // The "itemCost" element of the level (level 0 the last) with the pet
    // bonuses' costs and adjustments, truncated.
    unsigned GetItemCost(bool selling) const override;

    // The level test, then strength, dexterity and intelligence eased only by
    // a positive global reduction.
    bool AreRequirementsMet(const Character* character) const override;
    void GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const override;

    // The relic's attributes at its level, then the bonus's at level 1.
    void GetCharAttributes(CharAttributeAccumulator& accumulator) const override;
    void GetSkillAttributes(SkillAttributeAccumulator& accumulator) const override;
    void GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const override;
    void GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const override;
    void GetRetaliationAttributes(CombatAttributeAccumulator& accumulator) const override;
    void GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const override;
    void ContributeRacialBonusDefense(const std::vector<std::string>& races,
                                      RacialBonus_Defense& out) const override;

    // Augments, item skills and pet bonuses of the relic on its holder.
    void InstallOnCharacter(Character& character) const;
    void RemoveFromCharacter(Character& character) const;

    // Name, pieces or completion, description, attributes, the bonus once
    // complete, requirements and the usage line.
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const override;
    // The relic's part of its item's tooltip: name, pieces or completion,
    // attributes, racial and pet lines, and once complete the bonus.
    virtual void GetBoundUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const;
    // Drawn over the item holding it: the full overlay once complete, the
    // partial one before; reloaded when completeness changed.
    virtual const GraphicsTexture* GetRelicOverlayBitmap() const;
    void ReloadOverlayBitmap() const;
    const std::string& GetOverlayBitmapName() const;
    // Its inventory picture: the shard's while incomplete, the relic's once
    // complete. The name is always the relic's.
    GraphicsTexture* GetBitmap() const override { return IsComplete() ? relicPicture.Get() : shardPicture.Get(); }
    void GetBitmapName(std::string& name) const override { name = relicPicture.GetName(); }
    // The pieces held while incomplete; nothing once complete.
    void GetUIBitmapText(std::u16string& text) const override;

    const ItemSkillAugment& GetSkillAugment() const { return skillAugment; }

    // A combining handler while the character meets the relic's requirements.
    CursorHandler* CreateSecondaryCursorHandler(Character* character) override;

    // The text tags of a kind: a charm names its pieces otherwise.
    struct TextTags
    {
        const char* shard;
        const char* complete;
        const char* ratio;
        const char* bonusTitle;
        const char* directions;
        const char* error;
        const char* hint;
    };
    const TextTags& GetTextTags() const { return tags; }

protected:
    // Adds pieces up to the completed level and returns the overflow;
    // completing draws the bonus. A complete relic takes nothing (0).
    virtual unsigned AddToRelicLevel(unsigned count, bool playSound);
    // Same record (any case or separator) and the other one incomplete.
    virtual bool TestCompatibility(const ItemRelic* other) const;
    // The allowed-items table against the equipment's class.
    virtual bool ItemUseFilter(Entity* target) const;
    void SetTextTags(const TextTags& value) { tags = value; }

private:
    bool SameRecord(const std::string& record) const;
    static unsigned NonNegativeLevel(int value);
    void ResetBonuses();
    void LoadBonus(const std::string& bonusRecord);
    void UnloadOverlay() const;
    void PlaySound(const ItemSoundPak& sound) const;
    // The item's name lines, then how many pieces it holds (or that it is whole).
    void AppendNameAndPieces(std::vector<GameTextLine>& lines) const;
    void AppendCompletionBonusLines(std::vector<GameTextLine>& lines, bool withPetBonus) const;

    TextTags tags;
    unsigned relicLevel = 1;
    unsigned completedLevel = 0;
    std::vector<int> levelCosts;
    float costScalePercent = 0.0f;
    std::string petBonusName;
    std::string bonusTableName;
    std::string descriptionText;
    std::string overlayName;
    std::string partialOverlayName;
    AttributePak relicAttributes;
    std::unique_ptr<AttributePak> bonusAttributes; // of the completion bonus
    std::unique_ptr<RacialBonus> racialBonus;
    std::unique_ptr<RacialBonus> bonusRacialBonus;
    std::unique_ptr<PetBonus> petBonus;
    std::unique_ptr<PetBonus> bonusPetBonus;
    ItemSkillAugment skillAugment;
    ItemSoundPak relicToRelicSound;
    ItemSoundPak relicToItemSound;
    ItemSoundPak relicCompleteSound;
    mutable const GraphicsTexture* overlay = nullptr;
    mutable bool overlayComplete = false;
    ItemPicture shardPicture;
    ItemPicture relicPicture;
    bool allowed[kAllowedItemKinds] = {};
};

// A relic of animal parts: only its texts differ.
class ItemCharm : public ItemRelic
{
    GAME_DECLARE_CLASS(ItemCharm)

public:
    ItemCharm();
};

} // namespace GAME
