/*
 * Casts by finding the water-geyser markers around the caster, measuring their distances and
 * letting AreaPick choose which fire. Each chosen marker gets one projectile request through the
 * skill services, launched from and aimed at its own position.
 */
#include "Game/Skills/Area/Skill_CharonGeysers.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Area/AreaMarkers.h"
#include "Game/Skills/Area/AreaSearch.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_CharonGeysers, SkillActivated)

Skill_CharonGeysers::Skill_CharonGeysers()
{
    kindLabel = "^bCharon Water Geysers";
}

void Skill_CharonGeysers::LoadResources(const LoadTable& table)
{
    Skill_AttackProjectileAreaEffect::LoadResources(table);
    // Without this entry the value is 0 and nothing fires, although the member starts at -1, which
    // means all.
    numToFire = table.GetInt("numGeysersToFire", 0);
    findClosest = table.GetBool("findClosest", false);
}

void Skill_CharonGeysers::ActivateNow(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                      const WorldVec3& /*targetPosition*/)
{
    SkillServicesBase* services = Services();
    if (services == nullptr)
        return;
    const WorldVec3& centre = character.GetPathPosition();
    const std::vector<CharonGeyserMarker*> markers = AreaEntitiesNear<CharonGeyserMarker>(centre, kMarkerReach);
    // Kept parallel to markers, since AreaPick returns indices valid for both. Distances {9, 3, 5}
    // with two to fire and findClosest set pick markers 1 and 2.
    std::vector<float> distances;
    for (const CharonGeyserMarker* marker : markers)
        distances.push_back((marker->GetCoords().GetOrigin() - character.GetCoords().GetOrigin()).Length());
    bool first = true;
    for (size_t index : AreaPick(markers.size(), numToFire, findClosest, distances)) {
        if (!first)
            ClearHitIteration();
        const WorldCoords& at = markers[index]->GetCoords();
        // The mark goes to the first marker picked, which is the nearest when findClosest is set
        // and the count is not negative.
        services->SendCreateProjectile(this, at, 0, at.GetOrigin(), NewSeed(), first ? 1u : 0u);
        first = false;
    }
}

} // namespace GAME
