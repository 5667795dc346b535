/*
 * Builds the lines of a skill tooltip by appending to a vector the caller owns; nothing here
 * clears it, so lines already in it stay in front. The three GameEngine methods are the entry
 * points, and each returns at once on a null skill, leaving the vector as it was. They take
 * heading and parameter text from the Skill itself and add the exclusive mark, the blank lines and
 * the closing status line through the local helpers. The order of the calls is therefore the order
 * of the lines.
 */
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillReasons.h"

namespace GAME {

namespace {

// The flags of SkillReasons the tooltip reads.
constexpr unsigned kReasonNoPoints = 0;
// The numbers run from 0 to 8 and each goes to Test alone, so they are flag positions and not
// masks: 3 is a flag of its own, not 1 and 2 together. They have to agree with the numbering
// SkillReasons uses.
constexpr unsigned kReasonMastery = 1;
constexpr unsigned kReasonBaseSkill = 2;
constexpr unsigned kReasonNoChange = 3;
constexpr unsigned kReasonWeapon = 4;
constexpr unsigned kReasonDependancy = 5;
constexpr unsigned kReasonNoGold = 6;
constexpr unsigned kReasonBase = 7;
constexpr unsigned kReasonNoReclaimPoints = 8;

// Copies the localized text into a string of its own and turns a null result into an empty string,
// so callers can append or store it without a test.
template <class... Args>
std::u16string SkillTooltipText(const char* tag, const Args&... args)
{
    const char16_t* text = LocalizationManager::Instance()->Localize(tag, args...);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

void AddSkillTooltipBlank(std::vector<GameTextLine>& lines)
{
    lines.emplace_back(GameTextClassDefault, std::u16string(), false);
}

void AddSkillTooltipLine(std::vector<GameTextLine>& lines, GameTextClass textClass, const std::u16string& text)
{
    lines.emplace_back(textClass, text, false);
}

void AddExclusiveLine(const Skill& skill, std::vector<GameTextLine>& lines)
{
    const SkillProfile* profile = skill.GetSkillProfile();
    // A skill without a profile counts as not exclusive and adds no line.
    if (profile != nullptr && profile->IsExclusiveSkill())
        AddSkillTooltipLine(lines, GameTextClassSkillDescription,
                            SkillTooltipText("SimpleStringFormat", "xtagExclusiveSkill"));
}

void AddReclaimLine(const Skill& skill, const SkillReasons& reasons, int cost, std::vector<GameTextLine>& lines)
{
    // A skill held back by its mastery gets no reclaim line at all, not even the cost. After this
    // test the chain adds exactly one line, and the first match wins: with both the points and the
    // gold flag set, only the points message appears.
    if (reasons.Test(kReasonMastery))
        return;
    if (skill.IsSkillTheMasterySkill())
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet, SkillTooltipText("tagDecreaseMasteryError"));
    else if (reasons.Test(kReasonNoReclaimPoints))
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet, SkillTooltipText("tagReclaimNoPoints"));
    else if (reasons.Test(kReasonNoGold))
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet, SkillTooltipText("xtagReclaimNoGold", cost));
    else if (reasons.Test(kReasonBase))
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet, SkillTooltipText("tagReclaimBase"));
    else
        AddSkillTooltipLine(lines, GameTextClassSkillRequirements, SkillTooltipText("xtagReclaimPoint", cost));
}

// The required skills the main player has not learned, in one line.
std::u16string MissingDependancies(const Skill& skill)
{
    // Without an engine or a main player nothing counts as learned, so each required skill is
    // listed as missing.
    const Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    std::u16string text;
    for (const std::string& required : skill.GetSkillDependancy()) {
        if (player != nullptr && player->GetSkillManager().FindSkillId(required) != 0)
            continue;
        const SkillProfile* profile =
            gGameEngine != nullptr ? gGameEngine->GetSkillResource(Skill::RecordNameDigest(required)) : nullptr;
        // A record never loaded names nothing (the empty profile's tag is no name).
        const std::string nameTag =
            profile != nullptr && profile->IsLoaded() ? profile->GetDisplayNameTag() : std::string();
        // The texts are joined with nothing between them, and the result stays empty when each
        // required skill has been found.
        text += SkillTooltipText("FailedSkillDependancy", nameTag);
    }
    return text;
}

void AddRequirementLine(const Skill& skill, const SkillReasons& reasons, std::vector<GameTextLine>& lines)
{
    // Only the first flag that matches is reported, so the order of the tests ranks the reasons. A
    // missing mastery level hides a missing skill, and the lack of points is mentioned only when
    // nothing else stands in the way.
    if (reasons.Test(kReasonMastery)) {
        // Casting before subtracting keeps the difference signed. A requirement of 10 at mastery
        // level 9 gives 1 and picks the singular tag; at level 7 it gives 3 and picks the other
        // one.
        const int missing = static_cast<int>(skill.GetMasteryLevelRequirement()) -
                            static_cast<int>(skill.GetMasteryLevel());
        const Skill* mastery = ObjectManager::Get()->GetObject<Skill>(skill.GetMasteryId());
        const std::string masteryName = mastery != nullptr ? mastery->GetDisplayNameTag() : std::string();
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet,
                            SkillTooltipText(missing == 1 ? "tagSkillReq01Singular" : "tagSkillReq01", missing,
                                             masteryName));
    } else if (reasons.Test(kReasonDependancy)) {
        const std::u16string missing = MissingDependancies(skill);
        // With no missing skill to name, the tooltip ends without a requirement line; the later
        // reasons are not tried.
        if (!missing.empty())
            AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet, missing);
    } else if (reasons.Test(kReasonBaseSkill)) {
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet,
                            SkillTooltipText("tagSkillReq03", 1, skill.GetBaseNameText()));
    } else if (reasons.Test(kReasonWeapon)) {
        // The weapon reason adds no line here, but it still keeps the points messages below from
        // showing.
        return;
    } else if (reasons.Test(kReasonNoPoints)) {
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet, SkillTooltipText("NoSkillPointsToAdd"));
    } else {
        AddSkillTooltipLine(lines, GameTextClassSkillRequirements, SkillTooltipText("PressToAddUnusedSkillPoints"));
    }
}

} // namespace

void GameEngine::GenerateUIScrollSkillText(const Skill* skill, std::vector<GameTextLine>& lines)
{
    if (skill == nullptr)
        return;
    // This variant has no heading and no level test, so the parameter text is asked for even at
    // level 0.
    AddSkillTooltipBlank(lines);
    AddExclusiveLine(*skill, lines);
    AddSkillTooltipBlank(lines);
    skill->CreateUIParameterText(lines);
    AddSkillTooltipBlank(lines);
}

void GameEngine::GenerateUISkillInfo(const Skill* skill, std::vector<GameTextLine>& lines)
{
    if (skill == nullptr)
        return;
    skill->CreateUISkillHeading(lines);
    AddExclusiveLine(*skill, lines);
    AddSkillTooltipBlank(lines);
    // A skill at level 0 has no current values to show, and a default skill is left without
    // parameters too.
    if (skill->GetCurrentLevel() != 0 && !skill->IsDefaultSkill()) {
        skill->CreateUIParameterText(lines);
        AddSkillTooltipBlank(lines);
    }
    // Whatever path is taken from here, exactly one status line closes the text. The three listed
    // reasons return early so that the ready line cannot follow them.
    switch (skill->GetReason()) {
    case Skill_UseQueryCooldown:
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet, SkillTooltipText("tagSkillUnusableCooldown"));
        return;
    case Skill_UseQueryLowMana:
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet, SkillTooltipText("tagSkillUnusableLowMana"));
        return;
    case Skill_UseQueryConfiguration:
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet,
                            SkillTooltipText("tagSkillUnusableConfiguration"));
        return;
    default:
        break;
    }
    // An item skill at level 0 gets the same message as the configuration reason, although
    // GetReason did not report it.
    if (skill->IsItemSkill() && skill->GetCurrentLevel() == 0)
        AddSkillTooltipLine(lines, GameTextClassSkillRequirementsNotMet,
                            SkillTooltipText("tagSkillUnusableConfiguration"));
    else
        AddSkillTooltipLine(lines, GameTextClassSkillRequirements, SkillTooltipText("tagSkillUsableReady"));
}

void GameEngine::GenerateUISkillText(const Skill* skill, std::vector<GameTextLine>& lines,
                                     const SkillReasons* reasons, bool brief, bool reclaim, int reclaimCost)
{
    if (skill == nullptr)
        return;
    skill->CreateUISkillHeading(lines);
    AddExclusiveLine(*skill, lines);
    AddSkillTooltipBlank(lines);
    if (skill->IsDefaultSkill())
        return;
    if (skill->GetCurrentLevel() != 0) {
        skill->CreateUIParameterText(lines);
        AddSkillTooltipBlank(lines);
    }
    // The no-change flag ends the text only when points are being added; with reclaim set the
    // closing line is still needed.
    if (brief || (reasons != nullptr && reasons->Test(kReasonNoChange) && !reclaim))
        return;
    if (!reclaim)
        skill->CreateUINextParameterText(lines);
    // A caller that passes no reasons still gets the parameters above, but neither the reclaim
    // line nor the requirement line, since both read the flags.
    if (reasons == nullptr)
        return;
    AddSkillTooltipBlank(lines);
    if (reclaim)
        AddReclaimLine(*skill, *reasons, reclaimCost, lines);
    else
        AddRequirementLine(*skill, *reasons, lines);
}

} // namespace GAME
