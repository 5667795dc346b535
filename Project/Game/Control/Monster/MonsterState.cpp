/*
 * Helpers shared by the monster states: random rolls, a search for a random floor point, and the
 * reading of two text settings into numbers. The search draws up to five candidates and drops each
 * at its first failed test, with the reach test last.
 */
#include "Game/Control/Monster/MonsterState.h"

#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"

namespace GAME {

namespace {

float MonsterStateUniform(float low, float high)
{
    return low + static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * (high - low);
}

} // namespace

// The 32768 possible draws do not divide evenly by 100, so 0 to 67 come up very slightly more
// often than 68 to 99. Callers test roll < chance, which never passes at 0 and always passes at
// 100.
int MonsterPercentRoll()
{
    return Rand15() % 100;
}

bool PickRandomPointInVicinity(WorldVec3& out, const Character& character, const WorldVec3& centre, float minRadius,
                               float maxRadius, float minDistance, float maxDy)
{
    const WorldVec3& from = character.GetPathPosition();
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The radius is drawn evenly, not the area, so points fall more densely towards the
        // centre.
        const float radius = MonsterStateUniform(minRadius, maxRadius);
        const float angle = MonsterStateUniform(0.0f, 6.2831855f);
        WorldVec3 candidate = centre;
        // Lifted by the radius before the drop, so a slope up is found too.
        if (!candidate.TranslateToFloor(Vec3(radius * std::cos(angle), radius, radius * std::sin(angle))))
            continue;
        Region* region = candidate.GetRegion();
        World* world = region != nullptr ? region->GetWorld() : nullptr;
        if (world == nullptr)
            continue;
        Region* containing = world->GetRegionContainingPoint(region, candidate.GetRegionPosition());
        if (containing == nullptr || !containing->IsLevelLoaded())
            continue;
        const Vec3 offset = candidate - from;
        if (maxDy != 0.0f && !(std::fabs(offset.y) < maxDy))
            continue;
        // Measured from the character, not from the centre that the radii belong to.
        if (!(offset.Length() > minDistance))
            continue;
        if (!character.CanMoveTo(candidate, 0.5f))
            continue;
        // Written only on success; after a false result the caller's point is unchanged.
        out = candidate;
        return true;
    }
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityError, "Monster failed to PickRandomPointInVicinity");
    return false;
}

// The match is exact, letter case included.
SkillUseRange SkillUseRangeFromText(const std::string& text)
{
    if (text == "ShortRange")
        return SkillUseRange_Short;
    if (text == "MediumRange")
        return SkillUseRange_Medium;
    if (text == "LongRange")
        return SkillUseRange_Long;
    return SkillUseRange_Any;
}

int BuffAllyTargetingFromText(const std::string& text)
{
    if (text == "BuffClosest")
        return 0;
    if (text == "BuffStrongest")
        return 1;
    if (text == "BuffWeakest")
        return 2;
    return 3;
}

} // namespace GAME
