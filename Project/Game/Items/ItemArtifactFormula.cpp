/*
 * Describes a recipe and answers questions about it: which reagents a character holds, how
 * reagents are shown, and what artifact comes out. Load fills the reagent lists from the record,
 * and the availability and count methods test them against a Character. Names and bitmaps are
 * found by creating a sample item, reading it and destroying it, then kept in the mutable reagents
 * array. The tooltip joins all of this and ends with the text of a sample artifact, which is kept
 * by object id until the formula is destroyed.
 */
#include "Game/Items/ItemArtifactFormula.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/ItemArtifact.h"
#include "Game/Items/Loot/LootRandomizerTable.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/GameText.h"

namespace GAME {

GAME_REGISTER_CLASS(ItemArtifactFormula, Item)

namespace {

// One row per reagent, with columns in the order Load reads them: bases, prefixes, suffixes.
const char* const kFormulaReagentKeys[ItemArtifactFormula::kReagents][3] = {
    {"reagent1BaseName", "reagent1PrefixName", "reagent1SuffixName"},
    {"reagent2BaseName", "reagent2PrefixName", "reagent2SuffixName"},
    {"reagent3BaseName", "reagent3PrefixName", "reagent3SuffixName"},
};

// A space and not an empty string, because the getters take empty to mean "not loaded yet". They
// are namespace constants so that the getters can return references to them.
const std::u16string kFormulaBlankName = u" ";
const std::string kFormulaBlankBitmap = " ";

// Accepts null, so callers can pass a lookup result straight in. Without an object manager it does
// nothing.
void DestroyFormulaItem(Item* item)
{
    if (item != nullptr && ObjectManager::Get() != nullptr)
        ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
}

std::u16string FormulaLocalized(const char* tag)
{
    LocalizationManager* text = LocalizationManager::Instance();
    const char16_t* line = text != nullptr ? text->Localize("SimpleStringFormat", tag) : nullptr;
    return line != nullptr ? std::u16string(line) : std::u16string();
}

} // namespace

ItemArtifactFormula::ItemArtifactFormula()
{
    SetStartingClassification(ItemClassificationArtifactFormula);
}

// The sample is held by id and not by pointer, so it is looked up again here; a lookup that finds
// nothing destroys nothing.
ItemArtifactFormula::~ItemArtifactFormula()
{
    if (sampleArtifactId != 0 && ObjectManager::Get() != nullptr)
        DestroyFormulaItem(ObjectManager::Get()->GetObject<Item>(sampleArtifactId));
}

void ItemArtifactFormula::Load(const LoadTable& table)
{
    Item::Load(table);
    picture.SetName(table.GetValue("artifactFormulaBitmapName", ""));
    artifactName = table.GetValue("artifactName", "");
    bonusTableName = table.GetValue("artifactBonusTableName", "");
    creationCost = table.GetInt("artifactCreationCost", 0);
    descriptionText = table.GetValue("itemText", "");
    for (unsigned index = 0; index < kReagents; ++index) {
        Reagent& reagent = reagents[index];
        // Starts from a fresh Reagent, which also clears the cached names and bitmap, so they are
        // made again from the new lists.
        reagent = Reagent();
        table.GetArrayValue(kFormulaReagentKeys[index][0], reagent.bases);
        table.GetArrayValue(kFormulaReagentKeys[index][1], reagent.prefixes);
        table.GetArrayValue(kFormulaReagentKeys[index][2], reagent.suffixes);
    }
}

// Each call that reaches the table draws again, so keep the filled info if the same bonus is
// wanted later. With no engine, no table name or a table that fails to load, relicBonus is set to
// empty and the artifact is built without a bonus layer.
void ItemArtifactFormula::GetArtifactInfo(ItemReplicaInfo& info) const
{
    info.baseName = artifactName;
    info.seed = replicaInfo.seed;
    std::string bonus;
    LootRandomizerTable table;
    if (gGameEngine != nullptr && !bonusTableName.empty() && table.ManualLoad(bonusTableName))
        table.GetRandomizerName(bonus, gGameEngine->GetRandomGen());
    info.relicBonus = bonus;
}

// One matching base is enough, and the search stops there. A reagent without bases, or an index
// above 2, is not available.
bool ItemArtifactFormula::IsReagentAvailable(unsigned index, const Character& character) const
{
    if (index >= kReagents)
        return false;
    const Reagent& reagent = reagents[index];
    for (const std::string& base : reagent.bases)
        if (character.HasItem(base, reagent.prefixes, reagent.suffixes, true))
            return true;
    return false;
}

// Adds up the items of all bases: 2 of the first and 1 of the second give 3. A base listed twice
// is counted twice.
int ItemArtifactFormula::GetReagentCount(unsigned index, const Character& character) const
{
    if (index >= kReagents)
        return 0;
    const Reagent& reagent = reagents[index];
    int count = 0;
    for (const std::string& base : reagent.bases)
        count += character.GetItemCount(base, reagent.prefixes, reagent.suffixes, true);
    return count;
}

// An index out of range leaves the three vectors as the caller passed them; otherwise their
// contents are replaced.
void ItemArtifactFormula::GetReagent(unsigned index, std::vector<std::string>& bases,
                                     std::vector<std::string>& prefixes, std::vector<std::string>& suffixes) const
{
    if (index >= kReagents)
        return;
    bases = reagents[index].bases;
    prefixes = reagents[index].prefixes;
    suffixes = reagents[index].suffixes;
}

// With bases for reagents 1 and 2 and none for 3, the result is 2.
unsigned ItemArtifactFormula::GetNeededReagentCount() const
{
    unsigned needed = 0;
    for (const Reagent& reagent : reagents)
        if (!reagent.bases.empty())
            ++needed;
    return needed;
}

// Fills all three cached fields at once, whichever getter asked. It is const because reagents is
// mutable.
void ItemArtifactFormula::LoadReagent(unsigned index) const
{
    if (index >= kReagents)
        return;
    Reagent& reagent = reagents[index];
    // Blanks go in first, so both early returns below leave values that the getters can show and
    // will not try to load again.
    reagent.displayName = kFormulaBlankName;
    reagent.displayNameWithHint = kFormulaBlankName;
    reagent.bitmapName = kFormulaBlankBitmap;
    if (reagent.bases.empty())
        return;
    ItemReplicaInfo info;
    info.objectId = 0;
    info.seed = 0;
    info.baseName = reagent.bases.front();
    if (!reagent.prefixes.empty())
        info.prefixName = reagent.prefixes.front();
    if (!reagent.suffixes.empty())
        info.suffixName = reagent.suffixes.front();
    Item* sample = Item::CreateItem(info);
    if (sample == nullptr)
        return;
    // Everything needed is copied out of the sample before it is destroyed at the end.
    reagent.displayName = sample->GetGameDescription(true, false);
    reagent.displayNameWithHint = reagent.displayName + FormulaLocalized(sample->GetHintTag());
    reagent.bitmapName.clear();
    sample->GetBitmapName(reagent.bitmapName);
    DestroyFormulaItem(sample);
}

// The reference points into the cache, so copy the text if it must outlive a later Load or
// LoadReagent.
const std::u16string& ItemArtifactFormula::GetReagentDisplayName(unsigned index, bool withHint) const
{
    if (index >= kReagents)
        return kFormulaBlankName;
    const Reagent& reagent = reagents[index];
    if ((withHint ? reagent.displayNameWithHint : reagent.displayName).empty())
        LoadReagent(index);
    return withHint ? reagent.displayNameWithHint : reagent.displayName;
}

const std::string& ItemArtifactFormula::GetReagentBitmapName(unsigned index) const
{
    if (index >= kReagents)
        return kFormulaBlankBitmap;
    if (reagents[index].bitmapName.empty())
        LoadReagent(index);
    return reagents[index].bitmapName;
}

// Returns without adding a line when character is null, since reagents and money are read from it.
void ItemArtifactFormula::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const
{
    if (character == nullptr)
        return;
    LocalizationManager* text = LocalizationManager::Instance();
    // Here the tag itself is the format and takes the arguments, while FormulaLocalized passes its
    // tag as the argument of SimpleStringFormat.
    const auto localized = [&](const char* tag, auto... args) {
        const char16_t* line = text != nullptr ? text->Localize(tag, args...) : nullptr;
        return line != nullptr ? std::u16string(line) : std::u16string();
    };
    GetUIGameDescription(lines);
    if (!descriptionText.empty())
        lines.emplace_back(GameTextClassArtifactFormulaDescription, localized(descriptionText.c_str()), true);
    lines.emplace_back(GameTextClassArtifactFormulaDescription, FormulaLocalized("xtagArtifactRecipe"), false);
    AppendBlankTextLine(lines);
    // Worked out ahead of the reagent lines, because the heading above them already shows the
    // total, such as 2 of 3.
    bool had[kReagents] = {};
    int hadCount = 0;
    for (unsigned index = 0; index < kReagents; ++index) {
        had[index] = !reagents[index].bases.empty() && IsReagentAvailable(index, *character);
        hadCount += had[index] ? 1 : 0;
    }
    lines.emplace_back(GameTextClassArtifactFormulaReagents,
                       localized("xtagArtifactReagents", hadCount, static_cast<int>(GetNeededReagentCount())), false);
    // Runs over all three slots, so an empty reagent still gets a line, blank and in the "not
    // available" class.
    for (unsigned index = 0; index < kReagents; ++index)
        lines.emplace_back(had[index] ? GameTextClassArtifactFormulaReagentAvailable
                                      : GameTextClassArtifactFormulaReagentNotAvailable,
                           GetReagentDisplayName(index, true), false);
    AppendBlankTextLine(lines);
    std::u16string money;
    FormatIntegerGrouped(creationCost, money);
    // The sign is tested before the cast, as a negative cost would become a huge unsigned number.
    // At a cost of 500, money of 500 is enough and 499 is not.
    const bool affordable = creationCost <= 0 || character->GetCurrentMoney() >= static_cast<unsigned>(creationCost);
    lines.emplace_back(affordable ? GameTextClassArtifactFormulaCostAvailable
                                  : GameTextClassArtifactFormulaCostNotAvailable,
                       localized("xtagArtifactCost", money), false);
    ObjectManager* objects = ObjectManager::Get();
    Item* sample = sampleArtifactId != 0 && objects != nullptr ? objects->GetObject<Item>(sampleArtifactId) : nullptr;
    // Made on the first display, and again if the stored id no longer finds an item. The info is
    // filled here and not by GetArtifactInfo, so showing the tooltip draws no random bonus.
    if (sample == nullptr) {
        ItemReplicaInfo info;
        info.baseName = artifactName;
        info.seed = replicaInfo.seed;
        sample = Item::CreateItem(info);
        // Stays 0 when creation fails, so the next display tries again.
        sampleArtifactId = sample != nullptr ? sample->GetObjectId() : 0;
    }
    if (sample == nullptr)
        return;
    AppendBlankTextLine(lines);
    // Artifacts use their bound text; an artifactName that leads to another kind of item falls
    // back to that item's ordinary text.
    if (const auto* artifact = DynamicCast<ItemArtifact>(sample))
        artifact->GetBoundUIDisplayText(character, lines);
    else
        sample->GetUIDisplayText(character, lines);
}

} // namespace GAME
