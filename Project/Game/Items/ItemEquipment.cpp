/*
 * Builds a piece of equipment from its base record, up to two affix records and a seed, then
 * answers for its price, requirements, texts and bonuses. Load reads the record's fields and
 * parses the equations; InitializeItem clears what was computed, rolls the attribute stores from
 * one seeded generator, applies affixes and scaling, and evaluates the equations on the collected
 * cost sums. A bound relic is a separate object known by its id, and most queries add its share to
 * the item's own. Attaching installs augments, set membership, relic and pet bonuses on a
 * character, and detaching takes the same ones off.
 */
#include "Game/Items/ItemEquipment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/ItemSet.h"
#include "Game/Items/PetBonus.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

GAME_REGISTER_CLASS(ItemEquipment, Item)

namespace {

const char* const kDefaultItemCostRecord = "Records/Game/ItemCost.dbr";

// Rounds half up and turns negative results into 0 before the unsigned cast, which is undefined
// for values of -1 and below: 12.4 gives 12, 12.5 gives 13, -3 gives 0.
unsigned RoundedRequirement(float value)
{
    return static_cast<unsigned>(std::max(value, 0.0f) + 0.5f);
}

// The larger of the item's and its relic's requirement, compared as floats.
unsigned LargerRequirement(unsigned own, const ItemRelic* relic, unsigned (Item::*getter)() const)
{
    // Without a relic the item's own need is returned untouched. Otherwise an own need of 40 and a
    // relic's 55 give 55; the two are never added.
    if (relic == nullptr)
        return own;
    return static_cast<unsigned>(std::max(static_cast<float>(own), static_cast<float>((relic->*getter)())));
}

} // namespace

ItemEquipment::ItemEquipment()
{
    // Empty keys mean no equations: LoadEquations skips a key whose first character is the
    // terminator.
    SetEquationKeys("", "", "", "", "");
}

ItemEquipment::~ItemEquipment()
{
    // The relic is an object of its own in the object manager, so it has to be destroyed along
    // with the item.
    DestroyRelic();
}

// Only the id is stored, so the relic is looked up on every call and a null result is a normal
// case that each caller handles. Methods needing it more than once fetch it once at their start.
ItemRelic* ItemEquipment::GetRelic() const
{
    return FindObject<ItemRelic>(relicId);
}

void ItemEquipment::DestroyRelic()
{
    if (ItemRelic* relic = GetRelic(); relic != nullptr)
        ObjectManager::Get()->DestroyObjectEx(relic, __FILE__, __LINE__);
    // Cleared even when the lookup found nothing, so that a stale id is not looked up again.
    relicId = 0;
}

// The pointers are kept, not the characters, so the strings must outlive the item; literals do.
// The order of the five must match the Equation enumerators, because LoadEquations uses those as
// the index. Keys have to be set before Load, which is where they are read.
void ItemEquipment::SetEquationKeys(const char* cost, const char* strength, const char* dexterity,
                                    const char* intelligence, const char* level)
{
    equationKeys = {cost, strength, dexterity, intelligence, level};
}

// Names, for each attribute, the character attribute that lowers its requirement. A 0 means there
// is none, and GetAttributeRequirementChecks then skips the lookup.
void ItemEquipment::SetRequirementReductions(CharAttributeType strength, CharAttributeType dexterity,
                                             CharAttributeType intelligence)
{
    primaryReductions = {strength, dexterity, intelligence};
}

// A second reduction per attribute, added on top of the primary one rather than replacing it.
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
    bitmap.SetName(table.GetValue("bitmap", ""));
    bitmapFemale.SetName(table.GetValue("bitmapFemale", ""));
    attributeScalePercent = table.GetFloat("attributeScalePercent", 0.0f);
    itemSetName = table.GetValue("itemSetName", "");
    hidePrefixName = table.GetBool("hidePrefixName", false);
    hideSuffixName = table.GetBool("hideSuffixName", false);
    itemCostScalePercent = table.GetFloat("itemCostScalePercent", 0.0f);
    itemCostName = table.GetValue("itemCostName", "");
    // Needs itemCostName, so it comes after that field is read.
    LoadEquations();
    // Clears the racial bonuses and augments, so it has to run before the two loads below or it
    // would wipe what they add.
    ResetComputedState();
    // An item not yet built from a replica already shows its record's own
    // bonus and augments; InitializeItem rebuilds both with the affixes'.
    CreateItemRacialBonus(table);
    skillAugment.Load(table);
}

// Adds at most one bonus per table. A table that yields none adds no entry, so the list holds no
// null pointers.
void ItemEquipment::CreateItemRacialBonus(const LoadTable& table)
{
    if (RacialBonus* bonus = RacialBonus::CreateFromTable(table))
        racialBonuses.emplace_back(bonus);
}

void ItemEquipment::CreateItemPetBonus(const std::string& record)
{
    std::unique_ptr<PetBonus> bonus = PetBonus::CreateFromRecord(record);
    if (bonus == nullptr)
        return;
    // The running total is passed in, so the bonuses of base, prefix and suffix accumulate. The
    // market percentage is the one reached so far: 0 for the base record, then including the
    // prefix's own, then both affixes'.
    int cost = static_cast<int>(petBonusCost);
    bonus->ContributeCost(cost, marketAdjustmentPercent);
    // A negative total is stored as 0 instead of wrapping to a huge unsigned price.
    petBonusCost = cost > 0 ? static_cast<unsigned>(cost) : 0u;
    petBonuses.push_back(std::move(bonus));
}

void ItemEquipment::LoadEquations()
{
    // A record that names no cost table uses the shared default one. If the table cannot be
    // loaded, every text below is empty and the item ends up with no equations.
    const LoadTable* costRecord = LoadRecordTable(itemCostName.empty() ? kDefaultItemCostRecord : itemCostName);
    for (int which = 0; which < EquationCount; ++which)
    {
        const char* key = equationKeys[which];
        const std::string text = costRecord != nullptr && key[0] != '\0' ? costRecord->GetValue(key, "") : "";
        SetEquation(static_cast<Equation>(which), text);
    }
}

void ItemEquipment::SetEquation(Equation which, const std::string& text)
{
    // The old equation goes first, so loading an empty text removes it instead of leaving the
    // previous one in force.
    equations[which].reset();
    if (text.empty())
        return;
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    // A text that does not parse leaves the item without that equation.
    if (equation->ParseEquation(text.c_str(), &equationSource))
        equations[which] = std::move(equation);
}

// Brings the item back to what its record alone says, without affixes or rolled attributes. Both
// Load and InitializeItem call it, so a new field that a build adds to must be cleared here too,
// or a second build would count it twice.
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
    augmentCost = {};
    racialBonuses.clear();
    petBonuses.clear();
    petBonusCost = 0;
    skillAugment.Clear();
    // The Item:: prefix is needed: this class's own getters return the very fields being reset,
    // merged with the relic's values.
    strengthRequirement = Item::GetStrengthRequirement();
    dexterityRequirement = Item::GetDexterityRequirement();
    intelligenceRequirement = Item::GetIntelligenceRequirement();
    levelRequirement = Item::GetLevelRequirement();
    // The record's own classification is the floor from which RaiseClassification climbs.
    classification = Item::GetItemClassification();
    itemCost = 0;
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
    // Only ever raises: a later affix with a lower classification leaves the one already reached.
    // This relies on the enumerators being ordered from low to high.
    if (value > classification)
        classification = value;
}

// Adds one affix record to the item. Name tag, cost and level requirement are kept per side, while
// scale and market percentage are summed over both, so a prefix scale of 10 and a suffix scale of
// 15 leave 25 in the caller's scale.
void ItemEquipment::ApplyAffix(const LoadTable& affix, bool prefix, float& scale)
{
    std::string& nameTag = prefix ? prefixNameTag : suffixNameTag;
    nameTag = affix.GetValue("lootRandomizerName", "");
    const int cost = affix.GetInt("lootRandomizerCost", 0);
    (prefix ? prefixCost : suffixCost) = cost > 0 ? static_cast<unsigned>(cost) : 0u;
    scale += affix.GetFloat("lootRandomizerScale", 0.0f);
    (prefix ? prefixLevelRequirement : suffixLevelRequirement) = affix.GetInt("levelRequirement", 0);
    // Must precede the pet bonus below, whose cost is worked out with this percentage.
    marketAdjustmentPercent += affix.GetFloat("marketAdjustmentPercent", 0.0f);
    skillAugment.Load(affix);
    RaiseClassification(affix);
    // Hiding drops only the name. The affix's cost, scale, augments and classification still
    // count, and GetGameDescription then treats this side as having no affix.
    if (prefix ? hidePrefixName : hideSuffixName)
        nameTag.clear();
    CreateItemPetBonus(affix.GetValue("petBonusName", ""));
}

// Builds the finished item from its identity. The steps depend on each other: stores are loaded
// before they are scaled, scaled before their costs are collected, and the costs are collected
// before the equations run. Without a base record it stops early, leaving the reset state and no
// relic.
void ItemEquipment::InitializeItem()
{
    Item::InitializeItem();
    // A second build of the same object must not keep what the first added:
    // racial and pet bonuses, augments and the relic are made again.
    ResetComputedState();
    // The empty name only removes the old relic; the names held in replicaInfo stay, and the relic
    // is made again near the end.
    AddRelic("", "", 0);
    skillAugment.SetOwner(GetObjectId());

    const LoadTable* base = LoadRecordTable(GetObjectName());
    if (base == nullptr)
        return;
    // Base augments go in before those of the affixes, which ApplyAffix adds to the same object.
    skillAugment.Load(*base);

    ItemReplicaInfo info;
    GetItemReplicaInfo(info);
    const LoadTable* prefix = LoadRecordTable(info.prefixName);
    const LoadTable* suffix = LoadRecordTable(info.suffixName);
    // Racial bonuses are added in the order prefix, suffix, base, and GetUIDisplayText_RacialBonus
    // shows them in that order. Either affix may be null when the item has none.
    for (const LoadTable* affix : {prefix, suffix})
        if (affix != nullptr)
            CreateItemRacialBonus(*affix);
    CreateItemRacialBonus(*base);
    // Pet bonuses go the other way round: the base's first, then the prefix's and the suffix's
    // from ApplyAffix.
    CreateItemPetBonus(base->GetValue("petBonusName", ""));

    // One generator feeds the stores in this order: the order is part of
    // every item's identity across machines.
    RandomUniform random;
    // The same seed with the same records repeats the same rolls, so the values need not be stored
    // with the item. Adding, removing or reordering a draw changes every store loaded after it.
    random.Seed(info.seed);
    charStore.SetRandomGen(&random);
    skillStore.SetRandomGen(&random);
    damageStore.SetRandomGen(&random);
    retaliationStore.SetRandomGen(&random);
    defenseStore.SetRandomGen(&random);
    // Each store takes base, prefix and suffix in a single load, so the affixes' attributes are
    // part of the same sequence of rolls.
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

    // The affixes' scale and the record's own percentage are added, not multiplied: 25 from
    // affixes and 10 from the record scale once by 35. Opposite values such as 10 and -10 cancel
    // out, and scaling is skipped.
    const float totalScale = scale + attributeScalePercent;
    if (totalScale != 0.0f)
    {
        charStore.ScaleAttributes(totalScale);
        skillStore.ScaleAttributes(totalScale);
        damageStore.ScaleAttributes(totalScale);
        retaliationStore.ScaleAttributes(totalScale);
        defenseStore.ScaleAttributes(totalScale);
    }
    // Comes after scaling, so the jitter itself is not scaled, and before the costs are collected.
    skillStore.AddJitter(20.0f);

    // FindSummaryVariable reads these structs, so they have to be filled before an equation is
    // evaluated.
    charStore.GetCostInfo(charCost);
    skillStore.GetCostInfo(skillCost);
    defenseStore.GetCostInfo(defenseCost);
    damageStore.GetCostInfo(damageCost);
    retaliationStore.GetCostInfo(retaliationCost);
    skillAugment.GetCostInfo(augmentCost.augmentLevel, augmentCost.augmentCount);

    if (equations[EquationCost] != nullptr)
    {
        // The two percentages are summed before they are applied. With e = 1000, a market
        // adjustment of 10 and a cost scale of 5 the result is 1000 + 150 + 0.5, cut to 1150. With
        // a sum of -120 it falls below zero and is clamped to 0.
        const float e = (*equations[EquationCost])();
        // A price below nothing would wrap to one no purse holds: it stays 0.
        const auto rounded =
            static_cast<int64_t>(e + e * (marketAdjustmentPercent + itemCostScalePercent) * 0.01f + 0.5f);
        // The 64-bit step leaves room to clamp at both ends before narrowing to unsigned.
        itemCost = static_cast<unsigned>(std::clamp<int64_t>(rounded, 0, UINT32_MAX));
    }
    // Pairs each equation with the field it fills, so that one loop serves all four. Cost is left
    // out because it has its own adjustment and rounding above.
    const std::pair<Equation, unsigned*> requirements[] = {
        {EquationStrength, &strengthRequirement},
        {EquationDexterity, &dexterityRequirement},
        {EquationIntelligence, &intelligenceRequirement},
        {EquationLevel, &levelRequirement},
    };
    // A requirement written in the record wins: one of 50 stays 50 whatever the equation gives.
    // Only a 0 is filled in, for example with 46 from an equation result of 45.6.
    for (const auto& [which, requirement] : requirements)
        if (*requirement == 0 && equations[which] != nullptr)
            *requirement = RoundedRequirement((*equations[which])());
    // The strictest of item, prefix and suffix applies: 12, 20 and 8 give 20. The comparison is
    // signed because the affix values come from the table as int and may be negative.
    const int level = std::max({static_cast<int>(levelRequirement), prefixLevelRequirement, suffixLevelRequirement});
    levelRequirement = level > 0 ? static_cast<unsigned>(level) : 0u;

    // GetUIDisplayText later asks the engine for the set under this same name.
    if (!itemSetName.empty() && gGameEngine != nullptr)
        gGameEngine->LoadItemSet(itemSetName);
    // Waits until base and both affixes have added their augments.
    skillAugment.CreateSkills();
    AddRelic(info.relicName, info.relicBonus, info.var1);

    // The generator is a local variable, so the stores must let go of it before this method
    // returns or they would hold dangling pointers.
    charStore.SetRandomGen(nullptr);
    skillStore.SetRandomGen(nullptr);
    damageStore.SetRandomGen(nullptr);
    retaliationStore.SetRandomGen(nullptr);
    defenseStore.SetRandomGen(nullptr);

    // Runs last, so an override finds costs, requirements, augments and relic in place. Either
    // affix pointer may be null, and an override also has to expect that it is not reached when
    // the base record is missing.
    InitializeEquipmentSpecial(prefix, suffix);
}

void ItemEquipment::InitializeEquipmentSpecial(const LoadTable* /*prefix*/, const LoadTable* /*suffix*/) {}

// The selling flag affects only the relic's part; the item's own price is the same both ways.
unsigned ItemEquipment::GetItemCost(bool selling) const
{
    const ItemRelic* relic = GetRelic();
    // Without a cost equation the item costs nothing of its own.
    return itemCost + (relic != nullptr ? relic->GetItemCost(selling) : 0u);
}

ItemClassification ItemEquipment::GetItemClassification() const
{
    const ItemRelic* relic = GetRelic();
    // The relic's classification replaces the item's own altogether, even when it is the lower of
    // the two.
    return relic != nullptr ? relic->GetItemClassification() : classification;
}

unsigned ItemEquipment::GetStrengthRequirement() const
{
    const ItemRelic* relic = GetRelic();
    return LargerRequirement(strengthRequirement, relic, &Item::GetStrengthRequirement);
}

unsigned ItemEquipment::GetDexterityRequirement() const
{
    const ItemRelic* relic = GetRelic();
    return LargerRequirement(dexterityRequirement, relic, &Item::GetDexterityRequirement);
}

unsigned ItemEquipment::GetIntelligenceRequirement() const
{
    const ItemRelic* relic = GetRelic();
    return LargerRequirement(intelligenceRequirement, relic, &Item::GetIntelligenceRequirement);
}

unsigned ItemEquipment::GetLevelRequirement() const
{
    const ItemRelic* relic = GetRelic();
    return LargerRequirement(levelRequirement, relic, &Item::GetLevelRequirement);
}

// Gathers need, have and reduction for strength, dexterity and intelligence, in that order.
// AreRequirementsMet and GetUIRequirementText both build on it, so the verdict and the displayed
// lines rest on the same numbers.
std::array<ItemEquipment::RequirementCheck, 3>
ItemEquipment::GetAttributeRequirementChecks(const Character* character) const
{
    const unsigned needs[3] = {GetStrengthRequirement(), GetDexterityRequirement(), GetIntelligenceRequirement()};
    const CharAttributeType haves[3] = {CharAttributeType_Strength, CharAttributeType_Dexterity,
                                        CharAttributeType_Intelligence};
    std::array<RequirementCheck, 3> checks{};
    for (unsigned which = 0; which < 3; ++which) {
        RequirementCheck& check = checks[which];
        check.need = static_cast<float>(needs[which]);
        // Without a character only the need is filled in.
        if (character == nullptr)
            continue;
        check.have = character->GetTotalCharAttribute(haves[which]);
        if (primaryReductions[which] != 0)
            check.reduction = character->GetTotalCharAttribute(primaryReductions[which]);
        if (secondaryReductions[which] != 0)
            check.reduction += character->GetTotalCharAttribute(secondaryReductions[which]);
        // Only a global reduction that eases counts.
        const float global = character->GetTotalCharAttribute(CharAttributeType_GlobalReqReduction);
        // Reductions add up: primary 10, secondary 5 and global 20 make 35. With a global value of
        // -20 the sum stays 15.
        if (global > 0.0f)
            check.reduction += global;
    }
    return checks;
}

bool ItemEquipment::AreRequirementsMet(const Character* character) const
{
    // The base class's conditions come first, and a failure there ends the check before any
    // attribute is looked up.
    if (!Item::AreRequirementsMet(character))
        return false;
    for (const RequirementCheck& check : GetAttributeRequirementChecks(character))
        if (!MeetsRequirements(check.have, check.need, check.reduction))
            return false;
    return true;
}

void ItemEquipment::GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const
{
    Item::GetUIRequirementText(character, lines);
    // The order must match that of GetAttributeRequirementChecks, since both are read with the
    // same index.
    const char* const tags[3] = {"Strength", "Dexterity", "Intelligence"};
    const auto checks = GetAttributeRequirementChecks(character);
    for (unsigned which = 0; which < 3; ++which)
        GenerateRequirementText(checks[which].have, checks[which].need, checks[which].reduction, tags[which],
                                lines);
}

// Adds nothing here, which leaves a gap in GetUIDisplayText for a derived class to fill with its
// attribute lines.
void ItemEquipment::CreateUIAttributeText(std::vector<GameTextLine>& /*lines*/) const {}

// Returns each store's texts apart instead of appending them to a list, so the caller decides on
// their order and on what goes between them.
ItemEquipment::StoreTexts ItemEquipment::CreateStoreTexts() const
{
    StoreTexts texts;
    damageStore.CreateText(texts.damage[0], texts.damage[1], texts.damage[2], 1);
    defenseStore.CreateText(texts.defense[0], texts.defense[1], 1);
    retaliationStore.CreateText(texts.retaliation[0], texts.retaliation[1], texts.retaliation[2], 1);
    charStore.CreateText(texts.character[0], texts.character[1], 1);
    skillStore.CreateText(texts.skill, 1);
    return texts;
}

// Composes the name through a localized format that receives item, quality, style, prefix and
// suffix tags. The format depends on whether at least one affix name is visible. When there is no
// format or no localization manager, the base class's description is used instead.
std::u16string ItemEquipment::GetGameDescription(bool noColor, bool unused) const
{
    const char* format = GetNameFormat(!prefixNameTag.empty() || !suffixNameTag.empty());
    LocalizationManager* localization = LocalizationManager::Instance();
    if (format == nullptr || localization == nullptr)
        return Item::GetGameDescription(noColor, unused);
    std::u16string text;
    if (!noColor && gGameEngine != nullptr)
        text = gGameEngine->GetItemColorText(GetItemClassification());
    if (const char16_t* name =
            localization->Localize(format, itemNameTag, itemQualityTag, itemStyleTag, prefixNameTag, suffixNameTag))
        text += name;
    return TrimSpacesKeepBraces(StripFormatCodes(text));
}

void ItemEquipment::GetUIGameDescription(std::vector<GameTextLine>& lines) const
{
    if (GetNameFormat(false) == nullptr) {
        Item::GetUIGameDescription(lines);
        return;
    }
    const GameTextClass style =
        gGameEngine != nullptr ? gGameEngine->GetItemTextClass(GetItemClassification()) : GameTextClassItemNameCommon;
    // The colour comes from the text class of the line, so the description is requested without
    // its colour text.
    lines.emplace_back(style, GetGameDescription(true, false), false);
}

void ItemEquipment::GetUIDisplayText_RacialBonus(std::vector<GameTextLine>& lines) const
{
    for (const auto& bonus : racialBonuses)
        bonus->GetUIDisplayText(1, GameTextClassItemBonuses, lines);
}

void ItemEquipment::GetUIDisplayText_PetBonus(std::vector<GameTextLine>& lines) const
{
    for (const auto& bonus : petBonuses)
        bonus->GetUIDisplayText(GameTextClassItemBonuses, lines, 1);
}

// The order of the calls is the order of the lines on screen: base text, attributes, racial and
// pet bonuses, augments, set, relic and finally requirements. Set and relic each get a blank line
// before them only when they are present, while the requirements are always preceded by one.
void ItemEquipment::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const
{
    const ItemRelic* relic = GetRelic();
    Item::GetUIDisplayText(character, lines);
    CreateUIAttributeText(lines);
    GetUIDisplayText_RacialBonus(lines);
    GetUIDisplayText_PetBonus(lines);
    skillAugment.GetUIDisplayText(GameTextClassItemBonuses, lines);
    if (const ItemSet* set = !itemSetName.empty() && gGameEngine != nullptr ? gGameEngine->GetItemSet(itemSetName)
                                                                             : nullptr) {
        AppendBlankTextLine(lines);
        // Without a character the set is described with an empty list of owned pieces.
        set->GetUIDisplayText(character != nullptr ? character->GetItemsInSet(itemSetName)
                                                   : std::vector<std::string>(),
                              lines);
    }
    if (relic != nullptr) {
        AppendBlankTextLine(lines);
        relic->GetBoundUIDisplayText(character, lines);
    }
    AppendBlankTextLine(lines);
    GetUIRequirementText(character, lines);
}

// Puts everything the item grants on the character. DetachItem has to undo each step, so an effect
// added here needs its counterpart there or it would outlast the item.
void ItemEquipment::AttachItem(Character& character, const char* attachPoint)
{
    const ItemRelic* relic = GetRelic();
    Item::AttachItem(character, attachPoint);
    skillAugment.InstallOnCharacter(character);
    if (!itemSetName.empty())
        character.AddItemToSet(itemSetName, GetObjectName());
    if (relic != nullptr)
        relic->InstallOnCharacter(character);
    for (const auto& bonus : petBonuses)
        bonus->InstallOnCharacter(character, 1);
}

// Removes with the same set name, object name and bonus level that AttachItem used.
void ItemEquipment::DetachItem(Character& character)
{
    const ItemRelic* relic = GetRelic();
    Item::DetachItem(character);
    skillAugment.RemoveFromCharacter(character);
    if (!itemSetName.empty())
        character.RemoveItemFromSet(itemSetName, GetObjectName());
    if (relic != nullptr)
        relic->RemoveFromCharacter(character);
    for (const auto& bonus : petBonuses)
        bonus->RemoveFromCharacter(character, 1);
}

// Replaces the relic. The old one is taken off the wearer while it still exists, then destroyed,
// and only then is the new one made and put on. An empty name just removes the relic and leaves
// replicaInfo as it was. An item without an owner goes through the same steps without installing
// anything.
void ItemEquipment::AddRelic(const std::string& relicName, const std::string& relicBonus, unsigned level)
{
    Character* owner = GetCharacter();
    if (const ItemRelic* relic = GetRelic(); relic != nullptr && owner != nullptr)
        relic->RemoveFromCharacter(*owner);
    DestroyRelic();
    if (!relicName.empty()) {
        ItemReplicaInfo info;
        info.baseName = relicName;
        info.relicBonus = relicBonus;
        info.var1 = level;
        Item* made = Item::CreateItem(info);
        // The name may lead to an object that is not a relic. That object is destroyed at once,
        // because nothing would hold on to it, and relicId stays 0.
        if (ItemRelic* relic = DynamicCast<ItemRelic>(made); relic != nullptr)
            relicId = relic->GetObjectId();
        else if (made != nullptr)
            ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
        // The identity keeps the names even when they made no relic.
        replicaInfo.relicName = relicName;
        replicaInfo.relicBonus = relicBonus;
        replicaInfo.var1 = level;
    }
    if (const ItemRelic* relic = GetRelic(); relic != nullptr && owner != nullptr)
        relic->InstallOnCharacter(*owner);
}

// Copies the relic's present record name, bonus and level into the item's identity, so that a
// rebuild from it makes the same relic. Without a relic the stored names are left alone.
void ItemEquipment::UpdateReplicaInfo()
{
    const ItemRelic* relic = GetRelic();
    if (relic == nullptr)
        return;
    ItemReplicaInfo info;
    relic->GetItemReplicaInfo(info);
    replicaInfo.relicName = info.baseName;
    replicaInfo.relicBonus = info.relicBonus;
    replicaInfo.var1 = relic->GetRelicLevel();
    if (Character* owner = GetCharacter(); owner != nullptr) {
        // Taken off and put on again so that the wearer has the relic in its present state, and
        // has it only once.
        relic->RemoveFromCharacter(*owner);
        relic->InstallOnCharacter(*owner);
    }
}

GraphicsTexture* ItemEquipment::GetBitmap() const
{
    // The female picture is used only when the record names one; otherwise both genders share the
    // ordinary bitmap. GetBitmapName makes the same choice and has to be changed together with
    // this.
    const bool female = GetGender() == Character_GenderFemale && !bitmapFemale.GetName().empty();
    return female ? bitmapFemale.Get() : bitmap.Get();
}

void ItemEquipment::GetBitmapName(std::string& name) const
{
    const bool female = GetGender() == Character_GenderFemale && !bitmapFemale.GetName().empty();
    name = female ? bitmapFemale.GetName() : bitmap.GetName();
}

const GraphicsTexture* ItemEquipment::GetUIBitmapOverlay() const
{
    const ItemRelic* relic = GetRelic();
    return relic != nullptr ? relic->GetRelicOverlayBitmap() : nullptr;
}

// Lists each cost summary as text, then evaluates the cost equation afresh. The figure shown is
// the bare equation result, before the market and scale percentages that InitializeItem applies to
// itemCost.
std::string ItemEquipment::DumpCostAttributes() const
{
    std::string text = Item::DumpCostAttributes();
    text += DumpCostInfo(charCost);
    text += DumpCostInfo(skillCost);
    text += DumpCostInfo(defenseCost);
    text += DumpCostInfo(damageCost);
    text += DumpRetaliationCostInfo(retaliationCost);
    text += DumpCostInfo(augmentCost);
    char line[128];
    std::snprintf(line, sizeof(line), "Total Attr Count %f\n", GetTotalAttrCostCount());
    text += line;
    if (equations[EquationCost] != nullptr) {
        const float value = (*equations[EquationCost])();
        std::snprintf(line, sizeof(line), "^bCalculated Cost: %f, Rounded Cost: %f\n", value,
                      std::trunc(value + 0.5f));
        text += line;
    }
    return text;
}

// Counts the attributes in the character, skill, defense, damage, retaliation and augment
// summaries. Racial bonuses, pet bonuses and shield values are not part of it.
float ItemEquipment::GetTotalAttrCostCount() const
{
    const CostInfo_CharacterAttributes& c = charCost;
    const int32_t count = c.primary.count + c.secondary.count + c.bonus.count + c.primaryModifier.count +
                          c.secondaryModifier.count + c.bonusModifier.count + c.attackSpeed.count +
                          c.otherSpeed.count + c.attackSpeedModifier.count + c.otherSpeedModifier.count +
                          skillCost.affixCount + defenseCost.count + damageCost.count + retaliationCost.count +
                          augmentCost.augmentCount;
    return static_cast<float>(count);
}

// Looks up a designer variable by its exact name. For an unknown name it returns false and leaves
// value untouched.
bool ItemEquipment::FindSummaryVariable(const std::string& name, float& value) const
{
    using Getter = std::function<float(const ItemEquipment&)>;
    // Makes a getter for one of the character sums: with count false it returns the summed value,
    // with count true the number of contributions.
    auto sum = [](CostInfo_CharacterAttributes::Sum CostInfo_CharacterAttributes::*field, bool count) -> Getter {
        // Captured by value, because the getter lives on in the static map after this call's
        // parameters are gone.
        return [field, count](const ItemEquipment& item) {
            const auto& s = item.charCost.*field;
            return count ? static_cast<float>(s.count) : s.sum;
        };
    };
    using C = CostInfo_CharacterAttributes;
    // Built once and shared by all items, so a getter takes the item as its argument; capturing
    // this would tie the table to the first item that asked.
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
        {"skillAugmentLevel", [](const ItemEquipment& i) { return static_cast<float>(i.augmentCost.augmentLevel); }},
        {"skillAugmentCount", [](const ItemEquipment& i) { return static_cast<float>(i.augmentCost.augmentCount); }},
        {"shieldBlockChance", [](const ItemEquipment& i) { return i.shieldCost.blockChance; }},
        {"shieldBlockDefense", [](const ItemEquipment& i) { return i.shieldCost.blockDefense; }},
        {"shieldBlockAbsorption", [](const ItemEquipment& i) { return i.shieldCost.blockAbsorption; }},
        {"shieldBlockRecoveryTime", [](const ItemEquipment& i) { return i.shieldCost.blockRecoveryTime; }},
        {"totalAttCount", [](const ItemEquipment& i) { return i.GetTotalAttrCostCount(); }},
        {"itemBaseCost", [](const ItemEquipment& i) { return static_cast<float>(i.GetBaseItemCost()); }},
        {"itemPrefixCost", [](const ItemEquipment& i) { return static_cast<float>(i.prefixCost); }},
        {"itemSuffixCost", [](const ItemEquipment& i) { return static_cast<float>(i.suffixCost); }},
        {"petBonusCost", [](const ItemEquipment& i) { return static_cast<float>(i.petBonusCost); }},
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
    // The base class is asked first, so a name it knows hides an entry of the same name in the
    // summary table.
    if (Item::GetDesignerVariable(name, value))
        return true;
    return FindSummaryVariable(name, value);
}

// Adds the item's own attributes and then the relic's, so a caller that asks the equipment needs
// no separate query for the relic. The skill, damage, modifier, retaliation and defense queries
// below follow the same pattern.
void ItemEquipment::GetCharAttributes(CharAttributeAccumulator& accumulator) const
{
    const ItemRelic* relic = GetRelic();
    charStore.AddToAccumulator(accumulator, 1);
    if (relic != nullptr)
        relic->GetCharAttributes(accumulator);
}

void ItemEquipment::GetSkillAttributes(SkillAttributeAccumulator& accumulator) const
{
    const ItemRelic* relic = GetRelic();
    skillStore.AddToAccumulator(accumulator, 1);
    if (relic != nullptr)
        relic->GetSkillAttributes(accumulator);
}

void ItemEquipment::GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const
{
    const ItemRelic* relic = GetRelic();
    damageStore.AddDamageToAccumulator(accumulator, 1);
    if (relic != nullptr)
        relic->GetOffensiveDamageAttributes(accumulator);
}

void ItemEquipment::GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const
{
    const ItemRelic* relic = GetRelic();
    damageStore.AddModifierToAccumulator(accumulator, 1);
    if (relic != nullptr)
        relic->GetOffensiveModifierAttributes(accumulator);
}

void ItemEquipment::GetRetaliationAttributes(CombatAttributeAccumulator& accumulator) const
{
    const ItemRelic* relic = GetRelic();
    // Damage and modifiers go into the accumulator in one call here, while the offensive side
    // splits them over two methods.
    retaliationStore.AddDamageToAccumulator(accumulator, 1);
    retaliationStore.AddModifierToAccumulator(accumulator, 1);
    if (relic != nullptr)
        relic->GetRetaliationAttributes(accumulator);
}

void ItemEquipment::GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    const ItemRelic* relic = GetRelic();
    defenseStore.AddToAccumulator(accumulator, 1);
    if (relic != nullptr)
        relic->GetDefenseAttributes(accumulator);
}

// The races are handed to each bonus, which adds its own part to out. Nothing is cleared first, so
// several items can contribute to the same total.
void ItemEquipment::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const
{
    const ItemRelic* relic = GetRelic();
    for (const auto& bonus : racialBonuses)
        bonus->AddDamage(races, out, 1);
    if (relic != nullptr)
        relic->ContributeRacialBonusDamage(races, out);
}

// The defensive twin of ContributeRacialBonusDamage, over the same list of bonuses and with the
// relic last.
void ItemEquipment::ContributeRacialBonusDefense(const std::vector<std::string>& races,
                                                 RacialBonus_Defense& out) const
{
    const ItemRelic* relic = GetRelic();
    for (const auto& bonus : racialBonuses)
        bonus->AddDefense(races, out, 1);
    if (relic != nullptr)
        relic->ContributeRacialBonusDefense(races, out);
}

} // namespace GAME
