/*
 * Keeps a fireball at its launch height above the floor. ProjectileGo measures that height, and
 * every update corrects the position before the fireball's own step, so targets are looked for
 * from the corrected place.
 */
#include "Game/Skills/Projectiles/ProjectileTerrainFollowing.h"

#include <cmath>

#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(ProjectileTerrainFollowing, ProjectileFireballLike)

void ProjectileTerrainFollowing::LoadInfo(const ProjectileInfo& newInfo, unsigned seed)
{
    ProjectileFireballLike::LoadInfo(newInfo, seed);
    // Aiming at the launch point leaves no distance, so without a target the fireball falls back
    // to flying straight ahead.
    info.targetPosition = info.launchCoords.GetOrigin();
}

void ProjectileTerrainFollowing::ProjectileGo()
{
    ProjectileFireballLike::ProjectileGo();
    World* world = World::GetCurrent();
    if (world == nullptr)
        return;
    const WorldVec3 launch = info.launchCoords.GetOrigin();
    // Where no floor is found, hoverHeight keeps its earlier value.
    if (const float floor = world->GetNearestFloorHeight(launch); std::isfinite(floor))
        hoverHeight = launch.GetRegionPosition().y - floor;
}

void ProjectileTerrainFollowing::UpdateSelf(int elapsedMs)
{
    World* world = World::GetCurrent();
    if (world != nullptr && !deleted && IsInWorld())
    {
        WorldCoords coords = GetCoords();
        const float floor = world->GetNearestFloorHeight(coords.GetOrigin());
        if (std::isfinite(floor))
        {
            // With hoverHeight 2, d = 2.4 is within 2.5 and gives 2, while d = 4 gives 3.5,
            // closing a quarter of the gap per update.
            const float d = coords.GetOrigin().GetRegionPosition().y - floor;
            // Small bumps snap to the hover height; larger steps are eased.
            const float height = std::fabs(d) <= 1.25f * hoverHeight ? hoverHeight
                                                                      : hoverHeight + (d - hoverHeight) * 0.75f;
            WorldVec3 position = coords.GetOrigin();
            position.TranslateInRegion(Vec3(0.0f, floor + height - position.GetRegionPosition().y, 0.0f));
            coords.SetOrigin(position);
            Place(coords);
        }
    }
    ProjectileFireballLike::UpdateSelf(elapsedMs);
}

} // namespace GAME
