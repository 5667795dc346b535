/*
 * Blends the sector data around a target position into two lighting sets, underground and above
 * ground, and takes the area name, playlists and day flag from the target's own cell. SetTarget
 * stores the position and view; the next Update advances the clock, lights the target's
 * environment, then those behind visible portals, and reads the records of the target's cell.
 * SampleSectors supplies the blending weights, which add up to at most 1; the rest goes to
 * defaults or to nothing. Colour getters apply the fog multipliers when read. The clock needs no
 * target, but the remaining steps need one in a loaded region.
 */
#include "Engine/Audio/AmbianceManager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/SectorLayers.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/Sectors/SectorData.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Engine/World/World.h"

namespace GAME {

namespace {

// Radii count in layer cells to each side: at x = 100 a radius of 20 samples cells 80 to 120, so
// 41 by 41 cells where no layer edge cuts the window.
constexpr float kLightingRadius = 20.0f;
constexpr float kBloomRadius = 5.0f;
// A density must be above this, not equal to it, for GetIsFogEnabled to report fog.
constexpr float kFogVisibleDensity = 0.0001f;
// Six minutes, in hours: the sun's shadow changeover around sunset and sunrise.
constexpr float kShadowChangeoverHours = 0.1f;

// Where the fog sector's values lie in its record: four colours of four
// floats (fog, then the light, sky and ground multipliers), the depth-fog
// and height-fog densities; the two depth-fog values, then the two
// height-fog values.
constexpr int kFogColor = 0;
constexpr int kLightMultiplier = 4;
constexpr int kSkyMultiplier = 8;
constexpr int kGroundMultiplier = 12;
// The densities sit in the same float array as the colours, right after the sixteen colour floats,
// while the distances below index the separate integer array.
constexpr int kDepthDensity = 16;
constexpr int kHeightDensity = 17;
constexpr int kDepthValues = 0;
constexpr int kHeightValues = 2;

// The three colour channels added, times w; alpha left alone.
void AddRgb(Color& into, const Color& color, float w)
{
    into.red += color.red * w;
    into.green += color.green * w;
    into.blue += color.blue * w;
}

// Takes three floats from the given index and skips the fourth of the record, putting alpha at 1
// instead.
Color RgbAt(const float* values, int at)
{
    return Color(values[at], values[at + 1], values[at + 2], 1.0f);
}

// Folds "no region" and "level not loaded" into one null result, so callers need a single test
// before they ask for the level.
Region* LoadedRegionOf(const WorldVec3& position)
{
    Region* region = position.GetRegion();
    return region != nullptr && region->IsLevelLoaded() ? region : nullptr;
}

// A null region counts as above ground, so a position without a region still maps to one of the
// two sets.
AmbianceManager::Environment EnvironmentOf(Region* region)
{
    return region != nullptr && region->IsUnderground() ? AmbianceManager::Underground : AmbianceManager::AboveGround;
}

} // namespace

// The default cycle must be set up before it is asked for the day flag and the lighting.
// ResetState leaves hours alone, so both are worked out for the member's starting time of 9.0.
AmbianceManager::AmbianceManager()
{
    TraceEngineCall("AmbianceManager::AmbianceManager");
    defaultCycle.SetDefault();
    ResetState();
    isDay = defaultCycle.GetIsDay(hours);
    // Until the first target the lighting is what no sector data gives: the
    // default cycle above ground, a white sky and ground below.
    EnvironmentLighting& above = environments[AboveGround];
    defaultCycle.GetLighting(hours, above.lightColor, above.skyColor, above.groundColor);
    above.lightColor.alpha = above.skyColor.alpha = above.groundColor.alpha = 1.0f;
    above.lightDirection = defaultCycle.GetLightDirection(hours, false);
    EnvironmentLighting& below = environments[Underground];
    below.skyColor = below.groundColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
}

AmbianceManager::~AmbianceManager()
{
    TraceEngineCall("AmbianceManager::~AmbianceManager");
}

void AmbianceManager::Reset()
{
    TraceEngineCall("AmbianceManager::Reset");
    ResetState();
}

// Shared by the constructor and Reset. The clock, its rate, the day flag and the blended colours
// and fog are kept; the colours and fog last until a later LightingPass overwrites them.
void AmbianceManager::ResetState()
{
    environmentEffects = true;
    targetSet = false;
    inBossMusicZone = false;
    nameVisibility = 1.0f;
    nameTimer = 0.0f;
    target = WorldVec3();
    targetFrustum = WorldFrustum();
    // Same values as the member's initialiser in the header, so a reset puts the blend back where
    // a new object starts.
    outdoorBlend = SmoothedValue(1.0f, 1.0f, 0.1f, 0.001f, 0.0f, 1.0f);
    bloomOffset = Vec3();
    environments[Underground].nightLightScale = environments[AboveGround].nightLightScale = 1.0f;
    shadowIntensity = 1.0f;
    // This list holds event music as well as area names, so clearing it lets both be presented
    // again.
    shownNames.clear();
    currentSectorName.clear();
    // With the remembered playlists empty, the next sector that names one differs from them and is
    // handed to the jukebox, even if it was the last one before the reset.
    currentMusicPlaylist.clear();
    currentAmbientPlaylist.clear();
    currentEventMusic.clear();
}

// Moves the clock only; isDay and the lighting follow in the next Update that finds a usable
// target.
void AmbianceManager::SetTime(float value)
{
    hours = WrapValue(value, 0.0f, 24.0f);
}

// Stores the two values without sampling anything; the work waits for Update. The position and the
// frustum belong together, since LightingPass uses the first and PortalPass the second.
void AmbianceManager::SetTarget(const WorldVec3& position, const WorldFrustum& frustum)
{
    target = position;
    targetFrustum = frustum;
    targetSet = true;
}

// --- queries -------------------------------------------------------------------

EnvironmentLighting& AmbianceManager::LightingOf(Environment environment)
{
    // A value other than Underground falls to AboveGround, which keeps the index inside the
    // two-entry array.
    return environments[environment == Underground ? Underground : AboveGround];
}

const EnvironmentLighting& AmbianceManager::LightingOf(Environment environment) const
{
    return environments[environment == Underground ? Underground : AboveGround];
}

// With effects off the colour passes through untouched, alpha included. With them on each channel
// is scaled, so red 0.8 with multiplier 0.5 gives 0.4, and alpha becomes 1.
Color AmbianceManager::Effective(const Color& color, const Color& multiplier) const
{
    if (!environmentEffects)
        return color;
    return Color(color.red * multiplier.red, color.green * multiplier.green, color.blue * multiplier.blue, 1.0f);
}

const Vec3& AmbianceManager::GetLightDirection(Environment environment) const
{
    return LightingOf(environment).lightDirection;
}

// The multiplier is applied here rather than stored in the colour, so switching the effects shows
// at once, without waiting for another lighting pass. The sky and ground getters work the same
// way.
Color AmbianceManager::GetLightColor(Environment environment) const
{
    const EnvironmentLighting& lighting = LightingOf(environment);
    return Effective(lighting.lightColor, lighting.lightMultiplier);
}

Color AmbianceManager::GetSkyAmbientColor(Environment environment) const
{
    const EnvironmentLighting& lighting = LightingOf(environment);
    return Effective(lighting.skyColor, lighting.skyMultiplier);
}

Color AmbianceManager::GetGroundAmbientColor(Environment environment) const
{
    const EnvironmentLighting& lighting = LightingOf(environment);
    return Effective(lighting.groundColor, lighting.groundMultiplier);
}

// Returned as blended, without a multiplier. Switching effects off removes fog through the
// densities, which BlendFog then leaves at 0 on its next pass.
const Color& AmbianceManager::GetFogColor(Environment environment) const
{
    return LightingOf(environment).fogColor;
}

const Vec3& AmbianceManager::GetDepthFog(Environment environment) const
{
    return LightingOf(environment).depthFog;
}

const Vec3& AmbianceManager::GetHeightFog(Environment environment) const
{
    return LightingOf(environment).heightFog;
}

// The z component of each fog vector is its density. Without an engine or graphics engine the
// answer is false, so this can be called before they exist.
bool AmbianceManager::GetIsFogEnabled(Environment environment) const
{
    const GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics == nullptr || !graphics->GetIsFogEnabled())
        return false;
    const EnvironmentLighting& lighting = LightingOf(environment);
    return lighting.heightFog.z > kFogVisibleDensity || lighting.depthFog.z > kFogVisibleDensity;
}

// With effects off the result is a default vector at once, while the stored bloom stays ready for
// when they return.
Vec3 AmbianceManager::GetBloomParameters(Environment environment) const
{
    return environmentEffects ? LightingOf(environment).bloom : Vec3();
}

// Each sum is limited as it is stored, so a surplus is lost: 0.8 plus 0.5 stays at 1.0, and taking
// 0.5 off again gives 0.5, not 0.8. LightingPass adds the offset to the sectors' bloom.
void AmbianceManager::IncrementBloomParams(float a, float b, float c)
{
    bloomOffset.x = std::clamp(bloomOffset.x + a, -1.0f, 1.0f);
    bloomOffset.y = std::clamp(bloomOffset.y + b, -4.0f, 4.0f);
    bloomOffset.z = std::clamp(bloomOffset.z + c, -1.0f, 1.0f);
}

float AmbianceManager::GetNightLightScale(Environment environment) const
{
    return LightingOf(environment).nightLightScale;
}

// The smoothed value is first mapped onto its low-to-high range to give t. With t = 0.25, 1
// underground and 0 above ground, the result is 1 + 0.25 * (0 - 1) = 0.75.
float AmbianceManager::GetInterpolatedNightLightScale() const
{
    const float t = outdoorBlend.GetLow() + (outdoorBlend.GetHigh() - outdoorBlend.GetLow()) * outdoorBlend.GetCurrent();
    const float underground = environments[Underground].nightLightScale;
    return underground + t * (environments[AboveGround].nightLightScale - underground);
}

// --- sector sampling -----------------------------------------------------------

AmbianceManager::WeightedSectors AmbianceManager::SampleSectors(const WorldVec3& position, int layer,
                                                                float radius) const
{
    // Counts how many cells around the position hold each layer value, then turns the counts into
    // shares. Of 100 cells, 30 with a known sector and 70 with value 0 give one entry of weight
    // 0.3; callers treat the missing 0.7 as uncovered.
    WeightedSectors result;
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    // An empty result is a normal answer: callers then see the position as wholly uncovered and
    // fall back on their defaults.
    if (world == nullptr || position.GetRegion() == nullptr || layer < 0 || layer >= SectorLayers::kLayerCount)
        return result;
    std::vector<Region*> regions;
    world->GetRegionsInBox(regions, ABBox(position.GetRegionPosition(), Vec3(radius, 1.0f, radius)),
                           position.GetRegion());
    const SectorDataManager& records = gEngine->GetSectorDataManager();
    // Kept across the regions, so that weights near a border are shares of the whole sample and
    // not of one region's part.
    unsigned total = 0;
    for (Region* region : regions) {
        if (region == nullptr || !region->IsLevelLoaded())
            continue;
        Level* level = region->GetLevel(true);
        if (level == nullptr)
            continue;
        const SectorLayers& layers = level->GetSectorLayers();
        const int width = static_cast<int>(layers.GetWidth());
        const int height = static_cast<int>(layers.GetHeight());
        // An empty layer must be skipped before the clamps below, whose upper bound would
        // otherwise be -1, under the lower bound of 0.
        if (width <= 0 || height <= 0)
            continue;
        // Each region's layers are indexed from its own origin, so the position is converted for
        // each one. At p.x = 10 and radius 20, a layer 64 wide is read from cell 0 to cell 30.
        const Vec3 p = region->GetRelativePosition(position);
        const int x0 = std::clamp(static_cast<int>(p.x - radius), 0, width - 1);
        const int x1 = std::clamp(static_cast<int>(p.x + radius + 0.5f), 0, width - 1);
        const int z0 = std::clamp(static_cast<int>(p.z - radius), 0, height - 1);
        const int z1 = std::clamp(static_cast<int>(p.z + radius + 0.5f), 0, height - 1);
        // One counter for each possible byte value, started at zero for every region because a
        // layer value is given its meaning by the layers that hold it.
        std::array<unsigned, 256> counts{};
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                ++counts[layers.GetValue(layer, x, z)];
        // Cells of value 0 are counted too. Leaving them out would give a small sector the full
        // weight.
        for (unsigned count : counts)
            total += count;
        // Starts at 1 because 0 stands for an unpainted cell. Its share, like that of a value
        // without a record, gets no entry and stays uncovered.
        for (int value = 1; value < 256; ++value) {
            if (counts[static_cast<size_t>(value)] == 0)
                continue;
            // The layer value becomes a unique id before the lookup. A record found through two
            // regions gets two entries, which is harmless as callers add them up by weight.
            const SectorData* data =
                records.GetSectorData(layer, layers.GetUniqueIdForValue(layer, static_cast<uint8_t>(value)));
            if (data != nullptr)
                result.emplace_back(data, static_cast<float>(counts[static_cast<size_t>(value)]));
        }
    }
    // Dividing waits until the regions have all been counted, because the total is not known
    // earlier.
    if (total != 0)
        for (auto& entry : result)
            entry.second /= static_cast<float>(total);
    return result;
}

// --- lighting --------------------------------------------------------------------

void AmbianceManager::BlendDayNight(EnvironmentLighting& lighting, Environment environment,
                                    const WorldVec3& position)
{
    // The fields are running sums from here on, so last frame's values have to be cleared first.
    lighting.lightColor = lighting.skyColor = lighting.groundColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    lighting.lightDirection = Vec3();
    lighting.nightLightScale = 0.0f;
    // The share no sector has claimed yet; it starts at the whole and each sector's weight is
    // taken off.
    float uncovered = 1.0f;
    // Adds one cycle's colours and light direction at the current hour, scaled by its weight.
    // Sector cycles and the default cycle go through the same path.
    auto contribute = [&](const DayNightCycle& cycle, float w) {
        Color light, sky, ground;
        cycle.GetLighting(hours, light, sky, ground);
        AddRgb(lighting.lightColor, light, w);
        AddRgb(lighting.skyColor, sky, w);
        AddRgb(lighting.groundColor, ground, w);
        lighting.lightDirection += cycle.GetLightDirection(hours, false) * w;
    };
    // With effects off no sector is sampled, uncovered stays 1, and the default cycle above ground
    // or white below it supplies everything.
    if (environmentEffects) {
        for (const auto& [data, w] : SampleSectors(position, kSectorDataDayNightCycle, kLightingRadius)) {
            // The cast relies on the layer asked for: records of the day-night layer are of this
            // type. Weights 0.5 and 0.2 leave 0.3 for the fallback below.
            contribute(static_cast<const DayNightCycleSectorData*>(data)->GetDayNightCycle(), w);
            uncovered -= w;
        }
    }
    if (environment == AboveGround) {
        contribute(defaultCycle, uncovered);
    } else {
        // Where no cycle lights the cave, sky and ground are white.
        AddRgb(lighting.skyColor, Color(1.0f, 1.0f, 1.0f, 1.0f), uncovered);
        AddRgb(lighting.groundColor, Color(1.0f, 1.0f, 1.0f, 1.0f), uncovered);
    }
    // A sum of weighted directions is in general shorter than 1, so it is brought back to unit
    // length. In a cave without a cycle it is zero and stays so, since a zero vector has no
    // direction.
    if (lighting.lightDirection.LengthSquared() > 0.0f)
        lighting.lightDirection = lighting.lightDirection.Unit();
}

void AmbianceManager::BlendFog(EnvironmentLighting& lighting, const WorldVec3& position)
{
    // Fog colour has no fallback share, so partial cover darkens it: half cover with red 0.8 gives
    // 0.4.
    lighting.fogColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    lighting.lightMultiplier = lighting.skyMultiplier = lighting.groundMultiplier = Color(0.0f, 0.0f, 0.0f, 1.0f);
    float uncovered = 1.0f;
    float depth[2] = {0.0f, 0.0f};
    float height[2] = {0.0f, 0.0f};
    float depthDensity = 0.0f;
    float heightDensity = 0.0f;
    // Sampled even with effects off, unlike the day-night layer; the multipliers are then still
    // stored, but Effective ignores them.
    for (const auto& [data, w] : SampleSectors(position, kSectorDataFog, kLightingRadius)) {
        const FogSectorData* fog = static_cast<const FogSectorData*>(data);
        AddRgb(lighting.fogColor, RgbAt(fog->floats, kFogColor), w);
        AddRgb(lighting.lightMultiplier, RgbAt(fog->floats, kLightMultiplier), w);
        AddRgb(lighting.skyMultiplier, RgbAt(fog->floats, kSkyMultiplier), w);
        AddRgb(lighting.groundMultiplier, RgbAt(fog->floats, kGroundMultiplier), w);
        for (int i = 0; i < 2; ++i) {
            // Going through int32_t makes a stored value with its top bit set count as a negative
            // distance.
            depth[i] += w * static_cast<float>(static_cast<int32_t>(fog->ints[kDepthValues + i]));
            height[i] += w * static_cast<float>(static_cast<int32_t>(fog->ints[kHeightValues + i]));
        }
        // With effects off both densities stay 0, which is what makes GetIsFogEnabled report no
        // fog.
        if (environmentEffects) {
            depthDensity += w * fog->floats[kDepthDensity];
            heightDensity += w * fog->floats[kHeightDensity];
        }
        uncovered -= w;
    }
    // The uncovered part multiplies by 1.
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // A sector covering 0.4 with multiplier 0.5 gives 0.2, and the open 0.6 adds 0.6, so the
    // result is 0.8. Without this share, colours would go dark outside fog sectors.
    AddRgb(lighting.lightMultiplier, white, uncovered);
    AddRgb(lighting.skyMultiplier, white, uncovered);
    AddRgb(lighting.groundMultiplier, white, uncovered);
    // The distances are the covered part's average.
    const float covered = 1.0f - uncovered;
    // Undoes the weighting for the distances: at half cover a start of 40 sums to 20 and is
    // doubled back to 40. The densities are not rescaled, so fog thins out toward a sector's edge
    // instead of moving closer. Without cover the scale is 0, which avoids a division by zero.
    const float scale = covered > 0.0f ? 1.0f / covered : 0.0f;
    lighting.depthFog = Vec3(depth[0] * scale, depth[1] * scale, depthDensity);
    lighting.heightFog = Vec3(height[0] * scale, height[1] * scale, heightDensity);
}

// Rewrites the set of the environment the position lies in, so a later pass for the same
// environment replaces an earlier one. BlendFog must run before the luminance is taken, because
// the colour getters use its multipliers.
void AmbianceManager::LightingPass(const WorldVec3& position)
{
    const Environment environment = EnvironmentOf(position.GetRegion());
    EnvironmentLighting& lighting = LightingOf(environment);
    BlendDayNight(lighting, environment, position);
    BlendFog(lighting, position);
    const float luminance =
        (GetSkyAmbientColor(environment).GetLuminance() + GetLightColor(environment).GetLuminance()) * 0.5f;
    // Full night light up to luminance 0.3, none from about 0.4 on, and a straight line between:
    // 0.35 gives about 0.5.
    lighting.nightLightScale = 1.0f - std::clamp((luminance - 0.3f) * 10.000001f, 0.0f, 1.0f);
    Vec3 bloom;
    // Uncovered cells add nothing, so bloom fades with distance from its sector. The small radius
    // keeps that change close to the border.
    for (const auto& [data, w] : SampleSectors(position, kSectorDataBloom, kBloomRadius)) {
        const BloomSectorData* sector = static_cast<const BloomSectorData*>(data);
        bloom += Vec3(sector->values[0], sector->values[1], sector->values[2]) * w;
    }
    // Added after the weighting, so the offset applies in full whatever the cover. The clamp that
    // follows keeps a negative offset from pushing bloom below 0.
    bloom += bloomOffset;
    lighting.bloom =
        Vec3(std::clamp(bloom.x, 0.0f, 1.0f), std::clamp(bloom.y, 0.0f, 4.0f), std::clamp(bloom.z, 0.0f, 1.0f));
}

// Lights the places seen through portals, so that a cave viewed from outside, or the reverse, has
// current values in its own set. Update has already checked the engine and the world, which are
// used here without a test.
void AmbianceManager::PortalPass()
{
    World* world = gEngine->GetWorld();
    Region* from = targetFrustum.GetRegion();
    if (from == nullptr)
        return;
    std::vector<Region*> regions;
    world->GetRegionsInFrustum(regions, from, targetFrustum.GetRegionFrustum(), false);
    for (Region* region : regions) {
        if (region == nullptr)
            continue;
        // The view is converted for each region, because the portals are tested against a frustum
        // in that region's space.
        Frustum relative;
        targetFrustum.GetRelativeFrustum(region, relative);
        for (int i = 0; i < region->GetNumPortals(); ++i) {
            Portal* portal = region->GetPortal(i);
            if (portal == nullptr || !portal->TestIntersection(relative))
                continue;
            Portal* connected = portal->GetConnectedPortal();
            if (connected == nullptr)
                continue;
            // The sample is taken at the connected portal, on the far side, so the far region
            // decides which lighting set is written.
            const WorldVec3 chokePoint = connected->GetChokePoint().GetOrigin();
            // Without this test a far region that is not loaded would fill its set from defaults
            // and neighbours. When several portals lead to one environment, the last one visited
            // determines its lighting.
            if (LoadedRegionOf(chokePoint) != nullptr)
                LightingPass(chokePoint);
        }
    }
}

// --- the frame ---------------------------------------------------------------------

void AmbianceManager::Update(int milliseconds)
{
    // The clock moves before the early returns below, so time passes even without a target. At
    // rate 30, 1000 ms add about 0.00833 hours, or 30 game seconds, and a full day takes 48 real
    // minutes.
    TraceEngineCall("AmbianceManager::Update");
    // 1.
    if (timeEnabled)
        hours = WrapValue(hours + static_cast<float>(milliseconds) * timeRate * kHoursPerMs, 0.0f, 24.0f);
    // 2.
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    // When the target cannot be used, the lighting, name, playlists and day flag keep their last
    // values.
    Region* region = LoadedRegionOf(target);
    if (world == nullptr || !targetSet || region == nullptr)
        return;
    Level* level = region->GetLevel(true);
    if (level == nullptr)
        return;
    // 3. and 4.
    LightingPass(target);
    PortalPass();
    // 5.
    const SectorLayers& layers = level->GetSectorLayers();
    const SectorDataManager& records = gEngine->GetSectorDataManager();
    // Unlike the blended lighting, the steps below look at one cell: the coordinates are cut to
    // whole numbers, so 12.7 reads cell 12.
    const Vec3& at = target.GetRegionPosition();
    // One slot per layer kind; a null slot means there is no record of that kind at the target.
    const SectorData* sectors[SectorLayers::kLayerCount] = {};
    for (int kind = 0; kind < SectorLayers::kLayerCount; ++kind)
        sectors[kind] = records.GetSectorData(
            kind, layers.GetTargetId(kind, static_cast<int>(at.x), static_cast<int>(at.z)));
    // 6. to 8.
    UpdateAreaName(sectors[kSectorDataName], milliseconds);
    UpdatePlaylists(sectors[kSectorDataAmbient]);
    // Having a boss record at the cell is enough; its contents are not read.
    inBossMusicZone = sectors[kSectorDataBoss] != nullptr;
    // 9.
    outdoorBlend.SetTarget(EnvironmentOf(region) == Underground ? 0.0f : 1.0f);
    outdoorBlend.Update(static_cast<float>(milliseconds));
    // 10.
    const DayNightCycle& cycle =
        sectors[kSectorDataDayNightCycle] != nullptr
            ? static_cast<const DayNightCycleSectorData*>(sectors[kSectorDataDayNightCycle])->GetDayNightCycle()
            : defaultCycle;
    // Uses the cycle at the target's cell, or the default one if there is none, without any
    // blending and whether or not environment effects are on.
    isDay = cycle.GetIsDay(hours);
    // 11.
    UpdateShadowIntensity(cycle);
}

// Runs the name's nine seconds as a timer counting down: fade in from 9 to 6, full until 3, fade
// out to 0. At 7.5 left alpha is (9 - 7.5) / 3 = 0.5, and at 1.5 left it is 0.5 again. Null data
// starts no new name but lets the current one finish.
void AmbianceManager::UpdateAreaName(const SectorData* data, int milliseconds)
{
    const NameSectorData* name = static_cast<const NameSectorData*>(data);
    if (nameTimer > 0.0f)
        nameTimer = std::max(nameTimer - static_cast<float>(milliseconds) / 1000.0f, 0.0f);
    // Stays at 1 for the middle stretch, from 6 down to 3 seconds left, which none of the branches
    // below touch.
    float alpha = 1.0f;
    if (nameTimer <= 0.0f)
        alpha = 0.0f;
    else if (nameTimer > 6.0f)
        alpha = (kNameShowSeconds - nameTimer) / 3.0f;
    else if (nameTimer < 3.0f)
        alpha = nameTimer / 3.0f;
    // Compared with the last name, so leaving a sector for unnamed ground and coming back does not
    // restart the display.
    if (name != nullptr && name->tag != currentSectorName) {
        currentSectorName = name->tag;
        nameTimer = kNameShowSeconds;
        // The alpha above came from the previous name's timer; zero stops the new text from
        // flashing up at the old one's strength.
        alpha = 0.0f;
        // A name seen before is hidden, unless its first flag is off. With the flag set, going A,
        // B, A shows A the first time and not the second, though the timer still runs.
        if (std::find(shownNames.begin(), shownNames.end(), currentSectorName) != shownNames.end()) {
            nameVisibility = 0.0f;
        } else {
            nameVisibility = 1.0f;
            shownNames.push_back(currentSectorName);
        }
        // The first flag asks for the name to be shown only once.
        if (!name->firstFlag)
            nameVisibility = 1.0f;
    }
    // The second flag shows the name as a text cinematic.
    gEngine->SetTextCinematic(name != nullptr && name->secondFlag);
    // Sent on each pass, with zero strength once the timer has run out, so the engine's text
    // follows the fade.
    gEngine->SetCinematicText(currentSectorName, alpha * nameVisibility);
}

void AmbianceManager::UpdatePlaylists(const SectorData* data)
{
    const AmbientSectorData* ambient = static_cast<const AmbientSectorData*>(data);
    // Ground without an ambient record changes nothing: the playlists from the last sector go on.
    if (ambient == nullptr)
        return;
    // The three texts: music playlist, ambient playlist, event music.
    const std::string& music = ambient->sounds[0];
    const std::string& ambience = ambient->sounds[1];
    const std::string& event = ambient->sounds[2];
    Jukebox* jukebox = Jukebox::Get();
    // The remembered names change only when something is handed over, so a playlist met while
    // music is off is still loaded once it is on again.
    if (jukebox->IsPlayingMusic()) {
        if (music != currentMusicPlaylist) {
            jukebox->LoadMusicPlaylist(music.c_str());
            currentMusicPlaylist = music;
        }
        // Event music plays once until the next reset: it is recorded in shownNames, the list the
        // area names also use.
        if (event != currentEventMusic &&
            std::find(shownNames.begin(), shownNames.end(), event) == shownNames.end()) {
            jukebox->PlayEventMusic(event.c_str(), false);
            currentEventMusic = event;
            shownNames.push_back(event);
        }
    }
    // Outside the music test, so ambient playlists change even while no music is playing.
    if (ambience != currentAmbientPlaylist) {
        jukebox->LoadAmbientPlaylist(ambience.c_str(), false);
        currentAmbientPlaylist = ambience;
    }
}

void AmbianceManager::UpdateShadowIntensity(const DayNightCycle& cycle)
{
    const float sunRise = cycle.GetSunRise();
    const float sunSet = cycle.GetSunSet();
    float fraction = 0.0f;
    if (DayNightCycle::IsTimeBetween(hours, sunSet, sunSet + kShadowChangeoverHours, fraction))
        shadowIntensity = fraction;
    else if (DayNightCycle::IsTimeBetween(hours, sunRise - kShadowChangeoverHours, sunRise, fraction))
        shadowIntensity = 1.0f - fraction;
    else if (DayNightCycle::IsTimeBetween(hours, sunSet + kShadowChangeoverHours, sunRise - kShadowChangeoverHours,
                                          fraction))
        shadowIntensity = 1.0f;
}

} // namespace GAME
