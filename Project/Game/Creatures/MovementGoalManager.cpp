/*
 * Keeps one claimed destination per character and steers ranged characters off spots others have
 * claimed. A request first drops stale claims, then compares the wanted point with the remaining
 * ones and records the result. Characters without a ranged weapon get their point unchanged, but
 * it still counts as a claim.
 */
#include "Game/Creatures/MovementGoalManager.h"

#include <algorithm>
#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"

namespace GAME {

WorldVec3 MovementGoalManager::GetClosestMovePoint(uint32_t characterId, const WorldVec3& desired)
{
    ObjectManager* objects = ObjectManager::Get();
    Character* character = objects != nullptr ? objects->GetObject<Character>(characterId) : nullptr;
    Region* region = desired.GetRegion();
    if (character == nullptr || region == nullptr)
        return desired;

    WorldVec3 candidate = desired;
    if (character->GetSkillManager().IsRangedWeapon()) {
        std::vector<Vec3> claimed;
        for (auto entry = goals.begin(); entry != goals.end();) {
            // The asking character's own old claim yields null here and is erased, so it never
            // pushes itself away.
            const Character* owner = entry->first != characterId ? objects->GetObject<Character>(entry->first) : nullptr;
            if (owner == nullptr || !owner->IsAlive() || owner->GetRegion() == nullptr) {
                entry = goals.erase(entry);
                continue;
            }
            if (owner->GetRegion() == region && entry->second.GetRegion() == region)
                claimed.push_back(entry->second.GetRegionPosition());
            ++entry;
        }
        const Vec3 origin = desired.GetRegionPosition();
        // Nearest claims are handled first; the stable sort keeps equally distant ones in id
        // order.
        std::stable_sort(claimed.begin(), claimed.end(), [&origin](const Vec3& a, const Vec3& b) {
            return (a - origin).LengthSquared() < (b - origin).LengthSquared();
        });
        for (const Vec3& point : claimed) {
            // A step back may cross into another region, where region positions no longer compare,
            // so world positions are subtracted instead.
            const Vec3 gap = candidate.GetRegion() == region ? candidate.GetRegionPosition() - point
                                                             : candidate - WorldVec3(region, point);
            // The limit is squared: 20 means about 4.47 units.
            if (gap.LengthSquared() < kCrowdDistanceSquared)
                candidate = character->GetPointAwayFromGoal(candidate, kStepBack);
        }
    }
    goals[characterId] = candidate;
    return candidate;
}

void MovementGoalManager::ReleaseMoveGoal(uint32_t characterId)
{
    goals.erase(characterId);
}

const WorldVec3* MovementGoalManager::FindGoal(uint32_t characterId) const
{
    const auto found = goals.find(characterId);
    return found != goals.end() ? &found->second : nullptr;
}

} // namespace GAME
