/*
 * Implements relics and charms, which gather pieces up to a completed level and then gain the
 * record's skill augment and possibly a randomly drawn bonus. Load reads the record, and
 * InitializeItem rebuilds the bonuses from it and from the replica info, which carries the level
 * in var1 and the drawn bonus in relicBonus. UseRelicOn, gated by CanRelicBeUsedOn, spends this
 * relic's pieces on another relic or on equipment, with AddToRelicLevel handling completion. The
 * attribute, racial and text methods apply the relic's own values at relicLevel and the drawn
 * bonus at level 1.
 */
#include "Game/Items/ItemRelic.h"

#include <algorithm>
#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Control/Cursor/CursorHandlerRelicCombine.h"
#include "Game/Items/Equipment/ArmorJewelry.h"
#include "Game/Items/Equipment/ArmorProtective.h"
#include "Game/Items/Equipment/WeaponHunting.h"
#include "Game/Items/Equipment/WeaponMagical.h"
#include "Game/Items/Equipment/WeaponMelee.h"
#include "Game/Items/ItemAttributeRequirements.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/Loot/LootRandomizerTable.h"
#include "Game/Items/PetBonus.h"
#include "Game/Items/WeaponArmor.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/GameText.h"

namespace GAME {

GAME_REGISTER_CLASS(ItemRelic, Item)
GAME_REGISTER_CLASS(ItemCharm, ItemRelic)

namespace {

// Used when a record has no itemOverlayBitmapPartial; the overlay of a complete relic has no such
// default.
const char* const kDefaultPartialRelicOverlay = "ZIrad/UI/Inventory/PartialRelicOverlay.tex";

// Both tag sets are filled by position, so a tag added to TextTags has to be added at the same
// place in each. Relics and charms share the error tag.
const ItemRelic::TextTags kRelicTextTags = {"tagRelicShard",      "tagRelicComplete", "tagRelicRatio",
                                            "tagRelicBonus",      "tagRelicDirections", "tagRelicError",
                                            "xtagArtifactReagentTypeRelic"};
const ItemRelic::TextTags kCharmTextTags = {"tagAnimalPart",      "tagAnimalPartComplete",   "tagAnimalPartRatio",
                                            "tagAnimalPartcompleteBonus", "tagAnimalPartDirections", "tagRelicError",
                                            "xtagArtifactReagentTypeCharm"};

// Copies the localized line into a string of its own; a missing manager or an untranslated tag
// gives an empty string rather than a null pointer.
std::u16string RelicLocalized(const char* format, const char* tag)
{
    LocalizationManager* text = LocalizationManager::Instance();
    const char16_t* line = text != nullptr ? text->Localize(format, tag) : nullptr;
    return line != nullptr ? std::u16string(line) : std::u16string();
}

// The first matching class decides, in the order of the allowed-items keys.
bool RelicAllowedKindOf(Entity* target, unsigned& kind)
{
    // An index here means the same kind as in kAllowedItemKeys and in the allowed flags that Load
    // fills from those keys. Moving or inserting a row in one place alone would make items answer
    // to another kind's flag.
    const bool matches[ItemRelic::kAllowedItemKinds] = {
        DynamicCast<ArmorJewelry_Amulet>(target) != nullptr,
        DynamicCast<ArmorJewelry_Bracelet>(target) != nullptr,
        DynamicCast<ArmorJewelry_Ring>(target) != nullptr,
        DynamicCast<ArmorProtective_Forearm>(target) != nullptr,
        DynamicCast<ArmorProtective_Head>(target) != nullptr,
        DynamicCast<ArmorProtective_LowerBody>(target) != nullptr,
        DynamicCast<ArmorProtective_UpperBody>(target) != nullptr,
        DynamicCast<WeaponArmor_Shield>(target) != nullptr,
        DynamicCast<WeaponHunting_Bow>(target) != nullptr,
        DynamicCast<WeaponHunting_Spear>(target) != nullptr,
        DynamicCast<WeaponMagical_Staff>(target) != nullptr,
        DynamicCast<WeaponMelee_Axe>(target) != nullptr,
        DynamicCast<WeaponMelee_Mace>(target) != nullptr,
        DynamicCast<WeaponMelee_Sword>(target) != nullptr,
    };
    // Without a match, kind is left at kAllowedItemKinds, one past the last flag, so a caller may
    // index with it only after a true result.
    for (kind = 0; kind < ItemRelic::kAllowedItemKinds; ++kind)
        if (matches[kind])
            return true;
    return false;
}

} // namespace

// Starts with the relic texts; a charm runs this constructor first and then replaces them in its
// own.
ItemRelic::ItemRelic() : tags(kRelicTextTags) {}

// A charm shares all the behavior here and differs only in the texts it shows.
ItemCharm::ItemCharm()
{
    SetTextTags(kCharmTextTags);
}

ItemRelic::~ItemRelic()
{
    UnloadOverlay();
}

void ItemRelic::Load(const LoadTable& table)
{
    Item::Load(table);
    // A record without the key starts with one piece, while a negative value becomes zero.
    const int level = table.GetInt("relicLevel", 1);
    relicLevel = level > 0 ? static_cast<unsigned>(level) : 0u;
    completedLevel = NonNegativeLevel(table.GetInt("completedRelicLevel", 0));
    // Cleared first so that costs from an earlier Load cannot remain.
    levelCosts.clear();
    table.GetArrayInt("itemCost", levelCosts);
    costScalePercent = table.GetFloat("itemCostScalePercent", 0.0f);
    petBonusName = table.GetValue("petBonusName", "");
    bonusTableName = table.GetValue("bonusTableName", "");
    descriptionText = table.GetValue("itemText", "");
    relicToRelicSound.Load(table, "relicToRelicSound");
    relicToItemSound.Load(table, "relicToItemSound");
    relicCompleteSound.Load(table, "relicCompleteSound");
    overlayName = table.GetValue("itemOverlayBitmap", "");
    partialOverlayName = table.GetValue("itemOverlayBitmapPartial", kDefaultPartialRelicOverlay);
    shardPicture.SetName(table.GetValue("shardBitmap", ""));
    relicPicture.SetName(table.GetValue("relicBitmap", ""));
    relicAttributes.LoadFromTable(table);
    for (unsigned kind = 0; kind < kAllowedItemKinds; ++kind)
        allowed[kind] = table.GetBool(kAllowedItemKeys[kind], false);
}

// A negative record value becomes 0; a plain cast of -1 would wrap to the largest unsigned value
// and give a level that could hardly be reached.
unsigned ItemRelic::NonNegativeLevel(int value)
{
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

// Drops what InitializeItem and LoadBonus build. relicAttributes is left alone because Load fills
// it, and a rebuild does not read it again.
void ItemRelic::ResetBonuses()
{
    skillAugment.Clear();
    bonusAttributes.reset();
    racialBonus.reset();
    bonusRacialBonus.reset();
    petBonus.reset();
    bonusPetBonus.reset();
}

// Can run more than once on the same relic. The level has to be settled before IsComplete is
// asked, and both augment records have to be loaded before the skills are created.
void ItemRelic::InitializeItem()
{
    Item::InitializeItem();
    // A rebuild starts from the record again.
    ResetBonuses();
    ItemReplicaInfo info;
    GetItemReplicaInfo(info);
    // A var1 of 0 counts as no stored level, and the level from the record stays in force.
    if (info.var1 != 0)
        relicLevel = info.var1;
    skillAugment.SetOwner(GetObjectId());
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* own = objects != nullptr ? objects->LoadTableFile(GetObjectName()) : nullptr;
    // The relic's own racial and pet bonuses exist from the first piece on; only the skill augment
    // waits for completion.
    if (own != nullptr)
        racialBonus.reset(RacialBonus::CreateFromTable(*own));
    petBonus = PetBonus::CreateFromRecord(petBonusName);
    if (IsComplete())
        skillAugment.LoadFromRecord(GetObjectName());
    // The stored bonus is loaded by name and not drawn again, so a rebuilt relic keeps the one it
    // got on completion.
    if (!info.relicBonus.empty())
        LoadBonus(info.relicBonus);
    skillAugment.CreateSkills();
}

// Expects a non-empty record name, which both callers check. It loads the bonus's augment but does
// not create the skills, so the caller has to call CreateSkills afterwards.
void ItemRelic::LoadBonus(const std::string& bonusRecord)
{
    bonusAttributes = std::make_unique<AttributePak>();
    bonusAttributes->LoadFromDatabase(bonusRecord);
    skillAugment.LoadFromRecord(bonusRecord);
    bonusRacialBonus.reset(RacialBonus::CreateFromRecord(bonusRecord));
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* bonus = objects != nullptr ? objects->LoadTableFile(bonusRecord) : nullptr;
    // The pet bonus lies one step further away: the bonus record only names the record that
    // describes it.
    if (bonus != nullptr)
        bonusPetBonus = PetBonus::CreateFromRecord(bonus->GetValue("petBonusName", ""));
}

// Keeps the working level and the identity in step; InitializeItem reads var1 back, so a level set
// in relicLevel alone would be lost on a rebuild.
void ItemRelic::SetRelicLevel(unsigned level)
{
    relicLevel = level;
    replicaInfo.var1 = level;
}

void ItemRelic::PlaySound(const ItemSoundPak& sound) const
{
    sound.Play3D(GetCoords().GetOrigin());
}

// Adds pieces and returns those that did not fit. With 2 of 3 pieces and a count of 2, the sum is
// 4, the level stops at 3 and 1 is returned. A relic that is already complete takes nothing and
// returns 0, which looks the same as everything having fitted, so callers need to test for
// completeness beforehand.
unsigned ItemRelic::AddToRelicLevel(unsigned count, bool playSound)
{
    if (IsComplete())
        return 0;
    unsigned level = relicLevel + count;
    unsigned overflow = 0;
    if (level > completedLevel) {
        overflow = level - completedLevel;
        level = completedLevel;
    }
    SetRelicLevel(level);
    // Everything below runs once, at the step that completes the relic, because a complete one
    // returns at the top.
    if (!IsComplete()) {
        if (playSound)
            PlaySound(relicToRelicSound);
        return overflow;
    }
    // InitializeItem skipped this record while the relic was partial, so its augment is loaded
    // now.
    skillAugment.LoadFromRecord(GetObjectName());
    // The bonus follows from the table and the relic's own seed alone, so
    // every machine draws the same one.
    std::string bonus;
    if (!bonusTableName.empty()) {
        LootRandomizerTable table;
        if (table.ManualLoad(bonusTableName)) {
            RandomUniform random;
            random.Seed(replicaInfo.seed);
            table.GetRandomizerName(bonus, random);
        }
    }
    // Stored even when nothing was drawn, so the identity matches the outcome and InitializeItem
    // can restore the same bonus.
    replicaInfo.relicBonus = bonus;
    if (!bonus.empty())
        LoadBonus(bonus);
    skillAugment.CreateSkills();
    if (playSound)
        PlaySound(relicCompleteSound);
    return overflow;
}

// Returns false with this relic's level unchanged when the target is refused; otherwise the level
// becomes what is left over.
bool ItemRelic::UseRelicOn(Entity* target, bool playSound)
{
    bool fitsIntoItem = false;
    if (!CanRelicBeUsedOn(target, fitsIntoItem, false))
        return false;
    // A complete target was refused above, so a result of 0 here really means that all pieces were
    // taken. Using 3 pieces on a relic with 2 of 4 fills the target to 4 and leaves 1 in this one.
    if (auto* relic = DynamicCast<ItemRelic>(target)) {
        // What the target could not take stays in this relic.
        SetRelicLevel(relic->AddToRelicLevel(relicLevel, playSound));
        return true;
    }
    auto* equipment = DynamicCast<ItemEquipment>(target);
    if (equipment == nullptr)
        return false;
    ItemReplicaInfo targetInfo;
    equipment->GetItemReplicaInfo(targetInfo);
    if (equipment->GetRelic() == nullptr && !targetInfo.relicName.empty()) {
        // Make the held relic from the item's identity first, so its pieces
        // are added to rather than replaced.
        equipment->AddRelic(targetInfo.relicName, targetInfo.relicBonus, targetInfo.var1);
        // If the held relic could not be made, stop before any of this relic's pieces are spent.
        if (equipment->GetRelic() == nullptr)
            return false;
    }
    if (ItemRelic* held = equipment->GetRelic(); held != nullptr) {
        SetRelicLevel(held->AddToRelicLevel(relicLevel, playSound));
        // The pieces went to the held relic alone; this carries its new level and any drawn bonus
        // over to the equipment's own identity.
        equipment->UpdateReplicaInfo();
    } else {
        // The drawn bonus travels with the relic, so one completed beforehand keeps it inside the
        // item. The level has to be passed on before it is cleared below.
        ItemReplicaInfo info;
        GetItemReplicaInfo(info);
        equipment->AddRelic(GetObjectName(), info.relicBonus, relicLevel);
        // Used up whole; the identity keeps its pieces for the record.
        relicLevel = 0;
    }
    if (playSound)
        PlaySound(relicToItemSound);
    return true;
}

// Price by level, plus the pet bonus costs, raised by the summed percentages and cut to a whole
// number. A level cost of 25, pet costs of 5 and percentages adding up to 15 give 30 + 4.5 = 34.5,
// so 34.
unsigned ItemRelic::GetItemCost(bool /*selling*/) const
{
    float cost = 0.0f;
    if (!levelCosts.empty()) {
        const std::size_t last = levelCosts.size() - 1;
        // Level 1 uses the first entry, and levels beyond the list use the last. With costs 10,
        // 25, 45, level 2 gives 25 and level 5 gives 45. Level 0 is handled apart because
        // subtracting 1 from it would wrap around; it also gets the last entry.
        const std::size_t index = relicLevel == 0 ? last : std::min<std::size_t>(relicLevel - 1, last);
        cost = static_cast<float>(levelCosts[index]);
    }
    int petCost = 0;
    float adjustment = 0.0f;
    for (const PetBonus* bonus : {petBonus.get(), bonusPetBonus.get()})
        if (bonus != nullptr)
            bonus->ContributeCost(petCost, adjustment);
    cost += static_cast<float>(petCost);
    const float total = std::trunc(cost + cost * (adjustment + costScalePercent) * 0.01f);
    // Strong negative percentages can push the total below zero, and converting a negative float
    // to unsigned is undefined, so such a total becomes 0.
    return total > 0.0f ? static_cast<unsigned>(total) : 0u;
}

// The relic's own attributes grow with its pieces, while the drawn bonus is a single fixed set and
// is therefore read at level 1. The getters below follow the same split.
void ItemRelic::GetCharAttributes(CharAttributeAccumulator& accumulator) const
{
    relicAttributes.GetCharAttributes(accumulator, relicLevel);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetCharAttributes(accumulator, 1);
}

void ItemRelic::GetSkillAttributes(SkillAttributeAccumulator& accumulator) const
{
    relicAttributes.GetSkillAttributes(accumulator, relicLevel);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetSkillAttributes(accumulator, 1);
}

void ItemRelic::GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const
{
    relicAttributes.GetOffensiveDamageAttributes(accumulator, relicLevel);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetOffensiveDamageAttributes(accumulator, 1);
}

void ItemRelic::GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const
{
    relicAttributes.GetOffensiveModifierAttributes(accumulator, relicLevel);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetOffensiveModifierAttributes(accumulator, 1);
}

void ItemRelic::GetRetaliationAttributes(CombatAttributeAccumulator& accumulator) const
{
    relicAttributes.GetRetaliationAttributes(accumulator, relicLevel);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetRetaliationAttributes(accumulator, 1);
}

void ItemRelic::GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    relicAttributes.GetDefenseAttributes(accumulator, relicLevel);
    if (bonusAttributes != nullptr)
        bonusAttributes->GetDefenseAttributes(accumulator, 1);
}

// The two bonuses are independent: the relic's own may be present while still partial, the drawn
// one only after LoadBonus.
void ItemRelic::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const
{
    if (racialBonus != nullptr)
        racialBonus->AddDamage(races, out, relicLevel);
    if (bonusRacialBonus != nullptr)
        bonusRacialBonus->AddDamage(races, out, 1);
}

void ItemRelic::ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) const
{
    if (racialBonus != nullptr)
        racialBonus->AddDefense(races, out, relicLevel);
    if (bonusRacialBonus != nullptr)
        bonusRacialBonus->AddDefense(races, out, 1);
}

// Puts on only the augment and the pet bonuses; attributes and racial bonuses are asked for
// through the getters above.
void ItemRelic::InstallOnCharacter(Character& character) const
{
    skillAugment.InstallOnCharacter(character);
    for (const PetBonus* bonus : {petBonus.get(), bonusPetBonus.get()})
        if (bonus != nullptr)
            bonus->InstallOnCharacter(character, 1);
}

// Mirrors InstallOnCharacter part by part and with the same level 1. A part added to one has to be
// added to the other, or it would stay on the character after removal.
void ItemRelic::RemoveFromCharacter(Character& character) const
{
    skillAugment.RemoveFromCharacter(character);
    for (const PetBonus* bonus : {petBonus.get(), bonusPetBonus.get()})
        if (bonus != nullptr)
            bonus->RemoveFromCharacter(character, 1);
}

// Writes the title first and remembers the size after it, so it can tell whether any bonus
// followed. withPetBonus leaves out the drawn pet bonus for the bound text.
void ItemRelic::AppendCompletionBonusLines(std::vector<GameTextLine>& lines, bool withPetBonus) const
{
    lines.emplace_back(GameTextClassItemRelicCompleteTitle, RelicLocalized("SimpleStringFormat", tags.bonusTitle),
                       false);
    const std::size_t afterTitle = lines.size();
    if (bonusAttributes != nullptr)
        bonusAttributes->GetUIDisplayText(1, GameTextClassItemRelicBonus, lines);
    skillAugment.GetUIDisplayText(GameTextClassItemRelicBonus, lines);
    if (bonusRacialBonus != nullptr)
        bonusRacialBonus->GetUIDisplayText(1, GameTextClassItemRelicBonus, lines);
    if (withPetBonus && bonusPetBonus != nullptr)
        bonusPetBonus->GetUIDisplayText(GameTextClassItemRelicBonus, lines, 1);
    // A title over nothing is taken out again.
    if (lines.size() == afterTitle)
        lines.pop_back();
}

// A complete relic shows a fixed text, a partial one its shard name with the count, such as 2 and
// 3 for two of three pieces. The second line is added even when no text was found.
void ItemRelic::AppendNameAndPieces(std::vector<GameTextLine>& lines) const
{
    GetUIGameDescription(lines);
    LocalizationManager* text = LocalizationManager::Instance();
    const char16_t* pieces = nullptr;
    if (text != nullptr)
        pieces = IsComplete() ? text->Localize("SimpleStringFormat", tags.complete)
                              : text->Localize(tags.ratio, tags.shard, static_cast<int>(relicLevel),
                                               static_cast<int>(completedLevel));
    lines.emplace_back(GameTextClassItemRelicNumber, pieces != nullptr ? std::u16string(pieces) : std::u16string(),
                       false);
}

// The shorter text: it has no description, requirements or directions, and it omits the drawn pet
// bonus.
void ItemRelic::GetBoundUIDisplayText(const Character* /*character*/, std::vector<GameTextLine>& lines) const
{
    AppendNameAndPieces(lines);
    relicAttributes.GetUIDisplayText(relicLevel, GameTextClassItemRelicBonus, lines);
    if (racialBonus != nullptr)
        racialBonus->GetUIDisplayText(relicLevel, GameTextClassItemRelicBonus, lines);
    if (petBonus != nullptr)
        petBonus->GetUIDisplayText(GameTextClassItemRelicBonus, lines, 1);
    if (IsComplete())
        AppendCompletionBonusLines(lines, false);
}

void ItemRelic::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const
{
    AppendNameAndPieces(lines);
    LocalizationManager* text = LocalizationManager::Instance();
    const char16_t* description =
        text != nullptr && !descriptionText.empty() ? text->Localize(descriptionText.c_str()) : nullptr;
    // Added even when the record has no description, so the line is then empty rather than absent.
    lines.emplace_back(GameTextClassItemRelicDescription,
                       description != nullptr ? std::u16string(description) : std::u16string(), true);
    AppendBlankTextLine(lines);
    relicAttributes.GetUIDisplayText(relicLevel, GameTextClassItemRelicBonus, lines);
    if (racialBonus != nullptr)
        racialBonus->GetUIDisplayText(relicLevel, GameTextClassItemRelicBonus, lines);
    if (petBonus != nullptr)
        petBonus->GetUIDisplayText(GameTextClassItemRelicBonus, lines, 1);
    if (IsComplete()) {
        AppendBlankTextLine(lines);
        AppendCompletionBonusLines(lines, true);
    }
    AppendBlankTextLine(lines);
    GetUIRequirementText(character, lines);
    if (!AreTextDirectionsSuppressed())
        lines.emplace_back(GameTextClassItemDirections,
                           RelicLocalized("SimpleStringFormat",
                                          AreRequirementsMet(character) ? tags.directions : tags.error),
                           false);
}

// Gives the number of pieces for a partial relic. For a complete one, or without a localized
// number, text is left as the caller passed it.
void ItemRelic::GetUIBitmapText(std::u16string& text) const
{
    if (IsComplete())
        return;
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* level =
        localization != nullptr ? localization->Localize("IntFormat", static_cast<int>(relicLevel)) : nullptr;
    if (level != nullptr)
        text = level;
}

// Both the base item's test and the attribute test must pass; GetUIRequirementText lists the two
// groups in the same order.
bool ItemRelic::AreRequirementsMet(const Character* character) const
{
    return Item::AreRequirementsMet(character) && AreAttributeRequirementsMet(*this, character);
}

void ItemRelic::GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const
{
    Item::GetUIRequirementText(character, lines);
    AppendAttributeRequirementText(*this, character, lines);
}

const std::string& ItemRelic::GetOverlayBitmapName() const
{
    return IsComplete() ? overlayName : partialOverlayName;
}

// The texture is loaded on first use and again once completion has changed which picture applies.
// While none is held, each call tries again, so a request made before the graphics engine exists
// does no lasting harm.
const GraphicsTexture* ItemRelic::GetRelicOverlayBitmap() const
{
    if (overlay == nullptr || overlayComplete != IsComplete())
        ReloadOverlayBitmap();
    return overlay;
}

void ItemRelic::ReloadOverlayBitmap() const
{
    UnloadOverlay();
    // Recorded even if no texture gets loaded, since GetRelicOverlayBitmap compares against it to
    // notice a change.
    overlayComplete = IsComplete();
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    const std::string& name = GetOverlayBitmapName();
    if (graphics != nullptr && !name.empty())
        overlay = graphics->LoadTexture(name);
}

// Also runs from the destructor, when the engine may already be gone, hence the checks. The
// pointer is cleared in every case, so a second call does nothing.
void ItemRelic::UnloadOverlay() const
{
    if (overlay != nullptr && gEngine != nullptr && gEngine->GetGraphicsEngine() != nullptr)
        gEngine->GetGraphicsEngine()->UnloadTexture(overlay);
    overlay = nullptr;
}

// Compares normalized copies, because the same record may be spelled differently and neither the
// name nor the argument may be altered.
bool ItemRelic::SameRecord(const std::string& record) const
{
    std::string mine = GetObjectName();
    std::string theirs = record;
    NormalizePath(mine);
    NormalizePath(theirs);
    return mine == theirs;
}

// Whether other can take pieces from this relic: it has to come from the same record and still be
// incomplete.
bool ItemRelic::TestCompatibility(const ItemRelic* other) const
{
    return other != nullptr && SameRecord(other->GetObjectName()) && !other->IsComplete();
}

bool ItemRelic::ItemUseFilter(Entity* target) const
{
    unsigned kind = 0;
    // The result is tested first because kind is no valid index without a match.
    return RelicAllowedKindOf(target, kind) && allowed[kind];
}

// Decides without changing anything on either item. fitsIntoItem becomes true once the target
// proves to be equipment holding no relic, and it stays true if the classification or the kind
// then refuses it, so it does not replace the return value.
bool ItemRelic::CanRelicBeUsedOn(Entity* target, bool& fitsIntoItem, bool showError)
{
    fitsIntoItem = false;
    if (target == nullptr || target == this)
        return false;
    // Two loose relics combine only while both are incomplete and of the same record.
    if (const ItemRelic* relic = DynamicCast<ItemRelic>(target))
        return !IsComplete() && TestCompatibility(relic);
    auto* equipment = DynamicCast<ItemEquipment>(target);
    if (equipment == nullptr)
        return false;
    // An item that already holds a relic is judged by that relic alone; the classification and
    // allowed kinds matter only for a first fitting.
    if (const ItemRelic* held = equipment->GetRelic(); held != nullptr)
        return TestCompatibility(held);
    ItemReplicaInfo info;
    equipment->GetItemReplicaInfo(info);
    // An identity naming a relic whose object is not made yet still holds it.
    if (!info.relicName.empty())
        return SameRecord(info.relicName);
    fitsIntoItem = true;
    const ItemClassification classification = equipment->GetItemClassification();
    if (classification == ItemClassificationEpic || classification == ItemClassificationLegendary) {
        // The dialog appears only on request; UseRelicOn asks silently.
        if (showError && gGameEngine != nullptr)
            gGameEngine->GetDialogManager().AddDialog(12, false, 12, std::string("xtagRelicError"), true, 0, false);
        return false;
    }
    return ItemUseFilter(target);
}

// Returns null when the character does not meet the relic's requirements. Nothing here keeps the
// new handler, so it is left to the caller.
CursorHandler* ItemRelic::CreateSecondaryCursorHandler(Character* character)
{
    if (!AreRequirementsMet(character))
        return nullptr;
    return new CursorHandlerRelicCombine();
}

} // namespace GAME
