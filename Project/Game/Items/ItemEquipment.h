#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Attributes/Character/CharAttributeStore.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Attributes/Damage/DamageAttributeStore.h"
#include "Game/Attributes/Defense/DefenseAttributeStore.h"
#include "Game/Attributes/RacialBonus.h"
#include "Game/Attributes/Retaliation/RetaliationAttributeStore.h"
#include "Game/Items/CostInfo.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemSkillAugment.h"
#include "Game/Rules/DesignerEquation.h"
#include "Game/Rules/GameRuleTables.h"
#include "Game/Attributes/Skill/SkillAttributeStore_Equipment.h"

namespace GAME {

class CharAttributeAccumulator;
class SkillAttributeAccumulator;
class CombatAttributeAccumulator;
class ItemRelic;
class PetBonus;

// An item a character equips. Everything it is follows from its replica
// info: the base, prefix and suffix records and the seed roll its attributes,
// and the item-cost equations turn them into requirements and a price, so
// two machines holding the same info build the same item.
class ItemEquipment : public Item
{
    GAME_DECLARE_CLASS(ItemEquipment)

public:
    // The five equations of the item-cost record, by the kind's key names.
    enum Equation
    {
        EquationCost,
        EquationStrength,
        EquationDexterity,
        EquationIntelligence,
        EquationLevel,
        EquationCount,
    };

    ItemEquipment();
    ~ItemEquipment() override;

    void Load(const LoadTable& table) override;
    void InitializeItem() override;

    // Kinds read their own affix keys here, after cost and requirements.
    virtual void InitializeEquipmentSpecial(const LoadTable* prefix, const LoadTable* suffix);

    // The variables the equations see; false for a name that is none.
    bool GetDesignerVariable(const char* name, float& value) const override;

    void SetStrengthEquation(const std::string& text) { SetEquation(EquationStrength, text); }
    void SetDexterityEquation(const std::string& text) { SetEquation(EquationDexterity, text); }
    void SetIntelligenceEquation(const std::string& text) { SetEquation(EquationIntelligence, text); }
    void SetLevelRequirementEquation(const std::string& text) { SetEquation(EquationLevel, text); }
    void SetItemCostEquation(const std::string& text) { SetEquation(EquationCost, text); }
    bool HasEquation(Equation which) const { return equations[which] != nullptr; }
    const char* GetEquationKey(Equation which) const { return equationKeys[which]; }

    // The item's identity, the cost summaries, the attribute count and the
    // cost equation's value, as text (the engine's log writes nothing).
    std::string DumpCostAttributes() const override;

    // The computed cost plus a fitted relic's.
    unsigned GetItemCost(bool selling) const override;
    // A fitted relic's classification, else the item's own.
    ItemClassification GetItemClassification() const override;
    // The item's own requirement, or the larger of it and a fitted relic's.
    unsigned GetStrengthRequirement() const override;
    unsigned GetDexterityRequirement() const override;
    unsigned GetIntelligenceRequirement() const override;
    unsigned GetLevelRequirement() const override;
    // The level test, then strength, dexterity and intelligence, each eased
    // by the kind's reduction attributes and a positive global reduction.
    bool AreRequirementsMet(const Character* character) const override;
    void GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const override;

    // Name and item text, the kind's statistics, racial, pet and augment
    // lines, the set, the fitted relic, the requirements.
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const override;
    // The kind's base statistics and bonuses; nothing in the base.
    virtual void CreateUIAttributeText(std::vector<GameTextLine>& lines) const;
    // A kind with a name format names itself by its five tags (name,
    // quality, style, prefix, suffix); others keep the item's name.
    std::u16string GetGameDescription(bool noColor, bool unused) const override;
    void GetUIGameDescription(std::vector<GameTextLine>& lines) const override;
    void GetUIDisplayText_RacialBonus(std::vector<GameTextLine>& lines) const;
    void GetUIDisplayText_PetBonus(std::vector<GameTextLine>& lines) const;

    // The augments and item skills, set membership, relic and pet bonuses
    // go onto the character with the item and come off with it.
    void AttachItem(Character& character, const char* attachPoint) override;
    void DetachItem(Character& character) override;

    // Fits a relic or charm (replacing one already fitted) and installs it on
    // the owner; an empty name only takes the old one out.
    void AddRelic(const std::string& relicName, const std::string& relicBonus, unsigned level);
    bool HasRelic() const { return GetRelic() != nullptr; }
    // Null when none is fitted (or it went away).
    ItemRelic* GetRelic() const;
    // Copies the fitted relic's identity into the item's and installs the
    // relic on the owner again (its level changed).
    virtual void UpdateReplicaInfo();

    // Pictures: "bitmapFemale" for a female owner when there is one, else
    // "bitmap"; loaded on first use.
    GraphicsTexture* GetBitmap() const override;
    virtual void GetBitmapName(std::string& name) const;
    // The fitted relic's overlay, or none.
    virtual const GraphicsTexture* GetUIBitmapOverlay() const;

    const ItemSkillAugment& GetSkillAugment() const { return skillAugment; }
    const std::vector<std::unique_ptr<PetBonus>>& GetPetBonuses() const { return petBonuses; }
    float GetMarketAdjustmentPercent() const { return marketAdjustmentPercent; }
    unsigned GetPetBonusCost() const { return petBonusCost; }
    // Sum of the counts of every cost summary and the augments.
    float GetTotalAttrCostCount() const override;

    virtual void GetCharAttributes(CharAttributeAccumulator& accumulator) const;
    virtual void GetSkillAttributes(SkillAttributeAccumulator& accumulator) const;
    virtual void GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const;
    virtual void GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const;
    virtual void GetRetaliationAttributes(CombatAttributeAccumulator& accumulator) const;
    virtual void GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const;

    // The item's racial bonuses (level 1) that match the races.
    virtual void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const;
    virtual void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) const;
    const std::vector<std::unique_ptr<RacialBonus>>& GetRacialBonuses() const { return racialBonuses; }

    const std::string& GetItemNameTag() const { return itemNameTag; }
    const std::string& GetItemStyleTag() const { return itemStyleTag; }
    const std::string& GetItemQualityTag() const { return itemQualityTag; }
    const std::string& GetPrefixNameTag() const { return prefixNameTag; }
    const std::string& GetSuffixNameTag() const { return suffixNameTag; }
    const std::string& GetItemSetName() const { return itemSetName; }

    const CharAttributeStore_Equipment& GetCharStore() const { return charStore; }
    const SkillAttributeStore_Equipment& GetSkillStore() const { return skillStore; }
    const DamageAttributeStore_Equipment& GetDamageStore() const { return damageStore; }
    const RetaliationAttributeStore_Equipment& GetRetaliationStore() const { return retaliationStore; }
    const DefenseAttributeStore_Equipment& GetDefenseStore() const { return defenseStore; }
    bool IsArmor() const { return isArmor; }
    CombatAttributeRegion GetDefenseRegion() const { return region; }
    // Primary and secondary reduction types of strength, dexterity and
    // intelligence (0 for none).
    CharAttributeType GetPrimaryReduction(unsigned which) const { return primaryReductions[which]; }
    CharAttributeType GetSecondaryReduction(unsigned which) const { return secondaryReductions[which]; }

protected:
    // The text lists of the five stores, which the kinds' tooltips order.
    struct StoreTexts
    {
        std::vector<std::u16string> damage[3];
        std::vector<std::u16string> defense[2];
        std::vector<std::u16string> retaliation[3];
        std::vector<std::u16string> character[2]; // headers, then attributes
        std::vector<std::u16string> skill;
    };
    StoreTexts CreateStoreTexts() const;
    // The format of the kind's name, plain or with an affix; null for none.
    virtual const char* GetNameFormat(bool /*magical*/) const { return nullptr; }

    // The kinds' constants, set by their constructors.
    void SetEquationKeys(const char* cost, const char* strength, const char* dexterity, const char* intelligence,
                         const char* level);
    void SetRequirementReductions(CharAttributeType strength, CharAttributeType dexterity,
                                  CharAttributeType intelligence);
    void SetSecondaryReductions(CharAttributeType strength, CharAttributeType dexterity,
                                CharAttributeType intelligence);
    void SetIsArmor(bool value) { isArmor = value; }
    void SetDefenseRegion(CombatAttributeRegion value) { region = value; }

    CostInfo_ShieldAttributes& GetShieldCostInfo() { return shieldCost; }
    const CostInfo_ShieldAttributes& GetShieldCostInfo() const { return shieldCost; }

private:
    // The equations' view of the item.
    class EquationSource : public EquationInterface_Algebra
    {
    public:
        explicit EquationSource(const ItemEquipment& item) : item(item) {}
        bool GetDesignerVariable(const char* name, float& value) override
        {
            return item.GetDesignerVariable(name, value);
        }

    private:
        const ItemEquipment& item;
    };

    void SetEquation(Equation which, const std::string& text);
    void LoadEquations();
    // Everything a previous InitializeItem computed, so a second one starts
    // from the record again and adds nothing twice.
    void ResetComputedState();
    void ApplyAffix(const LoadTable& affix, bool prefix, float& scale);
    void RaiseClassification(const LoadTable& table);
    bool FindSummaryVariable(const std::string& name, float& value) const;
    void CreateItemRacialBonus(const LoadTable& table);
    void CreateItemPetBonus(const std::string& record);
    // Strength, dexterity and intelligence with their reductions.
    struct RequirementCheck
    {
        float have;
        float need;
        float reduction;
    };
    std::array<RequirementCheck, 3> GetAttributeRequirementChecks(const Character* character) const;
    void DestroyRelic();

    std::string itemNameTag;
    std::string itemStyleTag;
    std::string itemQualityTag;
    std::string prefixNameTag;
    std::string suffixNameTag;
    std::string itemSetName;
    std::string itemCostName;
    bool hidePrefixName = false;
    bool hideSuffixName = false;
    float attributeScalePercent = 0.0f;
    float itemCostScalePercent = 0.0f;

    CharAttributeStore_Equipment charStore;
    SkillAttributeStore_Equipment skillStore;
    DamageAttributeStore_Equipment damageStore;
    RetaliationAttributeStore_Equipment retaliationStore;
    DefenseAttributeStore_Equipment defenseStore;

    CostInfo_CharacterAttributes charCost;
    CostInfo_SkillAttributes skillCost;
    CostInfo_DefenseAttributes defenseCost;
    CostInfo_DamageAttributes damageCost;
    CostInfo_DamageAttributes retaliationCost;
    CostInfo_SkillAugments augmentCost;
    CostInfo_ShieldAttributes shieldCost;

    std::array<const char*, EquationCount> equationKeys{};
    std::array<std::unique_ptr<DesignerEquation_Algebra>, EquationCount> equations;
    EquationSource equationSource{*this};

    bool isArmor = false;
    CombatAttributeRegion region = static_cast<CombatAttributeRegion>(0);
    std::array<CharAttributeType, 3> primaryReductions{};
    std::array<CharAttributeType, 3> secondaryReductions{};

    std::vector<std::unique_ptr<RacialBonus>> racialBonuses;
    std::vector<std::unique_ptr<PetBonus>> petBonuses;
    ItemSkillAugment skillAugment;
    uint32_t relicId = 0; // owned; destroyed through the object manager

    ItemPicture bitmap;
    ItemPicture bitmapFemale;

    // What the equations and affixes made of the record's values.
    unsigned strengthRequirement = 0, dexterityRequirement = 0, intelligenceRequirement = 0, levelRequirement = 0;
    ItemClassification classification = ItemClassificationCommon;
    unsigned itemCost = 0;
    unsigned prefixCost = 0;
    unsigned suffixCost = 0;
    int prefixLevelRequirement = 0;
    int suffixLevelRequirement = 0;
    float marketAdjustmentPercent = 0.0f;
    unsigned petBonusCost = 0;
};

} // namespace GAME
