/*
 * Turns classified text lines into styled, measured strings for drawing. Callers collect
 * GameTextLine entries with the append helpers; GameTextLineToString then asks gGameEngine for
 * each class's style name and indent, and the GameTextString constructor looks the style up in
 * StyleManager to compute the size. Measures are taken once, at construction, so later changes to
 * the text or style do not update them.
 */
#include "Game/Rules/GameText.h"

#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// Indexed by the GameTextClass value, so the order must match the enum exactly. A missing entry
// would still compile, leaving a null at the end and shifting the names after the gap.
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

GameTextString::GameTextString(const std::string& style, const std::u16string& lineText, bool lineFlag, int indent)
    : styleName(style), text(lineText), leftMargin(indent + kMargin), flag(lineFlag)
{
    // When the style is missing, width and height keep their initial 0, though leftMargin already
    // includes the indent.
    const FontStyle* found = StyleManager::Get()->FindStyle(styleName);
    if (found == nullptr)
        return;
    // A style without a font still gets its margins and height. With an indent of 10 and a text 50
    // wide, leftMargin is 16 and the width 50 + 16 + 6 = 72.
    const int textWidth = found->font != nullptr ? found->font->GetTextWidth(text, found->size, found->style) : 0;
    width = textWidth + leftMargin + rightMargin;
    height = found->size;
}

void GameTextLineToString(const std::vector<GameTextLine>& lines, std::list<GameTextString>& out)
{
    for (const GameTextLine& line : lines) {
        // Without an engine the lines are still appended, with no style name and an indent of 0.
        const std::string style = gGameEngine != nullptr ? gGameEngine->GetGameTextStyleName(line.textClass) : "";
        const float indent = gGameEngine != nullptr ? gGameEngine->GetGameTextStyleIndent(line.textClass) : 0.0f;
        // The cast drops the fraction of the indent, so 7.9 becomes 7.
        out.emplace_back(style, line.text, line.flag, static_cast<int>(indent));
    }
}

void AppendGameTextLines(const std::vector<std::u16string>& texts, GameTextClass textClass,
                         std::vector<GameTextLine>& lines)
{
    // An empty text still produces a line of its own.
    for (const std::u16string& text : texts)
        lines.emplace_back(textClass, text, false);
}

void AppendBlankTextLine(std::vector<GameTextLine>& lines)
{
    // Only the class is tested, so a last line of the default class counts as a separator even
    // when it holds visible text.
    if (lines.empty() || lines.back().textClass == GameTextClassDefault)
        return;
    lines.emplace_back(GameTextClassDefault, u" ", false);
}

} // namespace GAME
