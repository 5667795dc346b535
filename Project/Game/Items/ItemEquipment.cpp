#include "Game/Items/ItemEquipment.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(ItemEquipment, Item)

namespace {

const char* const kDefaultItemCostRecord = "Records/Game/ItemCost.dbr";

const LoadTable* LoadRecord(const std::string& path)
{
    ObjectManager* objects = ObjectManager::Get();
    return path.empty() || objects == nullptr ? nullptr : objects->LoadTableFile(path);
}

unsigned RoundedRequirement(float value)
{
    return static_cast<unsigned>(std::max(value, 0.0f) + 0.5f);
}

} // namespace

ItemEquipment::ItemEquipment()
{
    SetEquationKeys("", "", "", "", "");
}

ItemEquipment::~ItemEquipment() = default;

void ItemEquipment::SetEquationKeys(const char* cost, const char* strength, const char* dexterity,
                                    const char* intelligence, const char* level)
{
    equationKeys = {cost, strength, dexterity, intelligence, level};
}

void ItemEquipment::SetRequirementReductions(CharAttributeType strength, CharAttributeType dexterity,
                                             CharAttributeType intelligence)
{
    primaryReductions = {strength, dexterity, intelligence};
}

void ItemEquipment::SetSecondaryReductions(CharAttributeType strength, CharAttributeType dexterity,
                                           CharAttributeType intelligence)
{
    secondaryReductions = {strength, dexterity, intelligence};
}

void ItemEquipment::Load(const LoadTable& table)
{
    Item::Load(table);
    itemNameTag = table.GetValue("itemNameTag", "");
    itemStyleTag = table.GetValue("itemStyleTag", "");
    itemQualityTag = table.GetValue("itemQualityTag", "");
    bitmapName = table.GetValue("bitmap", "");
    bitmapFemaleName = table.GetValue("bitmapFemale", "");
    attributeScalePercent = table.GetFloat("attributeScalePercent", 0.0f);
    itemSetName = table.GetValue("itemSetName", "");
    hidePrefixName = table.GetBool("hidePrefixName", false);
    hideSuffixName = table.GetBool("hideSuffixName", false);
    itemCostScalePercent = table.GetFloat("itemCostScalePercent", 0.0f);
    itemCostName = table.GetValue("itemCostName", "");
    LoadEquations();
    ResetComputedState();
    // An item not yet built from a replica already shows its record's own
    // bonus; InitializeItem rebuilds the list with the affixes'.
    if (RacialBonus* bonus = RacialBonus::CreateFromTable(table))
        racialBonuses.emplace_back(bonus);
}

void ItemEquipment::LoadEquations()
{
    const LoadTable* costRecord = LoadRecord(itemCostName.empty() ? kDefaultItemCostRecord : itemCostName);
    for (int which = 0; which < EquationCount; ++which)
    {
        const char* key = equationKeys[which];
        const std::string text = costRecord != nullptr && key[0] != '\0' ? costRecord->GetValue(key, "") : "";
        SetEquation(static_cast<Equation>(which), text);
    }
}

void ItemEquipment::SetEquation(Equation which, const std::string& text)
{
    equations[which].reset();
    if (text.empty())
        return;
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    // A text that does not parse leaves the item without that equation.
    if (equation->ParseEquation(text.c_str(), &equationSource))
        equations[which] = std::move(equation);
}

void ItemEquipment::ResetComputedState()
{
    prefixNameTag.clear();
    suffixNameTag.clear();
    charStore.Clear();
    skillStore.Clear();
    damageStore.Clear();
    retaliationStore.Clear();
    defenseStore.Clear();
    charCost = {};
    skillCost = {};
    defenseCost = {};
    damageCost = {};
    retaliationCost = {};
    augmentLevel = 0.0f;
    augmentCount = 0;
    racialBonuses.clear();
    strengthRequirement = Item::GetStrengthRequirement();
    dexterityRequirement = Item::GetDexterityRequirement();
    intelligenceRequirement = Item::GetIntelligenceRequirement();
    levelRequirement = Item::GetLevelRequirement();
    classification = Item::GetItemClassification();
    itemCost = 0;
    costComputed = false;
    prefixCost = 0;
    suffixCost = 0;
    prefixLevelRequirement = 0;
    suffixLevelRequirement = 0;
    marketAdjustmentPercent = 0.0f;
}

void ItemEquipment::RaiseClassification(const LoadTable& table)
{
    const ItemClassification value =
        GameEngine::ResolveItemClassificationEnum(table.GetValue("itemClassification", ""));
    if (value > classification)
        classification = value;
}

void ItemEquipment::ApplyAffix(const LoadTable& affix, bool prefix, float& scale)
{
    std::string& nameTag = prefix ? prefixNameTag : suffixNameTag;
    nameTag = affix.GetValue("lootRandomizerName", "");
    const int cost = affix.GetInt("lootRandomizerCost", 0);
    (prefix ? prefixCost : suffixCost) = cost > 0 ? static_cast<unsigned>(cost) : 0u;
    scale += affix.GetFloat("lootRandomizerScale", 0.0f);
    (prefix ? prefixLevelRequirement : suffixLevelRequirement) = affix.GetInt("levelRequirement", 0);
    marketAdjustmentPercent += affix.GetFloat("marketAdjustmentPercent", 0.0f);
    RaiseClassification(affix);
    if (prefix ? hidePrefixName : hideSuffixName)
        nameTag.clear();
}

void ItemEquipment::InitializeItem()
{
    Item::InitializeItem();
    // A second build of the same object must not keep what the first added.
    ResetComputedState();

    const LoadTable* base = LoadRecord(GetObjectName());
    if (base == nullptr)
        return;

    ItemReplicaInfo info;
    GetItemReplicaInfo(info);
    const LoadTable* prefix = LoadRecord(info.prefixName);
    const LoadTable* suffix = LoadRecord(info.suffixName);
    for (const LoadTable* affix : {prefix, suffix})
        if (affix != nullptr)
            if (RacialBonus* bonus = RacialBonus::CreateFromTable(*affix))
                racialBonuses.emplace_back(bonus);
    if (RacialBonus* bonus = RacialBonus::CreateFromTable(*base))
        racialBonuses.emplace_back(bonus);

    // One generator feeds the stores in this order: the order is part of
    // every item's identity across machines.
    RandomUniform random;
    random.Seed(info.seed);
    charStore.SetRandomGen(&random);
    skillStore.SetRandomGen(&random);
    damageStore.SetRandomGen(&random);
    retaliationStore.SetRandomGen(&random);
    defenseStore.SetRandomGen(&random);
    charStore.Load(*base, prefix, suffix, isArmor);
    skillStore.Load(*base, prefix, suffix, isArmor);
    damageStore.Load(*base, prefix, suffix, isArmor);
    retaliationStore.Load(*base, prefix, suffix, isArmor);
    defenseStore.Load(*base, prefix, suffix, isArmor, region);

    float scale = 0.0f;
    if (prefix != nullptr)
        ApplyAffix(*prefix, true, scale);
    if (suffix != nullptr)
        ApplyAffix(*suffix, false, scale);

    const float totalScale = scale + attributeScalePercent;
    if (totalScale != 0.0f)
    {
        charStore.ScaleAttributes(totalScale);
        skillStore.ScaleAttributes(totalScale);
        damageStore.ScaleAttributes(totalScale);
        retaliationStore.ScaleAttributes(totalScale);
        defenseStore.ScaleAttributes(totalScale);
    }
    skillStore.AddJitter(20.0f);

    charStore.GetCostInfo(charCost);
    skillStore.GetCostInfo(skillCost);
    defenseStore.GetCostInfo(defenseCost);
    damageStore.GetCostInfo(damageCost);
    retaliationStore.GetCostInfo(retaliationCost);

    if (equations[EquationCost] != nullptr)
    {
        const float e = (*equations[EquationCost])();
        itemCost = static_cast<unsigned>(
            static_cast<int64_t>(e + e * (marketAdjustmentPercent + itemCostScalePercent) * 0.01f + 0.5f));
        costComputed = true;
    }
    const std::pair<Equation, unsigned*> requirements[] = {
        {EquationStrength, &strengthRequirement},
        {EquationDexterity, &dexterityRequirement},
        {EquationIntelligence, &intelligenceRequirement},
        {EquationLevel, &levelRequirement},
    };
    for (const auto& [which, requirement] : requirements)
        if (*requirement == 0 && equations[which] != nullptr)
            *requirement = RoundedRequirement((*equations[which])());
    const int level = std::max({static_cast<int>(levelRequirement), prefixLevelRequirement, suffixLevelRequirement});
    levelRequirement = level > 0 ? static_cast<unsigned>(level) : 0u;

    if (!itemSetName.empty() && gGameEngine != nullptr)
        gGameEngine->LoadItemSet(itemSetName);

    charStore.SetRandomGen(nullptr);
    skillStore.SetRandomGen(nullptr);
    damageStore.SetRandomGen(nullptr);
    retaliationStore.SetRandomGen(nullptr);
    defenseStore.SetRandomGen(nullptr);

    InitializeEquipmentSpecial(prefix, suffix);
}

void ItemEquipment::InitializeEquipmentSpecial(const LoadTable* /*prefix*/, const LoadTable* /*suffix*/) {}

unsigned ItemEquipment::GetItemCost(bool selling) const
{
    // Without a cost equation the record's price stands.
    return costComputed ? itemCost : Item::GetItemCost(selling);
}

float ItemEquipment::GetTotalAttrCostCount() const
{
    const CostInfo_CharacterAttributes& c = charCost;
    const int32_t count = c.primary.count + c.secondary.count + c.bonus.count + c.primaryModifier.count +
                          c.secondaryModifier.count + c.bonusModifier.count + c.attackSpeed.count +
                          c.otherSpeed.count + c.attackSpeedModifier.count + c.otherSpeedModifier.count +
                          skillCost.affixCount + defenseCost.count + damageCost.count + retaliationCost.count +
                          augmentCount;
    return static_cast<float>(count);
}

bool ItemEquipment::FindSummaryVariable(const std::string& name, float& value) const
{
    using Getter = std::function<float(const ItemEquipment&)>;
    auto sum = [](CostInfo_CharacterAttributes::Sum CostInfo_CharacterAttributes::*field, bool count) -> Getter {
        return [field, count](const ItemEquipment& item) {
            const auto& s = item.charCost.*field;
            return count ? static_cast<float>(s.count) : s.sum;
        };
    };
    using C = CostInfo_CharacterAttributes;
    static const std::map<std::string, Getter> variables = {
        {"itemAttrScale", [](const ItemEquipment& i) { return i.attributeScalePercent; }},
        {"charPrimaryAtt", sum(&C::primary, false)},
        {"charPrimaryAttCount", sum(&C::primary, true)},
        {"charSecondaryAtt", sum(&C::secondary, false)},
        {"charSecondaryAttCount", sum(&C::secondary, true)},
        {"charBonus", sum(&C::bonus, false)},
        {"charBonusCount", sum(&C::bonus, true)},
        {"charPrimaryMod", sum(&C::primaryModifier, false)},
        {"charPrimaryModCount", sum(&C::primaryModifier, true)},
        {"charSecondaryMod", sum(&C::secondaryModifier, false)},
        {"charSecondaryModCount", sum(&C::secondaryModifier, true)},
        {"charBonusMod", sum(&C::bonusModifier, false)},
        {"charBonusModCount", sum(&C::bonusModifier, true)},
        {"charAttackSpeed", sum(&C::attackSpeed, false)},
        {"charAttackSpeedCount", sum(&C::attackSpeed, true)},
        {"charOtherSpeed", sum(&C::otherSpeed, false)},
        {"charOtherSpeedCount", sum(&C::otherSpeed, true)},
        {"charAttackSpeedMod", sum(&C::attackSpeedModifier, false)},
        {"charAttackSpeedModCount", sum(&C::attackSpeedModifier, true)},
        {"charOtherSpeedMod", sum(&C::otherSpeedModifier, false)},
        {"charOtherSpeedModCount", sum(&C::otherSpeedModifier, true)},
        {"skillAttrBase", [](const ItemEquipment& i) { return i.skillCost.valueSum; }},
        {"skillAttrBonus", [](const ItemEquipment& i) { return i.skillCost.affixValueSum; }},
        {"skillAttrModifier", [](const ItemEquipment& i) { return i.skillCost.modifierSum; }},
        {"skillAttrBonusCount", [](const ItemEquipment& i) { return static_cast<float>(i.skillCost.affixCount); }},
        {"defenseAttrArmor", [](const ItemEquipment& i) { return i.defenseCost.armor; }},
        {"defenseAttrBase", [](const ItemEquipment& i) { return i.defenseCost.base; }},
        {"defenseAttrBaseDuration", [](const ItemEquipment& i) { return i.defenseCost.baseDuration; }},
        {"defenseAttrMod", [](const ItemEquipment& i) { return i.defenseCost.mod; }},
        {"defenseAttrModDuration", [](const ItemEquipment& i) { return i.defenseCost.modDuration; }},
        {"defenseAttrCount", [](const ItemEquipment& i) { return static_cast<float>(i.defenseCost.count); }},
        {"damageAvgBase", [](const ItemEquipment& i) { return i.damageCost.avgBase; }},
        {"damageAvgPierceRatio", [](const ItemEquipment& i) { return i.damageCost.avgPierceRatio; }},
        {"damageAvgBonus", [](const ItemEquipment& i) { return i.damageCost.avgBonus; }},
        {"damageAvgOverTime", [](const ItemEquipment& i) { return i.damageCost.avgOverTime; }},
        {"damageMod", [](const ItemEquipment& i) { return i.damageCost.mod; }},
        {"damageModDur", [](const ItemEquipment& i) { return i.damageCost.modDur; }},
        {"damageCount", [](const ItemEquipment& i) { return static_cast<float>(i.damageCost.count); }},
        {"retaliationAvgBonus", [](const ItemEquipment& i) { return i.retaliationCost.avgBonus; }},
        {"retaliationAvgOverTime", [](const ItemEquipment& i) { return i.retaliationCost.avgOverTime; }},
        {"retaliationMod", [](const ItemEquipment& i) { return i.retaliationCost.mod; }},
        {"retaliationModDur", [](const ItemEquipment& i) { return i.retaliationCost.modDur; }},
        {"retaliationCount", [](const ItemEquipment& i) { return static_cast<float>(i.retaliationCost.count); }},
        {"skillAugmentLevel", [](const ItemEquipment& i) { return i.augmentLevel; }},
        {"skillAugmentCount", [](const ItemEquipment& i) { return static_cast<float>(i.augmentCount); }},
        {"shieldBlockChance", [](const ItemEquipment& i) { return i.shieldCost.blockChance; }},
        {"shieldBlockDefense", [](const ItemEquipment& i) { return i.shieldCost.blockDefense; }},
        {"shieldBlockAbsorption", [](const ItemEquipment& i) { return i.shieldCost.blockAbsorption; }},
        {"shieldBlockRecoveryTime", [](const ItemEquipment& i) { return i.shieldCost.blockRecoveryTime; }},
        {"totalAttCount", [](const ItemEquipment& i) { return i.GetTotalAttrCostCount(); }},
        {"itemBaseCost", [](const ItemEquipment& i) { return static_cast<float>(i.GetBaseItemCost()); }},
        {"itemPrefixCost", [](const ItemEquipment& i) { return static_cast<float>(i.prefixCost); }},
        {"itemSuffixCost", [](const ItemEquipment& i) { return static_cast<float>(i.suffixCost); }},
        {"petBonusCost", [](const ItemEquipment&) { return 0.0f; }},
        // Known to the designers' tables but never summed.
        {"charAttrBase", [](const ItemEquipment&) { return 0.0f; }},
        {"charAttrBonus", [](const ItemEquipment&) { return 0.0f; }},
        {"charAttrModifier", [](const ItemEquipment&) { return 0.0f; }},
        {"charAttrSpeed", [](const ItemEquipment&) { return 0.0f; }},
        {"charAttrBonusCount", [](const ItemEquipment&) { return 0.0f; }},
    };
    const auto found = variables.find(name);
    if (found == variables.end())
        return false;
    value = found->second(*this);
    return true;
}

bool ItemEquipment::GetDesignerVariable(const char* name, float& value) const
{
    if (name == nullptr)
        return false;
    if (Item::GetDesignerVariable(name, value))
        return true;
    return FindSummaryVariable(name, value);
}

const std::string& ItemEquipment::GetBitmapName() const
{
    return bitmapName;
}

void ItemEquipment::GetCharAttributes(CharAttributeAccumulator& accumulator) const
{
    charStore.AddToAccumulator(accumulator, 1);
}

void ItemEquipment::GetSkillAttributes(SkillAttributeAccumulator& accumulator) const
{
    skillStore.AddToAccumulator(accumulator, 1);
}

void ItemEquipment::GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const
{
    damageStore.AddDamageToAccumulator(accumulator, 1);
}

void ItemEquipment::GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const
{
    damageStore.AddModifierToAccumulator(accumulator, 1);
}

void ItemEquipment::GetRetaliationAttributes(CombatAttributeAccumulator& accumulator) const
{
    retaliationStore.AddDamageToAccumulator(accumulator, 1);
    retaliationStore.AddModifierToAccumulator(accumulator, 1);
}

void ItemEquipment::GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    defenseStore.AddToAccumulator(accumulator, 1);
}

void ItemEquipment::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const
{
    for (const auto& bonus : racialBonuses)
        bonus->AddDamage(races, out, 1);
}

void ItemEquipment::ContributeRacialBonusDefense(const std::vector<std::string>& races,
                                                 RacialBonus_Defense& out) const
{
    for (const auto& bonus : racialBonuses)
        bonus->AddDefense(races, out, 1);
}

} // namespace GAME
