/*
 * Counts the attributes in an item's cost summaries and writes the summaries out as text for
 * debugging. The counting functions pass their counts through Count, which keeps negative numbers
 * out of the unsigned totals. The dumps start from a title and let AppendLine add a line for
 * values that are not zero, so an empty summary yields the title alone. Nothing here changes a
 * summary or keeps state between calls.
 */
#include "Game/Items/CostInfo.h"

#include <cstdarg>
#include <cstdio>

namespace GAME {

namespace {

// The arguments must match the format exactly, since they pass through a variadic call. A float
// arrives as a double, which is what %f expects, with or without a cast at the caller.
void AppendLine(std::string& text, const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    // At most 255 characters and the terminator fit; a longer line is cut. The newline is added
    // afterwards, so a cut line still ends properly.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    text += line;
    text += '\n';
}

// Negative counts become 0. A plain cast would turn -1 into 4294967295 and swamp the total.
uint32_t Count(int32_t value)
{
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

// Holds the fields that damage and retaliation dumps have in common, so both print them with the
// same labels and order.
void AppendAverages(std::string& text, const CostInfo_DamageAttributes& info)
{
    // The tests are for "not zero", not "above zero", so penalties with negative values are
    // printed too.
    if (info.avgBonus != 0.0f)
        AppendLine(text, "   avgBonus        = %f", info.avgBonus);
    if (info.avgOverTime != 0.0f)
        AppendLine(text, "   avgOverTime     = %f", info.avgOverTime);
    if (info.mod != 0.0f)
        AppendLine(text, "   mod             = %f", info.mod);
    if (info.modDur != 0.0f)
        AppendLine(text, "   modDur          = %f", info.modDur);
    if (info.count != 0)
        AppendLine(text, "   count           = %d", info.count);
}

} // namespace

uint32_t GetCostInfoCount(const CostInfo_CharacterAttributes& info)
{
    uint32_t total = 0;
    // Each count is clamped before it is added, so a negative one cannot cancel others: 3, -1 and
    // 2 give 5, not 4.
    for (const CostInfo_CharacterAttributes::Sum* sum :
         {&info.primary, &info.secondary, &info.bonus, &info.primaryModifier, &info.secondaryModifier,
          &info.bonusModifier, &info.attackSpeed, &info.otherSpeed, &info.attackSpeedModifier,
          &info.otherSpeedModifier})
        total += Count(sum->count);
    return total;
}

uint32_t GetCostInfoCount(const CostInfo_SkillAttributes& info)
{
    // Only affixCount enters the total; valueSum and modifierSum have no count of their own here.
    return Count(info.affixCount);
}

uint32_t GetCostInfoCount(const CostInfo_DefenseAttributes& info)
{
    return Count(info.count);
}

uint32_t GetCostInfoCount(const CostInfo_DamageAttributes& info)
{
    return Count(info.count);
}

uint32_t GetCostInfoCount(const CostInfo_SkillAugments& info)
{
    // The number of augments counts, not their levels: two augments of levels 3 and 1 add 2, not
    // 4.
    return Count(info.augmentCount);
}

std::string DumpCostInfo(const CostInfo_CharacterAttributes& info)
{
    struct Row
    {
        const char* format;
        // A reference into the caller's summary, which is enough because the rows live only for
        // this call.
        const CostInfo_CharacterAttributes::Sum& sum;
    };
    // Each format takes one %f and then one %d, in the order the loop passes sum and count. A new
    // row must keep that order.
    const Row rows[] = {
        {"   primaryAtt     (%f)   primaryAttCount       (%d)", info.primary},
        {"   secondaryAtt   (%f)   secondaryAttCount     (%d)", info.secondary},
        {"   bonus          (%f)   bonusCount            (%d)", info.bonus},
        {"   primaryMod     (%f)   primaryModCount       (%d)", info.primaryModifier},
        {"   secondaryMod   (%f)   secondaryModCount     (%d)", info.secondaryModifier},
        {"   bonusMod       (%f)   bonusModCount         (%d)", info.bonusModifier},
        {"   attackSpeed    (%f)   attackSpeedCount      (%d)", info.attackSpeed},
        {"   otherSpeed     (%f)   otherSpeedCount       (%d)", info.otherSpeed},
        {"   attackSpeedMod (%f)   attackSpeedModCount   (%d)", info.attackSpeedModifier},
        {"   otherSpeedMod  (%f)   otherSpeedModCount    (%d)", info.otherSpeedModifier},
    };
    std::string text = "Character Cost Attributes\n";
    for (const Row& row : rows) {
        // Either value is reason enough for a line. Bonuses of 5 and -5 sum to 0 with a count of
        // 2, and the pair still shows.
        if (row.sum.sum != 0.0f || row.sum.count != 0)
            AppendLine(text, row.format, static_cast<double>(row.sum.sum), row.sum.count);
    }
    return text;
}

std::string DumpCostInfo(const CostInfo_SkillAttributes& info)
{
    std::string text = "Skill Cost Attributes\n";
    // The printed labels differ from the field names: "base" is valueSum, "bonus" is affixValueSum
    // and "bonusCount" is affixCount.
    if (info.valueSum != 0.0f)
        AppendLine(text, "   base        = %f", static_cast<double>(info.valueSum));
    if (info.affixValueSum != 0.0f)
        AppendLine(text, "   bonus       = %f", static_cast<double>(info.affixValueSum));
    if (info.modifierSum != 0.0f)
        AppendLine(text, "   modifier    = %f", static_cast<double>(info.modifierSum));
    if (info.affixCount != 0)
        AppendLine(text, "   bonusCount  = %d", info.affixCount);
    return text;
}

std::string DumpCostInfo(const CostInfo_DefenseAttributes& info)
{
    std::string text = "Defense Cost Attributes\n";
    if (info.armor != 0.0f)
        AppendLine(text, "   armor           = %f", static_cast<double>(info.armor));
    if (info.base != 0.0f)
        AppendLine(text, "   base            = %f", static_cast<double>(info.base));
    if (info.baseDuration != 0.0f)
        AppendLine(text, "   baseDuration    = %f", static_cast<double>(info.baseDuration));
    if (info.mod != 0.0f)
        AppendLine(text, "   mod             = %f", static_cast<double>(info.mod));
    if (info.modDuration != 0.0f)
        AppendLine(text, "   modDuration     = %f", static_cast<double>(info.modDuration));
    // The count is tested apart from the values, so it shows even when they add up to zero.
    if (info.count != 0)
        AppendLine(text, "   count           = %d", info.count);
    return text;
}

std::string DumpCostInfo(const CostInfo_DamageAttributes& info)
{
    std::string text = "Damage Cost Attributes\n";
    // The two values share a line, so a pierce ratio alone also prints avgBase as 0.000000.
    if (info.avgBase != 0.0f || info.avgPierceRatio != 0.0f)
        AppendLine(text, "   avgBase (%f)  avgPierceRatio (%f)", static_cast<double>(info.avgBase),
                   static_cast<double>(info.avgPierceRatio));
    AppendAverages(text, info);
    return text;
}

std::string DumpRetaliationCostInfo(const CostInfo_DamageAttributes& info)
{
    std::string text = "Retaliation Cost Attributes\n";
    // avgBase and avgPierceRatio are left out here even if they are set.
    AppendAverages(text, info);
    return text;
}

std::string DumpCostInfo(const CostInfo_SkillAugments& info)
{
    std::string text = "Augments Cost Attributes\n";
    // Level and count are tested separately, so a mismatch such as a level without a count stays
    // visible in the dump.
    if (info.augmentLevel != 0)
        AppendLine(text, "   augmentLevel    = %d", info.augmentLevel);
    if (info.augmentCount != 0)
        AppendLine(text, "   augmentCount    = %d", info.augmentCount);
    return text;
}

std::string DumpCostInfo(const CostInfo_ShieldAttributes& info)
{
    std::string text = "Shield Cost Attributes\n";
    // Values print as stored with six decimals, so 0.25 reads 0.250000; no percent or unit is
    // added.
    if (info.blockChance != 0.0f)
        AppendLine(text, "   blockChance         = %f", static_cast<double>(info.blockChance));
    if (info.blockDefense != 0.0f)
        AppendLine(text, "   blockDefense        = %f", static_cast<double>(info.blockDefense));
    if (info.blockAbsorption != 0.0f)
        AppendLine(text, "   blockAbsorption     = %f", static_cast<double>(info.blockAbsorption));
    if (info.blockRecoveryTime != 0.0f)
        AppendLine(text, "   blockRecoveryTime   = %f", static_cast<double>(info.blockRecoveryTime));
    return text;
}

} // namespace GAME
