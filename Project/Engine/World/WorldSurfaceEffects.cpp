// Effects on the ground and water of the regions under a world position, and
// the fog-of-war questions put to the world.
#include <cmath>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Levels/Level.h"
#include "Engine/Physics/PhysicsGrassWind.h"
#include "Engine/Scene/FogOfWar.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

// How far around a point the fog questions look for regions.
constexpr float kFogReach = 30.0f;

// Without an engine or its options the answer is false, so decals are placed unless the option is
// known to be off.
bool DetailObjectsOff()
{
    if (gEngine == nullptr)
        return false;
    const Options* options = gEngine->GetOptions();
    return options != nullptr && !options->GetBool(Options::detailObjects);
}

} // namespace

// The decal goes only into the level of the region named by `coords`; neighbouring regions get no
// copy, even near a border. Does nothing if that region's level is not loaded.
void World::PlaceDecal(const WorldCoords& coords, const DecalType* type, unsigned value)
{
    Region* region = coords.GetRegion();
    if (region == nullptr || DetailObjectsOff() || !region->IsLevelLoaded())
        return;
    if (Level* level = region->GetLevel(false))
        level->GetDecalSet().AddDecal(type, coords.GetRegionCoords(), value);
}

void World::PlaceDecalOnGround(const WorldCoords& coords, const DecalType* type, unsigned value)
{
    WorldCoords grounded = coords;
    WorldVec3 origin = grounded.GetOrigin();
    // The result is not checked: when no floor is found, the decal is placed relative to the
    // original height.
    origin.TranslateToFloor(Vec3(0.0f, 0.0f, 0.0f));
    // Lifts the decal a quarter unit off the floor. TranslateInRegion is used so that this small
    // step cannot cross a portal or change region.
    origin.TranslateInRegion(Vec3(0.0f, 0.25f, 0.0f));
    grounded.SetOrigin(origin);
    PlaceDecal(grounded, type, value);
}

// Reaches every loaded region whose box touches the cube around the point, so a disturbance near a
// border carries on into the neighbour.
void World::CreatePointDisturbance(const WorldVec3& position, float radius, float strength, SplashType splash)
{
    if (position.GetRegion() == nullptr)
        return;
    for (Region* region : loadedRegions)
    {
        const Vec3 local = region->GetRelativePosition(position);
        if (!region->GetBoundingBox().Intersects(ABBox(local, Vec3(radius, radius, radius))))
            continue;
        Level* level = region->GetLevel(false);
        if (level == nullptr)
            continue;
        // Grass is addressed by x and z alone, while the ripple also gets the height.
        if (TerrainBase* terrain = level->GetTerrain())
            terrain->DisplaceGrass(local.x, local.z, radius, strength);
        if (Water* water = level->GetWater())
            water->CreateRipple(local, radius, strength, splash);
    }
}

// Places unit-radius disturbances one unit apart, starting at `a`. A line shorter than 1 makes
// none.
void World::CreateLineDisturbance(const WorldVec3& a, const WorldVec3& b, float strength, SplashType splash)
{
    const float length = (a - b).Length();
    // Not finite without both regions; a count past int's range would not convert.
    if (!(length >= 1.0f && length < 2147483648.0f))
        return;
    const int count = static_cast<int>(length);
    // Dividing by the true length, not the count, keeps the spacing at one unit. A length of 4.7
    // gives 4 points, at 0, 1, 2 and 3 units from `a`; the end point gets none of its own.
    for (int i = 0; i < count; ++i)
        CreatePointDisturbance(Lerp(a, b, static_cast<float>(i) / length), 1.0f, strength, splash);
}

void World::CreateGrassWind(const PhysicsGrassWind& wind)
{
    if (wind.region == nullptr)
        return;
    // The height is a filler: only x and z are read back after the conversion.
    const WorldVec3 centre(wind.region, Vec3(wind.centreX, 0.0f, wind.centreZ));
    for (Region* region : loadedRegions)
    {
        Level* level = region->GetLevel(false);
        TerrainBase* terrain = level != nullptr ? level->GetTerrain() : nullptr;
        if (terrain == nullptr)
            continue;
        const Vec3 local = region->GetRelativePosition(centre);
        // Each terrain gets a fresh copy, so its centre is converted from the original and not
        // from the previous region's values.
        PhysicsGrassWind moved = wind;
        moved.centreX = local.x;
        moved.centreZ = local.z;
        terrain->CreateGrassWind(moved);
    }
}

void World::RemoveGrassWind()
{
    for (Region* region : loadedRegions)
    {
        Level* level = region->GetLevel(false);
        if (TerrainBase* terrain = level != nullptr ? level->GetTerrain() : nullptr)
            terrain->RemoveGrassWind();
    }
}

// One nearby region that reports the position clear is enough for false. With no region in reach
// the answer is true.
bool World::IsInFog(const WorldVec3& position) const
{
    std::vector<Region*> near;
    GetRegionsInBox(near, ABBox(position.GetRegionPosition(), Vec3(kFogReach, kFogReach, kFogReach)),
                    position.GetRegion());
    for (Region* region : near)
        if (!region->IsInFog(position))
            return false;
    return true;
}

void World::AddFOWVisibility(const WorldVec3& position, int value)
{
    std::vector<Region*> near;
    // The same reach as in IsInFog, so visibility is added to the regions which that question
    // consults. The reach is a half extent: the box is 60 units wide.
    GetRegionsInBox(near, ABBox(position.GetRegionPosition(), Vec3(kFogReach, kFogReach, kFogReach)),
                    position.GetRegion());
    for (Region* region : near)
        FogOfWar::AddFogOfWarVisibility(region->GetFogOfWar(true), region->GetFogOfWar(false),
                                        region->GetRelativePosition(position), value);
}

} // namespace GAME
