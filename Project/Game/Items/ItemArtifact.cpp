/*
 * Builds an artifact item in two layers, one from its own record and one from the bonus record
 * named by replicaInfo.relicBonus. Load reads the first layer from the table; InitializeItem then
 * creates the pet bonus and the skills and, when relicBonus is set, the whole bonus layer, so Load
 * has to run before it. The stat, cost, attach and text methods draw on both layers and pass over
 * parts that are null. HasBonus() tells whether the bonus layer was built, and the text methods
 * ask it before they write that layer.
 */
#include "Game/Items/ItemArtifact.h"

#include <cmath>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/ItemAttributeRequirements.h"
#include "Game/Items/PetBonus.h"
#include "Game/Rules/GameText.h"

namespace GAME {

GAME_REGISTER_CLASS(ItemArtifact, Item)

namespace {

// Gives an empty string when there is no localization manager or no text for the tag, since a
// std::u16string must not be built from a null pointer.
std::u16string ArtifactLocalized(const char* tag)
{
    LocalizationManager* text = LocalizationManager::Instance();
    const char16_t* line = text != nullptr ? text->Localize("SimpleStringFormat", tag) : nullptr;
    return line != nullptr ? std::u16string(line) : std::u16string();
}

// The tag's number is one above the class: 0 gives 01, 1 gives 02, 2 gives 03. Any other value
// falls back to 01.
const char* ArtifactClassTag(int artifactClass)
{
    switch (artifactClass) {
    case 2: return "xtagArtifactClass03";
    case 1: return "xtagArtifactClass02";
    default: return "xtagArtifactClass01";
    }
}

} // namespace

ItemArtifact::ItemArtifact()
{
    SetStartingClassification(ItemClassificationArtifact);
}

// Defaulted here and not in the header, which only forward-declares PetBonus: the unique_ptr
// members need the complete type to delete it.
ItemArtifact::~ItemArtifact() = default;

void ItemArtifact::Load(const LoadTable& table)
{
    Item::Load(table);
    picture.SetName(table.GetValue("artifactBitmap", ""));
    const std::string classification = table.GetValue("artifactClassification", "");
    artifactClass = classification == "Divine" ? 2 : classification == "Greater" ? 1 : 0;
    costScalePercent = table.GetFloat("itemCostScalePercent", 0.0f);
    // Only the name is kept at this point; InitializeItem turns it into the PetBonus object.
    petBonusName = table.GetValue("petBonusName", "");
    attributes.LoadFromTable(table);
    // Emptied first, so that loading a second record leaves nothing of the earlier one behind.
    skillAugment.Clear();
    skillAugment.Load(table);
    racialBonus.reset(RacialBonus::CreateFromTable(table));
}

// Drops the whole bonus layer. With bonusAttributes null, HasBonus() is false again until
// InitializeItem finds a bonus record.
void ItemArtifact::ResetBonus()
{
    bonusAttributes.reset();
    bonusSkillAugment.Clear();
    bonusRacialBonus.reset();
    bonusPetBonus.reset();
}

void ItemArtifact::InitializeItem()
{
    Item::InitializeItem();
    // A rebuild starts from the record again.
    ResetBonus();
    // Both augments are given this object's id before CreateSkills runs on either of them.
    skillAugment.SetOwner(GetObjectId());
    bonusSkillAugment.SetOwner(GetObjectId());
    petBonus = PetBonus::CreateFromRecord(petBonusName);
    skillAugment.CreateSkills();
    // Without a bonus record the work ends here, and the bonus members stay as ResetBonus left
    // them.
    const std::string& bonus = replicaInfo.relicBonus;
    if (bonus.empty())
        return;
    // Created for any non-empty bonus name, whatever the record holds, because HasBonus() and the
    // text methods go by this pointer.
    bonusAttributes = std::make_unique<AttributePak>();
    bonusAttributes->LoadFromDatabase(bonus);
    bonusSkillAugment.LoadFromRecord(bonus);
    bonusSkillAugment.CreateSkills();
    bonusRacialBonus.reset(RacialBonus::CreateFromRecord(bonus));
    ObjectManager* objects = ObjectManager::Get();
    // The pet bonus is named by a field inside the bonus record, so that table is looked up first.
    // With no object manager or no table, bonusPetBonus stays null.
    if (const LoadTable* table = objects != nullptr ? objects->LoadTableFile(bonus) : nullptr; table != nullptr)
        bonusPetBonus = PetBonus::CreateFromRecord(table->GetValue("petBonusName", ""));
}

// Pet costs are added to the base cost before the percentages apply, so they are scaled too. With
// a base of 1000, petCost at 200, adjustment at 10 and costScalePercent at 15, cost is 1200 and
// the result is 1200 + 1200 * 25 * 0.01 = 1500.
unsigned ItemArtifact::GetItemCost(bool /*selling*/) const
{
    float cost = static_cast<float>(GetBaseItemCost());
    int petCost = 0;
    float adjustment = 0.0f;
    for (const PetBonus* bonus : {petBonus.get(), bonusPetBonus.get()})
        if (bonus != nullptr)
            bonus->ContributeCost(petCost, adjustment);
    cost += static_cast<float>(petCost);
    const float total = std::trunc(cost + cost * (adjustment + costScalePercent) * 0.01f);
    // A total of zero or less gives 0; converting a negative float to unsigned would be undefined.
    return total > 0.0f ? static_cast<unsigned>(total) : 0u;
}

// The base item's own check comes first, and the attribute check is skipped when it fails.
// GetUIRequirementText writes its lines in the same order.
bool ItemArtifact::AreRequirementsMet(const Character* character) const
{
    return Item::AreRequirementsMet(character) && AreAttributeRequirementsMet(*this, character);
}

void ItemArtifact::GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const
{
    Item::GetUIRequirementText(character, lines);
    AppendAttributeRequirementText(*this, character, lines);
}

// This and the five collectors after it share one shape. The null test stands for "no bonus
// record", and both paks go into the same accumulator, so a new kind of attribute needs both calls
// as well.
void ItemArtifact::GetCharAttributes(CharAttributeAccumulator& accumulator) const
{
    attributes.GetCharAttributes(accumulator, 1);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetCharAttributes(accumulator, 1);
}

void ItemArtifact::GetSkillAttributes(SkillAttributeAccumulator& accumulator) const
{
    attributes.GetSkillAttributes(accumulator, 1);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetSkillAttributes(accumulator, 1);
}

void ItemArtifact::GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const
{
    attributes.GetOffensiveDamageAttributes(accumulator, 1);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetOffensiveDamageAttributes(accumulator, 1);
}

void ItemArtifact::GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const
{
    attributes.GetOffensiveModifierAttributes(accumulator, 1);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetOffensiveModifierAttributes(accumulator, 1);
}

void ItemArtifact::GetRetaliationAttributes(CombatAttributeAccumulator& accumulator) const
{
    attributes.GetRetaliationAttributes(accumulator, 1);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetRetaliationAttributes(accumulator, 1);
}

void ItemArtifact::GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    attributes.GetDefenseAttributes(accumulator, 1);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetDefenseAttributes(accumulator, 1);
}

// The two racial bonuses are independent: either may be null, and each one present adds to the
// same out.
void ItemArtifact::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const
{
    for (const RacialBonus* bonus : {racialBonus.get(), bonusRacialBonus.get()})
        if (bonus != nullptr)
            bonus->AddDamage(races, out, 1);
}

void ItemArtifact::ContributeRacialBonusDefense(const std::vector<std::string>& races,
                                                RacialBonus_Defense& out) const
{
    for (const RacialBonus* bonus : {racialBonus.get(), bonusRacialBonus.get()})
        if (bonus != nullptr)
            bonus->AddDefense(races, out, 1);
}

// Whatever is installed here has to be removed in DetachItem, with the same level of 1 for the pet
// bonuses.
void ItemArtifact::AttachItem(Character& character, const char* attachPoint)
{
    Item::AttachItem(character, attachPoint);
    skillAugment.InstallOnCharacter(character);
    bonusSkillAugment.InstallOnCharacter(character);
    for (const PetBonus* bonus : {petBonus.get(), bonusPetBonus.get()})
        if (bonus != nullptr)
            bonus->InstallOnCharacter(character, 1);
}

// Takes the extras off while the item is still attached; the base class, which went first in
// AttachItem, goes last here.
void ItemArtifact::DetachItem(Character& character)
{
    skillAugment.RemoveFromCharacter(character);
    bonusSkillAugment.RemoveFromCharacter(character);
    for (const PetBonus* bonus : {petBonus.get(), bonusPetBonus.get()})
        if (bonus != nullptr)
            bonus->RemoveFromCharacter(character, 1);
    Item::DetachItem(character);
}

// augmentBeforeRacial only moves the skill lines: true puts them ahead of the racial lines, false
// after them. Attributes stay first and the pet bonus last.
void ItemArtifact::AppendOwnLines(std::vector<GameTextLine>& lines, bool augmentBeforeRacial) const
{
    attributes.GetUIDisplayText(1, GameTextClassArtifactBonus, lines);
    if (augmentBeforeRacial)
        skillAugment.GetUIDisplayText(GameTextClassArtifactBonus, lines);
    if (racialBonus != nullptr)
        racialBonus->GetUIDisplayText(1, GameTextClassArtifactBonus, lines);
    if (!augmentBeforeRacial)
        skillAugment.GetUIDisplayText(GameTextClassArtifactBonus, lines);
    if (petBonus != nullptr)
        petBonus->GetUIDisplayText(GameTextClassArtifactBonus, lines, 1);
}

// Call only when HasBonus() is true, as bonusAttributes is used without a null test.
void ItemArtifact::AppendBonusLines(std::vector<GameTextLine>& lines, bool augmentBeforeRacial) const
{
    lines.emplace_back(GameTextClassArtifactBonusTitle, ArtifactLocalized("xtagArtifactBonus"), false);
    // Remembers the size with the title included; if it is unchanged at the end, no line followed
    // the title.
    const std::size_t afterTitle = lines.size();
    bonusAttributes->GetUIDisplayText(1, GameTextClassArtifactBonus, lines);
    if (augmentBeforeRacial)
        bonusSkillAugment.GetUIDisplayText(GameTextClassArtifactBonus, lines);
    if (bonusRacialBonus != nullptr)
        bonusRacialBonus->GetUIDisplayText(1, GameTextClassArtifactBonus, lines);
    if (!augmentBeforeRacial)
        bonusSkillAugment.GetUIDisplayText(GameTextClassArtifactBonus, lines);
    if (bonusPetBonus != nullptr)
        bonusPetBonus->GetUIDisplayText(GameTextClassArtifactBonus, lines, 1);
    // A title over nothing is taken out again.
    if (lines.size() == afterTitle)
        lines.pop_back();
}

void ItemArtifact::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const
{
    GetUIGameDescription(lines);
    lines.emplace_back(GameTextClassArtifactClass, ArtifactLocalized(ArtifactClassTag(artifactClass)), false);
    AppendBlankTextLine(lines);
    AppendOwnLines(lines, false);
    if (HasBonus()) {
        AppendBlankTextLine(lines);
        AppendBonusLines(lines, false);
    }
    AppendBlankTextLine(lines);
    GetUIRequirementText(character, lines);
}

// Differs from GetUIDisplayText in two ways: skill lines come before racial lines, and no blank
// line separates the bonus from the artifact's own lines.
void ItemArtifact::GetBoundUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const
{
    GetUIGameDescription(lines);
    lines.emplace_back(GameTextClassArtifactClass, ArtifactLocalized(ArtifactClassTag(artifactClass)), false);
    AppendBlankTextLine(lines);
    AppendOwnLines(lines, true);
    if (HasBonus())
        AppendBonusLines(lines, true);
    AppendBlankTextLine(lines);
    GetUIRequirementText(character, lines);
}

} // namespace GAME
