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
#include "Game/Rules/DesignerEquation.h"
#include "Game/Rules/GameRuleTables.h"
#include "Game/Skills/Attributes/SkillAttributeStore_Equipment.h"

namespace GAME {

class CharAttributeAccumulator;
class SkillAttributeAccumulator;
class CombatAttributeAccumulator;

// The block figures a shield prices itself by.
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

    unsigned GetItemCost(bool selling) const override;
    ItemClassification GetItemClassification() const override { return classification; }
    unsigned GetStrengthRequirement() const override { return strengthRequirement; }
    unsigned GetDexterityRequirement() const override { return dexterityRequirement; }
    unsigned GetIntelligenceRequirement() const override { return intelligenceRequirement; }
    unsigned GetLevelRequirement() const override { return levelRequirement; }
    // Sum of the counts of every cost summary and the augments.
    float GetTotalAttrCostCount() const;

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
    // "bitmapFemale" for a female owner when it has one, else "bitmap".
    const std::string& GetBitmapName() const;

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

    std::string itemNameTag;
    std::string itemStyleTag;
    std::string itemQualityTag;
    std::string prefixNameTag;
    std::string suffixNameTag;
    std::string bitmapName;
    std::string bitmapFemaleName;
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
    float augmentLevel = 0.0f;
    int32_t augmentCount = 0;
    CostInfo_ShieldAttributes shieldCost;

    std::array<const char*, EquationCount> equationKeys{};
    std::array<std::unique_ptr<DesignerEquation_Algebra>, EquationCount> equations;
    EquationSource equationSource{*this};

    bool isArmor = false;
    CombatAttributeRegion region = static_cast<CombatAttributeRegion>(0);
    std::array<CharAttributeType, 3> primaryReductions{};
    std::array<CharAttributeType, 3> secondaryReductions{};

    std::vector<std::unique_ptr<RacialBonus>> racialBonuses;

    // What the equations and affixes made of the record's values.
    unsigned strengthRequirement = 0, dexterityRequirement = 0, intelligenceRequirement = 0, levelRequirement = 0;
    ItemClassification classification = ItemClassificationCommon;
    unsigned itemCost = 0;
    bool costComputed = false;
    unsigned prefixCost = 0;
    unsigned suffixCost = 0;
    int prefixLevelRequirement = 0;
    int suffixLevelRequirement = 0;
    float marketAdjustmentPercent = 0.0f;
};

} // namespace GAME
