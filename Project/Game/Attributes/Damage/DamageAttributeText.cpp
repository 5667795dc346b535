// The tooltip lines and price figures of the damage attributes.

#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/Damage/DamageAttribute.h"

namespace GAME {

// ---- DamageAttribute ----

DamageAttributeLines* DamageAttribute::PickList(int list, DamageAttributeLines& list1, DamageAttributeLines& list2,
                                                DamageAttributeLines& list3)
{
    // Maps a list number to one of the caller's three lists. A number outside 1 to 3 gives null,
    // which CreateText and CreateNextText take to mean that the attribute writes no line at all.
    switch (list)
    {
    case 1:
        return &list1;
    case 2:
        return &list2;
    case 3:
        return &list3;
    default:
        return nullptr;
    }
}

// The common frame for a one-line attribute: GetTextList chooses where the line goes and GetText
// fills it. A GetText that has nothing to show leaves the text empty, and the check below then
// keeps a blank line out of the tooltip.
void DamageAttribute::CreateText(DamageAttributeLines& list1, DamageAttributeLines& list2,
                                 DamageAttributeLines& list3, unsigned level) const
{
    DamageAttributeLines* list = PickList(GetTextList(), list1, list2, list3);
    if (list == nullptr)
        return;
    std::u16string text;
    GetText(text, level);
    if (!text.empty())
        list->push_back(std::move(text));
}

// Works as CreateText does, but GetNextText compares two levels and leaves the text empty when
// they do not differ, so an unchanged attribute adds nothing.
void DamageAttribute::CreateNextText(DamageAttributeLines& list1, DamageAttributeLines& list2,
                                     DamageAttributeLines& list3, unsigned level, unsigned nextLevel) const
{
    DamageAttributeLines* list = PickList(GetTextList(), list1, list2, list3);
    if (list == nullptr)
        return;
    std::u16string text;
    GetNextText(text, level, nextLevel);
    if (!text.empty())
        list->push_back(std::move(text));
}

void DamageAttribute::AppendTag(std::u16string& text, const char* tag)
{
    text += LocalizationManager::Instance()->Localize(tag);
}

// The indent takes the place of the chance, so with hideChanceIndentLine set a positive chance is
// not written here. Without it, a chance of zero adds no prefix, which matches CostWeighted, where
// zero means the value counts in full.
void DamageAttribute::AppendPrefix(std::u16string& text, float chance) const
{
    if (hideChanceIndentLine)
        AppendTag(text, "tagIndent");
    else if (chance > 0.0f)
        text += LocalizationManager::Instance()->Localize("ChanceOfTag", static_cast<double>(chance));
}

// Equal ends collapse to one number: 5 and 5 use singleTag with 5, while 5 and 8 use rangeTag with
// both. The comparison is exact, so ends that differ by a tiny fraction still count as a range.
void DamageAttribute::AppendAmount(std::u16string& text, const char* singleTag, const char* rangeTag, float min,
                                   float max)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    if (min != max)
        text += localization->Localize(rangeTag, static_cast<double>(min), static_cast<double>(max));
    else
        text += localization->Localize(singleTag, static_cast<double>(min));
}

float DamageAttribute::CostAverage(float min, float max)
{
    // Halved only when both ends are positive, so a value given by one end alone keeps its full
    // size: 10 and 20 give 15, but 10 and 0 give 10, not 5.
    const float sum = min + max;
    return min > 0.0f && max > 0.0f ? sum * 0.5f : sum;
}

float DamageAttribute::CostWeighted(float value, float chance)
{
    // The chance is a percentage, so a value of 40 at a chance of 25 counts as 10. A chance of
    // zero or less means no roll to weigh by, and the value stays 40.
    return chance > 0.0f ? value * chance * 0.01f : value;
}

// ---- Instant amounts ----

void DamageAttributeAbs::AppendLine(std::u16string& text, float chance, float min, float max) const
{
    AppendPrefix(text, chance);
    AppendAmount(text, singleFormatTag, rangeFormatTag, min, max);
    AppendTag(text, GetDisplayTag());
}

void DamageAttributeAbs::GetText(std::u16string& text, unsigned level) const
{
    const float min = GetValueMin(level);
    const float max = GetValueMax(level);
    // Returning before the prefix matters: a chance written without an amount would make the text
    // non-empty, and CreateText would add it as a line.
    if (min == 0.0f && max == 0.0f)
        return;
    AppendLine(text, GetChance(level), min, max);
}

void DamageAttributeAbs::GetNextText(std::u16string& text, unsigned level, unsigned nextLevel) const
{
    const float min = GetValueMin(nextLevel);
    const float max = GetValueMax(nextLevel);
    const float chance = GetChance(nextLevel);
    // A change in any of the three figures is enough for a line. The line then shows the next
    // level's full figures, not the difference between the levels.
    if (min == GetValueMin(level) && max == GetValueMax(level) && chance == GetChance(level))
        return;
    AppendLine(text, chance, min, max);
}

void DamageAttributeAbs::GetCostInfo(CostInfo_DamageAttributes& info) const
{
    // Priced from the figures of level 1. For example, 10 to 20 at a chance of 50 averages to 15
    // and is weighed down to 7.5. A result of zero or less adds nothing and is not counted either,
    // so count stays in step with the sums.
    const float value = CostWeighted(CostAverage(GetValueMin(1), GetValueMax(1)), GetChance(1));
    if (value > 0.0f)
    {
        info.avgBonus += value;
        ++info.count;
    }
}

// The same figure as DamageAttributeAbs computes, but summed into avgBase, which keeps base damage
// apart from bonus damage in the price.
void DamageAttributeAbsBase::GetCostInfo(CostInfo_DamageAttributes& info) const
{
    const float value = CostWeighted(CostAverage(GetValueMin(1), GetValueMax(1)), GetChance(1));
    if (value > 0.0f)
    {
        info.avgBase += value;
        ++info.count;
    }
}

void DamageAttributeManaBurnKind::GetText(std::u16string& text, unsigned level) const
{
    DamageAttributeAbsBonus::GetText(text, level);
    // The ratio is judged apart from the amount and joined to the same text, so both share one
    // line, and a ratio alone still makes the text non-empty.
    const float ratio = GetDamageRatio(level);
    if (ratio > 0.0f)
        text += LocalizationManager::Instance()->Localize("DamageManaBurnRatio", static_cast<double>(ratio));
}

void DamageAttributeManaBurnKind::GetNextText(std::u16string& text, unsigned level, unsigned nextLevel) const
{
    DamageAttributeAbsBonus::GetNextText(text, level, nextLevel);
    const float ratio = GetDamageRatio(nextLevel);
    // Any change of the ratio is shown, a fall as well as a rise, whether or not the amount part
    // wrote anything.
    if (ratio != GetDamageRatio(level))
        text += LocalizationManager::Instance()->Localize("DamageManaBurnRatio", static_cast<double>(ratio));
}

// ---- Percent modifiers ----

void DamageAttributeAbsMod::GetText(std::u16string& text, unsigned level) const
{
    const float modifier = GetModifierValue(level);
    // Only an exact zero hides the line, so a negative modifier is still shown.
    if (modifier == 0.0f)
        return;
    AppendPrefix(text, GetChance(level));
    // Here the display tag is itself the format that takes the number, unlike in
    // DamageAttributeAbs, where the amount and the name are appended separately.
    text += LocalizationManager::Instance()->Localize(GetDisplayTag(), static_cast<double>(modifier));
}

void DamageAttributeAbsMod::GetNextText(std::u16string& text, unsigned level, unsigned nextLevel) const
{
    const float modifier = GetModifierValue(nextLevel);
    const float chance = GetChance(nextLevel);
    if (modifier == GetModifierValue(level) && chance == GetChance(level))
        return;
    AppendPrefix(text, chance);
    text += LocalizationManager::Instance()->Localize(GetDisplayTag(), static_cast<double>(modifier));
}

void DamageAttributeAbsMod::GetCostInfo(CostInfo_DamageAttributes& info) const
{
    const float value = CostWeighted(GetModifierValue(1), GetChance(1));
    // A negative modifier is shown in the tooltip but neither lowers the price figure nor raises
    // the count.
    if (value > 0.0f)
    {
        info.mod += value;
        ++info.count;
    }
}

// ---- Amounts over time ----

void DamageAttributeDur::AppendLine(std::u16string& text, float chance, float valueMin, float valueMax,
                                    float durationMin, float durationMax) const
{
    // Each end of the amount is multiplied by its own end of the duration: 5 to 10 per second over
    // 2 to 4 seconds reads as 10 to 40.
    AppendPrefix(text, chance);
    // The amounts are per second; the line shows the total over the duration.
    AppendAmount(text, "DamageSingleFormat", "DamageRangeFormat", valueMin * durationMin, valueMax * durationMax);
    AppendTag(text, GetDisplayTag());
    LocalizationManager* localization = LocalizationManager::Instance();
    // The time has three endings: a range, a single length, or the per-second tag. The last fits a
    // duration of exactly 1, where the total shown above equals the amount per second.
    if (durationMin != durationMax)
        text += localization->Localize("DamageRangeFormatTime", static_cast<double>(durationMin),
                                       static_cast<double>(durationMax));
    else if (durationMin != 1.0f)
        text += localization->Localize("DamageSingleFormatTime", static_cast<double>(durationMin));
    else
        AppendTag(text, "tagPerSecond");
}

// Unlike the line of DamageAttributeDur, the amount is printed as it stands, without multiplying
// by the duration. The time goes through AppendAmount, so a duration of 1 is written like any
// other single length.
void DamageAttributeDurFixed::AppendLine(std::u16string& text, float chance, float valueMin, float valueMax,
                                         float durationMin, float durationMax) const
{
    AppendPrefix(text, chance);
    AppendAmount(text, "DamageSingleFormat", "DamageRangeFormat", valueMin, valueMax);
    AppendTag(text, GetDisplayTag());
    AppendAmount(text, "DamageFixedSingleFormatTime", "DamageFixedRangeFormatTime", durationMin, durationMax);
}

void DamageAttributeDur::GetText(std::u16string& text, unsigned level) const
{
    const float valueMin = GetValueMin(level);
    const float valueMax = GetValueMax(level);
    const float durationMin = GetDurationMin(level);
    const float durationMax = GetDurationMax(level);
    // Needs both an amount and a time: either pair being zero at both ends drops the line, while
    // one non-zero end in each pair is enough to keep it.
    if ((valueMin == 0.0f && valueMax == 0.0f) || (durationMin == 0.0f && durationMax == 0.0f))
        return;
    AppendLine(text, GetChance(level), valueMin, valueMax, durationMin, durationMax);
}

void DamageAttributeDur::GetNextText(std::u16string& text, unsigned level, unsigned nextLevel) const
{
    const float valueMin = GetValueMin(nextLevel);
    const float valueMax = GetValueMax(nextLevel);
    const float durationMin = GetDurationMin(nextLevel);
    const float durationMax = GetDurationMax(nextLevel);
    const float chance = GetChance(nextLevel);
    // Compares the stored amounts and durations, not the displayed totals. A level that doubles
    // the amount and halves the time therefore still gets a line, though its total is the same.
    if (valueMin == GetValueMin(level) && valueMax == GetValueMax(level) && durationMin == GetDurationMin(level) &&
        durationMax == GetDurationMax(level) && chance == GetChance(level))
        return;
    AppendLine(text, chance, valueMin, valueMax, durationMin, durationMax);
}

void DamageAttributeDur::GetCostInfo(CostInfo_DamageAttributes& info) const
{
    // The chance weighs both the amount and the time.
    const float chance = GetChance(1);
    // Because the chance enters twice, it lowers the figure by its square: 10 per second for 4
    // seconds counts as 40 with no chance set, but at a chance of 50 as 5 times 2, which is 10.
    const float value = CostWeighted(CostAverage(GetValueMin(1), GetValueMax(1)), chance) *
                        CostWeighted(CostAverage(GetDurationMin(1), GetDurationMax(1)), chance);
    if (value > 0.0f)
    {
        info.avgOverTime += value;
        ++info.count;
    }
}

// ---- Modifiers of damage over time and its duration ----

void DamageAttributeDurMod::AppendLine(std::u16string& text, float chance, float modifier,
                                       float durationModifier) const
{
    AppendPrefix(text, chance);
    LocalizationManager* localization = LocalizationManager::Instance();
    text += localization->Localize(GetDisplayTag(), static_cast<double>(modifier));
    if (durationModifier > 0.0f)
        text += localization->Localize("ImprovedTimeFormat", static_cast<double>(durationModifier));
}

void DamageAttributeDurMod::GetText(std::u16string& text, unsigned level) const
{
    const float modifier = GetModifierValue(level);
    const float durationModifier = GetDurationModifierValue(level);
    // Either modifier alone is enough for a line. AppendLine then writes the first one in any case
    // and adds the duration part when it is positive.
    if (modifier == 0.0f && durationModifier == 0.0f)
        return;
    AppendLine(text, GetChance(level), modifier, durationModifier);
}

void DamageAttributeDurMod::GetNextText(std::u16string& text, unsigned level, unsigned nextLevel) const
{
    const float modifier = GetModifierValue(nextLevel);
    const float durationModifier = GetDurationModifierValue(nextLevel);
    const float chance = GetChance(nextLevel);
    if (modifier == GetModifierValue(level) && durationModifier == GetDurationModifierValue(level) &&
        chance == GetChance(level))
        return;
    AppendLine(text, chance, modifier, durationModifier);
}

void DamageAttributeDurMod::GetCostInfo(CostInfo_DamageAttributes& info) const
{
    // The two modifiers are priced into separate sums and counted separately, so one attribute can
    // raise count by two: 40 and 20 at a chance of 50 add 20 to mod and 10 to modDur.
    const float chance = GetChance(1);
    const float modifier = CostWeighted(GetModifierValue(1), chance);
    if (modifier > 0.0f)
    {
        info.mod += modifier;
        ++info.count;
    }
    const float durationModifier = CostWeighted(GetDurationModifierValue(1), chance);
    if (durationModifier > 0.0f)
    {
        info.modDur += durationModifier;
        ++info.count;
    }
}

// ---- Physical damage ----

std::u16string DamageAttribute_Physical::Line(float chance, float min, float max) const
{
    std::u16string text;
    AppendPrefix(text, chance);
    AppendAmount(text, "DamageSingleFormat", "DamageRangeFormat", min, max);
    AppendTag(text, "DamageBasePhysical");
    return text;
}

// Writes straight to list2 instead of going through PickList and GetText, because it may add two
// lines: the damage and, below it, the pierce ratio. Without a damage amount neither is written.
void DamageAttribute_Physical::CreateText(DamageAttributeLines& /*list1*/, DamageAttributeLines& list2,
                                          DamageAttributeLines& /*list3*/, unsigned level) const
{
    const float min = GetValueMin(level);
    const float max = GetValueMax(level);
    if (min == 0.0f && max == 0.0f)
        return;
    list2.push_back(Line(GetChance(level), min, max));
    const float pierce = GetPierceRatio(level);
    if (pierce > 0.0f)
        list2.emplace_back(
            LocalizationManager::Instance()->Localize("DamageBasePierceRatio", static_cast<double>(pierce)));
}

void DamageAttribute_Physical::CreateNextText(DamageAttributeLines& /*list1*/, DamageAttributeLines& list2,
                                              DamageAttributeLines& /*list3*/, unsigned level,
                                              unsigned nextLevel) const
{
    const float min = GetValueMin(nextLevel);
    const float max = GetValueMax(nextLevel);
    const float chance = GetChance(nextLevel);
    if (min == GetValueMin(level) && max == GetValueMax(level) && chance == GetChance(level))
        return;
    list2.push_back(Line(chance, min, max));
    const float pierce = GetPierceRatio(nextLevel);
    // The ratio follows the damage line and is repeated only when the next level raises it.
    if (pierce > GetPierceRatio(level))
        list2.emplace_back(
            LocalizationManager::Instance()->Localize("DamageBasePierceRatio", static_cast<double>(pierce)));
}

void DamageAttribute_Physical::GetCostInfo(CostInfo_DamageAttributes& info) const
{
    const float value = CostWeighted(CostAverage(GetValueMin(1), GetValueMax(1)), GetChance(1));
    const float pierce = GetPierceRatio(1);
    // Either figure is enough to count the attribute, and it is counted once even when both are
    // present. The pierce ratio is added as it stands; the chance weighs only the damage.
    if (value > 0.0f || pierce > 0.0f)
    {
        info.avgBonus += value;
        info.avgPierceRatio += pierce;
        ++info.count;
    }
}

void DamageAttribute_BasePhysical::CreateText(DamageAttributeLines& list1, DamageAttributeLines& /*list2*/,
                                              DamageAttributeLines& /*list3*/, unsigned /*level*/) const
{
    // Base damage does not depend on the level: it is read directly from valueMin and valueRange,
    // where the range is the width above the minimum. 10 with a range of 5 reads as 10 to 15.
    if (valueMin <= 0.0f && valueRange <= 0.0f)
        return;
    std::u16string text;
    if (valueRange > 0.0f)
        AppendAmount(text, "DamageSingleFormat", "DamageRangeFormat", valueMin, valueMin + valueRange);
    else
        AppendAmount(text, "DamageSingleFormat", "DamageRangeFormat", valueMin, valueMin);
    AppendTag(text, "DamageBasePhysical");
    list1.push_back(std::move(text));
    if (pierceRatio > 0.0f)
        list1.emplace_back(
            LocalizationManager::Instance()->Localize("DamageBasePierceRatio", static_cast<double>(pierceRatio)));
}

void DamageAttribute_BasePhysical::GetCostInfo(CostInfo_DamageAttributes& info) const
{
    // The midpoint of the damage: 10 with a range of 5 gives 12.5. CostAverage would not fit here,
    // since it takes a zero end as missing: 0 with a range of 10 must count as 5, not 10.
    const float value = (2.0f * valueMin + valueRange) * 0.5f;
    if (value > 0.0f || pierceRatio > 0.0f)
    {
        info.avgBase += value;
        info.avgPierceRatio += pierceRatio;
        ++info.count;
    }
}

} // namespace GAME
