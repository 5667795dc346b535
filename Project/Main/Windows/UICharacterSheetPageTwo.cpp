/*
 * Computes and shows the second page of the character sheet. The constructor declares the figures
 * by their record keys, LoadKeys loads them with the bitmaps, and Update then finds each figure by
 * its number key and writes its text and rollover. Regeneration, speeds and abilities are worked
 * out in every Update, while the defence sum and the play time run on two clocks of their own,
 * which refreshRequested overrides. The player's own statistics and those of an inspect packet end
 * in the same figures: once inspect is set, Update leaves them alone and the packet supplies them.
 */
#include "Main/Windows/UICharacterSheetPageTwo.h"

#include <cmath>

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/Character/CharAttributeAccumulator.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/SessionPackets.h"

namespace GAME {

namespace {

using Figure = UISheetFigure;

// Copies the localized text into a string of its own and turns a missing manager or a null result
// into an empty string, so callers can hand the result on untested.
std::u16string PageTwoLocalize(const char* tag, auto... args)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize(tag, args...) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace

// The number keys given here are the ones Update and SetFromInspectPacket look up, so a key
// changed in one place only leaves its figure unfilled without any error. The number kind has to
// suit the setter as well: NumberInteger figures are written with SetNumber, NumberDynamic ones
// with SetText.
UICharacterSheetPageTwo::UICharacterSheetPageTwo()
{
    AddFigure("tab1Name", Figure::LabelTag, "", Figure::NumberNone, "", Figure::RolloverNone);
    AddFigure("tab2Name", Figure::LabelTag, "", Figure::NumberNone, "", Figure::RolloverNone);
    // The two regenerations use the pair rollover because Update gives them two values, the base
    // and what is added to it.
    AddFigure("tab2LifeRegenText", Figure::LabelTag, "tab2LifeRegenNumber", Figure::NumberDynamic,
              "tab2LifeRegenRollover", Figure::RolloverFloatPair);
    AddFigure("tab2ManaRegenText", Figure::LabelTag, "tab2ManaRegenNumber", Figure::NumberDynamic,
              "tab2ManaRegenRollover", Figure::RolloverFloatPair);
    AddFigure("tab2OffensiveAbilityText", Figure::LabelTag, "tab2OffensiveAbilityNumber", Figure::NumberInteger,
              "tab2OffensiveAbilityRollover", Figure::RolloverInteger);
    AddFigure("tab2DefensiveAbilityText", Figure::LabelTag, "tab2DefensiveAbilityNumber", Figure::NumberInteger,
              "tab2DefensiveAbilityRollover", Figure::RolloverInteger);
    AddFigure("tab2CastSpeedText", Figure::LabelTag, "tab2CastSpeedNumber", Figure::NumberDynamic,
              "tab2CastSpeedRollover", Figure::RolloverFloat);
    AddFigure("tab2RunSpeedText", Figure::LabelTag, "tab2RunSpeedNumber", Figure::NumberDynamic,
              "tab2RunSpeedRollover", Figure::RolloverFloat);
    AddFigure("tab2ResistanceSecondaryText", Figure::LabelTag, "", Figure::NumberNone, "", Figure::RolloverNone);
    AddFigure("tab2ResistanceBleedingBitmap", Figure::LabelBitmap, "tab2ResistanceBleedingNumber",
              Figure::NumberDynamic, "tab2ResistanceBleedingRollover", Figure::RolloverFloat);
    AddFigure("tab2ResistanceLifeBitmap", Figure::LabelBitmap, "tab2ResistanceLifeNumber", Figure::NumberDynamic,
              "tab2ResistanceLifeRollover", Figure::RolloverFloat);
    AddFigure("tab2ResistanceSpiritBitmap", Figure::LabelBitmap, "tab2ResistanceSpiritNumber", Figure::NumberDynamic,
              "tab2ResistanceSpiritRollover", Figure::RolloverFloat);
    AddFigure("tab2ResistanceStunBitmap", Figure::LabelBitmap, "tab2ResistanceStunNumber", Figure::NumberDynamic,
              "tab2ResistanceStunRollover", Figure::RolloverFloat);
    AddFigure("tab2ResistanceDisruptionBitmap", Figure::LabelBitmap, "tab2ResistanceDisruptionNumber",
              Figure::NumberDynamic, "tab2ResistanceDisruptionRollover", Figure::RolloverFloat);
    AddFigure("tab2GreatestMonsterKilledText", Figure::LabelTag, "tab2GreatestMonsterKilledName",
              Figure::NumberDynamic, "tab2GreatestMonsterKilledRollover", Figure::RolloverLines);
    // The level has neither label nor rollover; it is a figure of its own so that it can be
    // written, or left blank, apart from the monster's name.
    AddFigure("", Figure::LabelNone, "tab2GreatestMonsterKilledLevel", Figure::NumberDynamic, "",
              Figure::RolloverNone);
    AddFigure("tab2MonstersKilledText", Figure::LabelTag, "tab2MonstersKilledNumber", Figure::NumberInteger,
              "tab2MonstersKilledRollover", Figure::RolloverInteger);
    AddFigure("tab2GreatestDamageDealtText", Figure::LabelTag, "tab2GreatestDamageDealtNumber",
              Figure::NumberInteger, "tab2GreatestDamageDealtRollover", Figure::RolloverInteger);
    AddFigure("tab2TotalPlaytimeText", Figure::LabelTag, "tab2TotalPlaytimeNumber", Figure::NumberDynamic,
              "tab2TotalPlaytimeRollover", Figure::RolloverInteger);
    AddFigure("tab2TotalDeathsText", Figure::LabelTag, "tab2TotalDeathsNumber", Figure::NumberInteger,
              "tab2TotalDeathsRollover", Figure::RolloverInteger);
}

void UICharacterSheetPageTwo::LoadKeys(const LoadTable& table)
{
    background.LoadFromRecord(table.GetValue("tab2Bitmap", ""));
    LoadFigures(table);
    bars[0].LoadFromRecord(table.GetValue("tab2UpperBarBitmap", ""));
    bars[1].LoadFromRecord(table.GetValue("tab2MiddleBarBitmap", ""));
    bars[2].LoadFromRecord(table.GetValue("tab2LowerBarBitmap", ""));
}

// Writes playTime whichever source filled it, the player's minutes or the inspect packet. The text
// takes the values in the order days, hours, minutes.
void UICharacterSheetPageTwo::ShowPlayTime()
{
    if (UISheetFigure* figure = FindFigure("tab2TotalPlaytimeNumber"))
        figure->SetText(PageTwoLocalize("tagCTimeNumber", playTime[0], playTime[1], playTime[2]));
}

// Runs inside Update and before refreshRequested is cleared there, because the play time test
// below still needs that flag.
void UICharacterSheetPageTwo::UpdateStatistics(Player& player)
{
    PlayStats& stats = player.GetPlayStats();
    if (UISheetFigure* name = FindFigure("tab2GreatestMonsterKilledName")) {
        // Each char is widened to one UTF-16 unit by itself, which keeps ASCII names intact.
        // FitText then fits the name to the number widget.
        const std::string& monster = stats.GetGreatestMonsterKilledName();
        name->SetText(FitText(std::u16string(monster.begin(), monster.end()), *name->number));
    }
    if (UISheetFigure* level = FindFigure("tab2GreatestMonsterKilledLevel")) {
        // Level 0 blanks the field instead of showing a level of 0; the packet path keeps the same
        // rule.
        const uint32_t value = stats.GetGreatestMonsterKilledLevel();
        level->SetText(value == 0 ? std::u16string() : PageTwoLocalize("tagCLevel", static_cast<int>(value)));
    }
    const std::pair<const char*, const char*> named[] = {{"tab2MonstersKilledNumber", "numberOfKills"},
                                                         {"tab2GreatestDamageDealtNumber", "greatestDamageInflicted"},
                                                         {"tab2TotalDeathsNumber", "numberOfDeaths"}};
    for (const auto& [key, variable] : named) {
        // Starts at zero, so a variable the call does not write shows as 0.
        float value = 0.0f;
        stats.GetDesignerVariable(variable, value);
        if (UISheetFigure* figure = FindFigure(key)) {
            figure->SetNumber(static_cast<int>(value));
            figure->SetRollover(value);
        }
    }
    // Between two readings the stored split is simply shown again.
    if (playTimeClock > kPlayTimeRefreshMs || refreshRequested) {
        const int minutes = static_cast<int>(stats.GetPlayTimeInMinutes());
        const int days = minutes / 1440;
        // For 1575 minutes: 1575 / 1440 gives 1 day, 26 whole hours less 24 leave 2 hours, and
        // 1575 - 26 * 60 leaves 15 minutes.
        playTime = {days, minutes / 60 - days * 24, minutes - (minutes / 60) * 60};
        playTimeClock = 0;
    }
    ShowPlayTime();
}

void UICharacterSheetPageTwo::Update(int elapsed)
{
    Player* player = GetPlayer();
    if (player == nullptr)
        return;
    // Both clocks stand still while there is no player, because of the return above.
    refreshClock += elapsed;
    playTimeClock += elapsed;
    // Only the modifiers are taken from this accumulator; the base values come from
    // GetBaseCharAttribute.
    CharAttributeAccumulator base;
    player->GetCharacterBio().GetBaseCharAttributes(base);
    const std::pair<const char*, CharAttributeType> regens[] = {{"tab2LifeRegenNumber", CharAttributeType_LifeRegen},
                                                                {"tab2ManaRegenNumber", CharAttributeType_ManaRegen}};
    for (const auto& [key, type] : regens) {
        const bool life = type == CharAttributeType_LifeRegen;
        // Total and base go through the same formula, so their difference is exactly what the
        // character has beyond its base.
        auto regen = [&](float value, float modifier) {
            return life ? player->GetLifeRegenValue(value, modifier, 1.0f)
                        : player->GetManaRegenValue(value, modifier, 1.0f);
        };
        const float shown = regen(player->GetTotalCharAttribute(type), player->GetTotalCharModifier(type));
        const float baseValue = regen(player->GetCharacterBio().GetBaseCharAttribute(type), base.GetModifier(type));
        if (UISheetFigure* figure = FindFigure(key)) {
            figure->SetText(PageTwoLocalize("Float2Format", shown));
            // With 5.5 shown and a base of 2.0 the rollover gets 2.0 and 3.5.
            figure->SetRollover(baseValue, shown - baseValue);
        }
    }
    // Speeds are shown relative to the character's own base value, so an unchanged speed reads
    // 100.
    const std::pair<const char*, float> speeds[] = {
        {"tab2CastSpeedNumber",
         player->GetSpellCastSpeed() / player->GetCharacterBio().GetBaseCharAttribute(CharAttributeType_SpellCastSpeed)},
        {"tab2RunSpeedNumber",
         player->GetRunSpeed() / player->GetCharacterBio().GetBaseCharAttribute(CharAttributeType_RunSpeed)}};
    for (const auto& [key, ratio] : speeds) {
        // Rounds to the nearest whole percent: a ratio of 1.157 becomes floor(116.2) = 116. A base
        // of zero makes the ratio infinite or NaN, and that shows as 0.
        const float shown = std::isfinite(ratio) ? std::floor(ratio * 100.0f + 0.5f) : 0.0f;
        if (UISheetFigure* figure = FindFigure(key)) {
            figure->SetText(Percentage(shown));
            figure->SetRollover(shown);
        }
    }
    // Cut to whole numbers once, so the figure and its rollover agree: 123.9 gives 123 in both.
    const int offensive = static_cast<int>(player->DesignerCalculateOffensiveAbility(0.0f));
    const int defensive = static_cast<int>(player->DesignerCalculateDefensiveAbility(0.0f));
    if (UISheetFigure* figure = FindFigure("tab2OffensiveAbilityNumber")) {
        figure->SetNumber(offensive);
        figure->SetRollover(static_cast<float>(offensive));
    }
    if (UISheetFigure* figure = FindFigure("tab2DefensiveAbilityNumber")) {
        figure->SetNumber(defensive);
        figure->SetRollover(static_cast<float>(defensive));
    }
    // The sum is redone only after more than kRefreshMs or on request; the resistances below are
    // read from the kept sum in every Update. Clearing first keeps the previous sum out of the new
    // one.
    if (refreshClock > kRefreshMs || refreshRequested) {
        defenses.Clear();
        player->GetAllDefenseAttributes(defenses);
        refreshClock = 0;
    }
    // The life resistance adds two defence types, so 20 against life leech and 15 against life
    // show as 35.
    const std::pair<const char*, float> resistances[] = {
        {"tab2ResistanceBleedingNumber", defenses.GetTotalDefenseType(CombatAttributeType_Bleeding)},
        {"tab2ResistanceLifeNumber", defenses.GetTotalDefenseType(CombatAttributeType_LifeLeach) +
                                         defenses.GetTotalDefenseType(CombatAttributeType_Life)},
        {"tab2ResistanceSpiritNumber", defenses.GetTotalDefenseType(CombatAttributeType_ManaLeach)},
        {"tab2ResistanceStunNumber", defenses.GetTotalDefenseType(CombatAttributeType_Stun)},
        {"tab2ResistanceDisruptionNumber", defenses.GetTotalDefenseType(CombatAttributeType_Disruption)}};
    for (const auto& [key, value] : resistances) {
        if (UISheetFigure* figure = FindFigure(key)) {
            figure->SetText(Percentage(value));
            figure->SetRollover(value);
        }
    }
    if (!inspect)
        UpdateStatistics(*player);
    // Cleared last, after both the defence sum and the statistics have had the chance to act on
    // it.
    refreshRequested = false;
}

// The flag is set before the null test, so even without a packet Update stops writing the local
// player's statistics into this page.
void UICharacterSheetPageTwo::SetFromInspectPacket(const InspectHelperPacket* packet)
{
    inspect = true;
    if (packet == nullptr)
        return;
    if (UISheetFigure* name = FindFigure("tab2GreatestMonsterKilledName"))
        name->SetText(FitText(packet->greatestMonsterName, *name->number));
    if (UISheetFigure* level = FindFigure("tab2GreatestMonsterKilledLevel"))
        level->SetText(packet->greatestMonsterLevel == 0
                           ? std::u16string()
                           : PageTwoLocalize("tagCLevel", static_cast<int>(packet->greatestMonsterLevel)));
    const std::pair<const char*, float> named[] = {{"tab2MonstersKilledNumber", packet->numberKilled},
                                                   {"tab2GreatestDamageDealtNumber", packet->greatestDamageInflicted},
                                                   {"tab2TotalDeathsNumber", packet->numberDeaths}};
    for (const auto& [key, value] : named) {
        if (UISheetFigure* figure = FindFigure(key)) {
            figure->SetNumber(static_cast<int>(value));
            figure->SetRollover(value);
        }
    }
    // The packet brings days, hours and minutes already split, so they are stored as they are,
    // without the division UpdateStatistics does.
    playTime = {static_cast<int>(packet->playDays), static_cast<int>(packet->playHours),
                static_cast<int>(packet->playMinutes)};
    ShowPlayTime();
}

void UICharacterSheetPageTwo::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    UICharacterSheetPage::Render(canvas, offset, alpha);
    // The bars are drawn after the base page and so lie over it, placed from the page's corner
    // plus the caller's offset.
    const Vec2 origin(pageRect.x + offset.x, pageRect.y + offset.y);
    for (UIRecordBitmap& bar : bars)
        bar.Render(canvas, origin, alpha);
}

} // namespace GAME
