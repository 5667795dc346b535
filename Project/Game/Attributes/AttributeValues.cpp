/*
 * Reads level lists from records, moves loaded numbers by whole-unit jitter and settles an
 * attribute's chance roll, keeping no state beyond the generator and accumulator passed in.
 */
#include "Game/Attributes/AttributeValues.h"

#include <algorithm>
#include <cmath>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/AttributeMath.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"

namespace GAME {

void LoadAttributeList(const LoadTable& table, const char* key, std::vector<float>& out)
{
    out.clear();
    if (key == nullptr)
        return;
    table.GetArrayReal(key, out);
    if (out.size() == 1 && out[0] == 0.0f)
        out.clear();
}

float JitterByStep(float value, float step, RandomUniform& random)
{
    if (value == 0.0f)
        return value;
    int spread = TruncateToInt(step);
    // A step of 0.6 truncates to 0 and is raised to 1, so small values can still move.
    if (spread == 0)
        spread = 1;
    const float jittered = value + static_cast<float>(random.IGenerate(-spread, spread));
    // For a value of 1, a draw of -1 would give 0 and wipe out the attribute, so 1 is kept.
    return std::fabs(jittered) < 1.0f ? value : jittered;
}

float JitterPercentInForce(float percent, const RandomUniform* random)
{
    if (percent <= 0.0f || random == nullptr)
        return 0.0f;
    return std::clamp(percent, 0.0f, 50.0f);
}

bool RollAttributeChance(CombatAttributeAccumulator& accumulator, float chance, bool force, float& multiplier)
{
    if (!force && !accumulator.EvaluateChance(chance))
        return false;
    multiplier = accumulator.GetChanceMultiplier(chance);
    return true;
}

float AffixJitterPercent(const LoadTable& affix)
{
    return affix.GetFloat("lootRandomizerJitter", 0.0f);
}

} // namespace GAME
