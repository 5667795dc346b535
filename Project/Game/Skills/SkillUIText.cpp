// The lines a skill writes for the interface: heading, the values of its
// current and next level, and the short summary a pet's list shows.

#include <string>
#include <vector>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Attributes/Skill/SkillAttributeStore_Skill.h"
#include "Game/Items/PetBonus.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"

namespace GAME {

namespace {

// Formats a localized text by its tag. A null result becomes an empty string, so callers can
// append it without a test.
template <class... Args>
std::u16string SkillUIText(const char* tag, const Args&... args)
{
    const char16_t* text = LocalizationManager::Instance()->Localize(tag, args...);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

template <class... Args>
void AddSkillUILine(std::vector<GameTextLine>& lines, GameTextClass textClass, const char* tag, const Args&... args)
{
    // The line is added even when the text comes out empty.
    lines.emplace_back(textClass, SkillUIText(tag, args...), false);
}

// The profile's attribute stores at the level (or what changes from level
// to next), in the order the skill window lists them.
void AddSkillStoreLines(const SkillProfile& profile, unsigned level, unsigned next, bool nextText,
                        GameTextClass textClass, std::vector<GameTextLine>& lines)
{
    std::vector<std::u16string> damage1, damage2, damage3, charHeaders, charTexts, penaltyHeaders, penaltyTexts;
    std::vector<std::u16string> skillTexts, retaliation1, retaliation2, retaliation3, defense1, defense2;
    // The plain texts use only level; next matters only when nextText is set.
    if (nextText) {
        profile.GetDamageAttrStore().CreateNextText(damage1, damage2, damage3, level, next);
        profile.GetCharAttrStore().CreateNextText(charHeaders, charTexts, level, next);
        profile.GetCharAttrStorePenalty().CreateNextText(penaltyHeaders, penaltyTexts, level, next);
        profile.GetSkillAttrStore().CreateNextText(skillTexts, level, next);
        profile.GetRetaliationAttrStore().CreateNextText(retaliation1, retaliation2, retaliation3, level, next);
        profile.GetDefenseAttrStore().CreateNextText(defense1, defense2, level, next);
    } else {
        profile.GetDamageAttrStore().CreateText(damage1, damage2, damage3, level);
        profile.GetCharAttrStore().CreateText(charHeaders, charTexts, level);
        profile.GetCharAttrStorePenalty().CreateText(penaltyHeaders, penaltyTexts, level);
        profile.GetSkillAttrStore().CreateText(skillTexts, level);
        profile.GetRetaliationAttrStore().CreateText(retaliation1, retaliation2, retaliation3, level);
        profile.GetDefenseAttrStore().CreateText(defense1, defense2, level);
    }
    // The stores fill separate lists first, so this loop alone sets the order on screen. To move a
    // group, change it here, not in the calls above.
    for (const auto* list : {&damage1, &damage2, &damage3, &charHeaders, &charTexts, &penaltyHeaders, &penaltyTexts,
                             &skillTexts, &retaliation1, &retaliation2, &retaliation3, &defense1, &defense2})
        AppendGameTextLines(*list, textClass, lines);
    // The racial bonus writes straight into lines, so it has to come after the loop to stay last.
    if (nextText)
        profile.GetRacialBonus().GetUIDisplayNextText(level, next, textClass, lines);
    else
        profile.GetRacialBonus().GetUIDisplayText(level, textClass, lines);
}

} // namespace

// Opens the file-local helper to other code. The profile is an argument, so the lines need not
// come from this skill's own profile.
void Skill::CreateUIStoreText(const SkillProfile& profile, unsigned level, unsigned next, bool nextText,
                              GameTextClass textClass, std::vector<GameTextLine>& lines)
{
    AddSkillStoreLines(profile, level, next, nextText, textClass, lines);
}

std::u16string Skill::CreateUISkillName() const
{
    std::u16string name = SkillUIText("SimpleStringFormat", GetDisplayNameTag());
    // Only this form, which returns a string, marks an item skill; the two that add a line below
    // give the bare name.
    if (IsItemSkill())
        name += SkillUIText("tagItemSkillShort");
    return name;
}

void Skill::CreateUISkillName(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    AddSkillUILine(lines, textClass, "SimpleStringFormat", GetDisplayNameTag());
}

// CreateUIShortSummaryText takes its name line from here, so a change shows in that summary too.
void Skill::CreateUINameText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    AddSkillUILine(lines, textClass, "SimpleStringFormat", GetDisplayNameTag());
}

void Skill::CreateUISkillHeading(std::vector<GameTextLine>& lines) const
{
    std::u16string name = SkillUIText("SimpleStringFormat", GetDisplayNameTag());
    if (IsItemSkill()) {
        // An item skill gets one of three suffixes: the plain one when it is not automatic, the
        // tag of its activation when it has one, and a general automatic one otherwise.
        if (!itemSkillAuto)
            name += SkillUIText("SimpleStringFormat", "tagItemSkill");
        else if (autoActivationTag != nullptr)
            name += SkillUIText("SimpleStringFormat", *autoActivationTag);
        else
            name += SkillUIText("SimpleStringFormat", "xtagAutoItemSkill");
    }
    lines.emplace_back(GameTextClassSkillName, name, false);
    lines.emplace_back(GameTextClassSkillDescription, SkillUIText("SimpleStringFormat", GetBaseDescriptionTag()),
                       true);
}

void Skill::CreateUIParameterText(std::vector<GameTextLine>& lines) const
{
    const unsigned level = GetCurrentLevel();
    // At level 0 there are no current values, so not even the title is written.
    if (level == 0)
        return;
    // An item skill shows its values without a level title.
    if (!IsItemSkill())
        AddSkillUILine(lines, GameTextClassSkillLevelTitles, "tagCurrentLevel", static_cast<int>(level));
    // The order of these calls is the order of the lines: first specialized part, modifiers,
    // second specialized part, then the attribute stores.
    CreateUISpecializedText1(GameTextClassSkillStatsCurrent, lines);
    CreateUIModifierText(GameTextClassSkillStatsCurrent, lines);
    CreateUISpecializedText2(GameTextClassSkillStatsCurrent, lines);
    // The profile is used unchecked, so a skill with a level must have one. The second level is
    // ignored, as nextText is false.
    AddSkillStoreLines(*GetSkillProfile(), level, level, false, GameTextClassSkillStatsCurrent, lines);
}

void Skill::CreateUINextParameterText(std::vector<GameTextLine>& lines) const
{
    const unsigned level = GetCurrentLevel();
    const unsigned next = level + 1;
    // The title is written whatever the level, while the value parts stop past the ultimate level.
    // At level 8 of 8, next is 9 and this class adds the title alone.
    AddSkillUILine(lines, GameTextClassSkillLevelTitles, "tagNextLevel", static_cast<int>(next));
    CreateUINextSpecializedText1(lines);
    CreateUINextModifierText(lines);
    CreateUINextSpecializedText2(lines);
    if (next <= GetUltimateLevel())
        AddSkillStoreLines(*GetSkillProfile(), level, next, true, GameTextClassSkillStatsNext, lines);
}

void Skill::CreateUISpecializedText1(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    const unsigned level = GetCurrentLevel();
    if (level == 0)
        return;
    const SkillProfile& profile = *GetSkillProfile();
    // A weight is shown whenever it is not 0, while the two percentages below must be above 0.
    if (const int weight = profile.GetChanceWeight(level); weight != 0)
        AddSkillUILine(lines, textClass, "SkillChanceWeight", weight);
    if (const float percent = profile.GetLifeMonitorPercent(level); percent > 0.0f)
        AddSkillUILine(lines, textClass, "LifeMonitorPercent", percent);
    // The second argument is itself a tag, which names the value in the shared percent format.
    if (const float chance = profile.GetActivationChance(level); chance > 0.0f)
        AddSkillUILine(lines, textClass, "SkillPercentFormat", chance, "SkillActivationChance");
}

void Skill::CreateUINextSpecializedText1(std::vector<GameTextLine>& lines) const
{
    const unsigned level = GetCurrentLevel();
    const unsigned next = level + 1;
    if (next > GetUltimateLevel())
        return;
    const SkillProfile& profile = *GetSkillProfile();
    const GameTextClass style = GameTextClassSkillStatsNext;
    // A changed weight is shown in either direction, but the two values below only when they rise.
    // The line gives the next level's whole value, not the difference: a chance going from 20 to
    // 25 shows 25, and one going from 25 to 20 shows nothing.
    if (profile.GetChanceWeight(next) != profile.GetChanceWeight(level))
        AddSkillUILine(lines, style, "SkillChanceWeight", profile.GetChanceWeight(next));
    if (profile.GetLifeMonitorPercent(next) > profile.GetLifeMonitorPercent(level))
        AddSkillUILine(lines, style, "LifeMonitorPercent", profile.GetLifeMonitorPercent(next));
    if (profile.GetActivationChance(next) > profile.GetActivationChance(level))
        AddSkillUILine(lines, style, "SkillPercentFormat", profile.GetActivationChance(next), "SkillActivationChance");
}

void Skill::CreateUISpecializedText2(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    const unsigned level = GetCurrentLevel();
    if (level == 0)
        return;
    const SkillProfile& profile = *GetSkillProfile();
    if (const int charge = profile.GetMaxChargeLevel(level); charge != 0)
        AddSkillUILine(lines, textClass, "SkillIntFormat", charge, "SkillChargeMax");
    // The projectile count does not depend on the level, which is why the next-level text has no
    // such line. A single projectile is not mentioned.
    if (const unsigned projectiles = profile.GetNumberOfProjectiles(); projectiles > 1)
        AddSkillUILine(lines, textClass, "SkillNumProjectilesFormat", static_cast<int>(projectiles));
    const struct
    {
        const char* tag;
        float value;
    } bonuses[] = {{"SkillLifeBonus", profile.GetLifeBonus(level)},
                   {"SkillManaBonus", profile.GetManaBonus(level)},
                   {"SkillDamageAbsorption", profile.GetDamageAbsorption(level)},
                   {"SkillDamageAbsorptionPercent", profile.GetDamageAbsorptionPercent(level)}};
    // The table order is the line order, and values of 0 or less are left out.
    for (const auto& bonus : bonuses)
        if (bonus.value > 0.0f)
            AddSkillUILine(lines, textClass, bonus.tag, bonus.value);
    // The title appears only with at least one damage tag below it. The tags are the same at every
    // level, so the next-level text does not repeat them.
    if (!profile.GetQualifyingDamageTags().empty()) {
        AddSkillUILine(lines, textClass, "tagDamageAbsorptionTitle");
        for (const std::string& tag : profile.GetQualifyingDamageTags())
            AddSkillUILine(lines, textClass, "formatQualifyingDamage", tag);
    }
    // A limit of 1 or less gets no line.
    if (const int limit = profile.GetPetLimit(level); limit > 1)
        AddSkillUILine(lines, textClass, "SkillPetLimit", limit);
    // The pet is found by its object id; when there is no such character, both the heading and its
    // text are left out.
    if (const Character* pet = FindObject<Character>(petThisLevel); pet != nullptr) {
        AddSkillUILine(lines, textClass, "SkillPetDescriptionHeading", pet->GetDescriptionTag());
        CreateUIPetText(*pet, level, textClass, lines);
    }
    // The fraction is cut off before the test, so 12.7 shows as 12 and 0.9 gives no line.
    if (const int enhancement = static_cast<int>(profile.GetSkillEnhancement(level)); enhancement != 0)
        AddSkillUILine(lines, textClass, "SkillEnhancement", enhancement);
    if (petBonus != nullptr)
        petBonus->GetUIDisplayText(textClass, lines, level);
}

void Skill::CreateUINextSpecializedText2(std::vector<GameTextLine>& lines) const
{
    const unsigned level = GetCurrentLevel();
    const unsigned next = level + 1;
    if (next > GetUltimateLevel())
        return;
    const SkillProfile& profile = *GetSkillProfile();
    const GameTextClass style = GameTextClassSkillStatsNext;
    // Any change in the maximum charge is shown, a fall included, under a different label from the
    // current-level line.
    if (profile.GetMaxChargeLevel(next) != profile.GetMaxChargeLevel(level))
        AddSkillUILine(lines, style, "SkillIntFormat", profile.GetMaxChargeLevel(next), "SkillChargeMaxMod");
    const struct
    {
        const char* tag;
        float now;
        float next;
    } bonuses[] = {
        {"SkillLifeBonus", profile.GetLifeBonus(level), profile.GetLifeBonus(next)},
        {"SkillManaBonus", profile.GetManaBonus(level), profile.GetManaBonus(next)},
        {"SkillDamageAbsorption", profile.GetDamageAbsorption(level), profile.GetDamageAbsorption(next)},
        {"SkillDamageAbsorptionPercent", profile.GetDamageAbsorptionPercent(level),
         profile.GetDamageAbsorptionPercent(next)}};
    // Only bonuses that rise are listed, each with its full value at the next level.
    for (const auto& bonus : bonuses)
        if (bonus.next > bonus.now)
            AddSkillUILine(lines, style, bonus.tag, bonus.next);
    const int limit = profile.GetPetLimit(level);
    const int nextLimit = profile.GetPetLimit(next);
    // A change shows only if one of the two limits is above 1: going from 1 to 2 shows 2, from 2
    // to 1 shows 1, and from 0 to 1 shows nothing.
    if (nextLimit != limit && (limit > 1 || nextLimit > 1))
        AddSkillUILine(lines, style, "SkillPetLimit", nextLimit);
    // The next level's pet is this level's when the record does not change.
    const uint32_t nextPet = petNextLevel != 0 ? petNextLevel : petThisLevel;
    // The pet's lines are not compared with this level's, so they are written in full even when
    // the pet stays the same.
    if (const Character* pet = FindObject<Character>(nextPet); pet != nullptr) {
        AddSkillUILine(lines, style, "SkillPetDescriptionHeading", pet->GetDescriptionTag());
        CreateUIPetText(*pet, next, style, lines);
    }
    // Both values are cut to whole numbers before they are compared, so a step from 12.2 to 12.8
    // adds no line.
    const int enhancement = static_cast<int>(profile.GetSkillEnhancement(level));
    const int nextEnhancement = static_cast<int>(profile.GetSkillEnhancement(next));
    if (nextEnhancement != enhancement)
        AddSkillUILine(lines, style, "SkillEnhancement", nextEnhancement);
    // The pet bonus also gives its whole text for the next level, not only what changes.
    if (petBonus != nullptr)
        petBonus->GetUIDisplayText(style, lines, next);
}

void Skill::CreateUIModifierText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    SkillProfile_Modifiers combined;
    // Fills the zeroed values with this skill's own share and that of its modifier skills, so the
    // lines show the totals.
    GetSkillModifierData(combined);
    combined.CreateText(textClass, lines);
    // The projectile values come from this skill's profile alone; no modifier skill adds to them
    // here.
    GetSkillProfile()->GetSkillProjectileModifierData(GetCurrentLevel()).CreateText(textClass, lines);
}

void Skill::CreateUINextModifierText(std::vector<GameTextLine>& lines) const
{
    const unsigned level = GetCurrentLevel();
    const unsigned next = level + 1;
    if (next > GetUltimateLevel())
        return;
    const SkillProfile& profile = *GetSkillProfile();
    SkillProfile_Modifiers current;
    GetSkillModifierData(current);
    // The modifiers keep their own levels: only this skill's share moves.
    SkillProfile_Modifiers upcoming = profile.GetSkillModifierData(next);
    // This relies on the call adding to the values it is given. If this skill's radius goes from 3
    // to 4 and a modifier adds 1, current holds 4 and upcoming 5. Without the loop, upcoming would
    // lack the modifiers' share and the comparison would be wrong. Ids with no skill behind them
    // are skipped.
    for (const uint32_t id : modifiers)
        if (const Skill* modifier = FindObject<Skill>(id); modifier != nullptr)
            modifier->GetSkillModifierData(upcoming);
    // Called on the next level's values with the current ones as the argument; swapping them would
    // describe the change backwards.
    upcoming.CreateNextText(current, GameTextClassSkillStatsNext, lines);
    profile.GetSkillProjectileModifierData(next).CreateNextText(profile.GetSkillProjectileModifierData(level),
                                                                 GameTextClassSkillStatsNext, lines);
}

void Skill::CreateUIPetText(const Character& pet, unsigned level, GameTextClass textClass,
                            std::vector<GameTextLine>& lines) const
{
    // The time is kept in milliseconds and shown in seconds, so 30000 becomes 30. A time of 0 or
    // less writes no line.
    if (const int ms = GetSkillProfile()->GetSpawnObjectTimeToLive(level); ms > 0)
        AddSkillUILine(lines, textClass, "tagSkillPetTimeToLive", static_cast<float>(ms) * 0.001f);
    pet.CreateUISummaryText(textClass, lines);
}

void Skill::CreateUIShortSummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    // The text class chooses only the style of the lines. Even in the next-level style, the values
    // are those of this skill's current level.
    const bool next = textClass == GameTextClassSkillStatsNext;
    const GameTextClass values = next ? GameTextClassPetSkillStatsNext : GameTextClassPetSkillStatsCurrent;
    CreateUINameText(next ? GameTextClassPetSkillNameNext : GameTextClassPetSkillNameCurrent, lines);
    CreateUISpecializedText1(values, lines);
    CreateUIModifierText(values, lines);
    CreateUISpecializedText2(values, lines);
    const unsigned level = GetCurrentLevel();
    // At level 0 the name is already written, but the attribute stores have no level to show.
    if (level == 0)
        return;
    AddSkillStoreLines(*GetSkillProfile(), level, level, false, values, lines);
}

std::u16string Skill::GetBaseNamesText() const
{
    std::u16string text;
    // Each base skill found adds one formatted piece, in list order. Any separator must come from
    // the format text, and the result is empty when none is found.
    for (const uint32_t id : baseSkills)
        if (const Skill* base = FindObject<Skill>(id); base != nullptr)
            text += SkillUIText("SkillBaseNamesFormat", base->GetDisplayNameTag());
    return text;
}

} // namespace GAME
