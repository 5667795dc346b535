#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace GAME {

// What kind of line of a tooltip or other game text a line is; the game
// engine record gives each kind a font style and an indent.
enum GameTextClass : int32_t
{
    GameTextClassDefault = 0,
    GameTextClassItemBanner,
    GameTextClassItemNameCommon,
    GameTextClassItemNameMagical,
    GameTextClassItemNameRare,
    GameTextClassItemNameEpic,
    GameTextClassItemNameLegendary,
    GameTextClassItemNameBroken,
    GameTextClassItemNamePotion,
    GameTextClassItemNameRelic,
    GameTextClassItemNameQuest,
    GameTextClassItemNameArtifactFormula,
    GameTextClassItemNameArtifact,
    GameTextClassItemNameScroll,
    GameTextClassItemDescription,
    GameTextClassItemBaseStats,
    GameTextClassItemBonuses,
    GameTextClassItemRequirements,
    GameTextClassItemSetName,
    GameTextClassItemSetDescription,
    GameTextClassItemSetComponentNotAvailable,
    GameTextClassItemSetComponentAvailable,
    GameTextClassItemSetBonuses,
    GameTextClassItemRelicName,
    GameTextClassItemRelicNumber,
    GameTextClassItemRelicDescription,
    GameTextClassItemRelicBonus,
    GameTextClassItemRelicCompleteTitle,
    GameTextClassItemDirections,
    GameTextClassItemSkillHeading,
    GameTextClassItemSkillName,
    GameTextClassSkillName,
    GameTextClassSkillDescription,
    GameTextClassSkillLevelTitles,
    GameTextClassSkillStatsCurrent,
    GameTextClassSkillStatsNext,
    GameTextClassSkillRequirements,
    GameTextClassSkillRequirementsNotMet,
    GameTextClassPetSkillNameCurrent,
    GameTextClassPetSkillNameNext,
    GameTextClassPetSkillStatsCurrent,
    GameTextClassPetSkillStatsNext,
    GameTextClassArtifactFormulaTitle,
    GameTextClassArtifactFormulaDescription,
    GameTextClassArtifactFormulaReagents,
    GameTextClassArtifactFormulaReagentAvailable,
    GameTextClassArtifactFormulaReagentNotAvailable,
    GameTextClassArtifactFormulaCostAvailable,
    GameTextClassArtifactFormulaCostNotAvailable,
    GameTextClassArtifactTitle,
    GameTextClassArtifactDescription,
    GameTextClassArtifactClass,
    GameTextClassArtifactBonusTitle,
    GameTextClassArtifactBonus,
    GameTextClassPetBonusTitle,
    GameTextClassPetBonus,
    GameTextClassPetBonusNextTitle,
    GameTextClassPetBonusNext,
};

constexpr int kNumGameTextClasses = 58;

// The class's name as the game engine record keys its style ("ItemNameRare");
// its indent is under the same name followed by "Indent". Null outside 0 to 57.
const char* GetGameTextClassName(GameTextClass textClass);

// One line of a tooltip or other game text, with the class that styles it
// and a flag the interface reads.
class GameTextLine
{
public:
    GameTextLine(GameTextClass textClass, const std::u16string& text, bool flag)
        : textClass(textClass), text(text), flag(flag)
    {
    }

    GameTextClass textClass;
    std::u16string text;
    bool flag;

    bool operator==(const GameTextLine&) const = default;
};

// Appends a separator line (class 0, text " ") unless the list is empty or
// already ends with a class-0 line, so separators never pile up.
void AppendBlankTextLine(std::vector<GameTextLine>& lines);

// A line as the interface draws it: its font style by name and its measure.
// The width is the text's width in the style's font at the style's size plus
// both margins, the height the style's size; a style that does not exist
// measures 0 by 0.
class GameTextString
{
public:
    static constexpr int kMargin = 6;

    GameTextString(const std::string& styleName, const std::u16string& text, bool flag, int indent);

    std::string styleName;
    std::u16string text;
    int width = 0;
    int height = 0;
    int leftMargin = kMargin;
    int rightMargin = kMargin;
    bool flag = false;
};

// Appends one string per line, in order, with the style and indent the game
// engine's record gives the line's class; out keeps what it held.
void GameTextLineToString(const std::vector<GameTextLine>& lines, std::list<GameTextString>& out);

// Each text as one line of the class (flag off), appended in order.
void AppendGameTextLines(const std::vector<std::u16string>& texts, GameTextClass textClass,
                         std::vector<GameTextLine>& lines);

} // namespace GAME
