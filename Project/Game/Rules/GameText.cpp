#include "Game/Rules/GameText.h"

namespace GAME {

namespace {

constexpr const char* kGameTextClassNames[kNumGameTextClasses] = {
    "Default",
    "ItemBanner",
    "ItemNameCommon",
    "ItemNameMagical",
    "ItemNameRare",
    "ItemNameEpic",
    "ItemNameLegendary",
    "ItemNameBroken",
    "ItemNamePotion",
    "ItemNameRelic",
    "ItemNameQuest",
    "ItemNameArtifactFormula",
    "ItemNameArtifact",
    "ItemNameScroll",
    "ItemDescription",
    "ItemBaseStats",
    "ItemBonuses",
    "ItemRequirements",
    "ItemSetName",
    "ItemSetDescription",
    "ItemSetComponentNotAvailable",
    "ItemSetComponentAvailable",
    "ItemSetBonuses",
    "ItemRelicName",
    "ItemRelicNumber",
    "ItemRelicDescription",
    "ItemRelicBonus",
    "ItemRelicCompleteTitle",
    "ItemDirections",
    "ItemSkillHeading",
    "ItemSkillName",
    "SkillName",
    "SkillDescription",
    "SkillLevelTitles",
    "SkillStatsCurrent",
    "SkillStatsNext",
    "SkillRequirements",
    "SkillRequirementsNotMet",
    "PetSkillNameCurrent",
    "PetSkillNameNext",
    "PetSkillStatsCurrent",
    "PetSkillStatsNext",
    "ArtifactFormulaTitle",
    "ArtifactFormulaDescription",
    "ArtifactFormulaReagents",
    "ArtifactFormulaReagentAvailable",
    "ArtifactFormulaReagentNotAvailable",
    "ArtifactFormulaCostAvailable",
    "ArtifactFormulaCostNotAvailable",
    "ArtifactTitle",
    "ArtifactDescription",
    "ArtifactClass",
    "ArtifactBonusTitle",
    "ArtifactBonus",
    "PetBonusTitle",
    "PetBonus",
    "PetBonusNextTitle",
    "PetBonusNext",
};

} // namespace

const char* GetGameTextClassName(GameTextClass textClass)
{
    const int index = static_cast<int>(textClass);
    return index >= 0 && index < kNumGameTextClasses ? kGameTextClassNames[index] : nullptr;
}

void AppendGameTextLines(const std::vector<std::u16string>& texts, GameTextClass textClass,
                         std::vector<GameTextLine>& lines)
{
    for (const std::u16string& text : texts)
        lines.emplace_back(textClass, text, false);
}

} // namespace GAME
