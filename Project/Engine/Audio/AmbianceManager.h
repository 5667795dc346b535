#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Engine/Audio/DayNightCycle.h"
#include "Engine/Audio/EnvironmentLighting.h"
#include "Engine/Audio/SmoothedValue.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class SectorData;

// Keeps the time of day and turns the sector data painted under the player
// into the surroundings: the lighting of the day-night cycles, fog, bloom, a
// night-light scale and the sun's shadow changeover, the area name shown on
// screen, the playlists handed to the jukebox, and the boss-music zone. The
// engine updates it every frame; the game rules give it the target (the
// player and the view) every frame; renderers read its lighting by the
// environment of the region they draw.
class AmbianceManager
{
public:
    // The two lighting sets, by the kind of region they light.
    enum Environment : int
    {
        Underground = 0,
        AboveGround = 1,
    };

    // Game hours per real millisecond at rate 1.
    static constexpr float kHoursPerMs = 2.7777778e-7f;
    static constexpr float kNameShowSeconds = 9.0f;

    AmbianceManager();
    virtual ~AmbianceManager();

    AmbianceManager(const AmbianceManager&) = delete;
    AmbianceManager& operator=(const AmbianceManager&) = delete;

    // The per-frame update with the engine's elapsed milliseconds.
    void Update(int milliseconds);
    // Forgets the target, the names shown and the playlists asked for.
    void Reset();
    // The sector's music playlist is handed to the jukebox again.
    void ResetAmbientMusic() { currentMusicPlaylist.clear(); }
    void EnableEnvironmentEffects(bool enable) { environmentEffects = enable; }
    bool AreEnvironmentEffectsEnabled() const { return environmentEffects; }

    // Time of day, in hours [0, 24).
    void SetTime(float value);
    float GetTime() const { return hours; }
    void SetTimeEnabled(bool enable) { timeEnabled = enable; }
    bool IsTimeEnabled() const { return timeEnabled; }
    void SetTimeRate(float rate) { timeRate = rate; }
    float GetTimeRate() const { return timeRate; }
    bool GetIsDay() const { return isDay; }

    // What the ambience follows; the game rules call it every frame.
    void SetTarget(const WorldVec3& position, const WorldFrustum& frustum);
    bool IsTargetSet() const { return targetSet; }
    const WorldVec3& GetTarget() const { return target; }

    // The lighting of an environment. With environment effects the colours
    // are multiplied by the fog sectors' multipliers, alpha 1.
    const Vec3& GetLightDirection(Environment environment) const;
    Color GetLightColor(Environment environment) const;
    Color GetSkyAmbientColor(Environment environment) const;
    Color GetGroundAmbientColor(Environment environment) const;
    const Color& GetFogColor(Environment environment) const;
    // Start, end and density.
    const Vec3& GetDepthFog(Environment environment) const;
    const Vec3& GetHeightFog(Environment environment) const;
    // The graphics fog option is on and either fog is dense enough to see.
    bool GetIsFogEnabled(Environment environment) const;
    Vec3 GetBloomParameters(Environment environment) const;
    // Adds to the bloom offsets, each sum kept within [-1, 1], [-4, 4], [-1, 1].
    void IncrementBloomParams(float a, float b, float c);
    const Vec3& GetBloomOffset() const { return bloomOffset; }
    // 1 where night lights shine fully, 0 where daylight makes them pointless.
    float GetNightLightScale(Environment environment) const;
    // The underground scale blended toward the above-ground one by how far
    // the player has moved above ground.
    float GetInterpolatedNightLightScale() const;
    float GetShadowIntensity() const { return shadowIntensity; }
    bool TargetIsInBossMusicZone() const { return inBossMusicZone; }

    // What the sector data under the target gave last.
    const std::string& GetCurrentSectorName() const { return currentSectorName; }
    const std::string& GetCurrentMusicPlaylist() const { return currentMusicPlaylist; }
    const std::string& GetCurrentAmbientPlaylist() const { return currentAmbientPlaylist; }
    const std::string& GetCurrentEventMusic() const { return currentEventMusic; }
    float GetOutdoorBlend() const { return outdoorBlend.GetCurrent(); }

    // Sector data of a kind around a position: each with the fraction of the
    // sampled cells (value 0 included) that it covers.
    using WeightedSectors = std::vector<std::pair<const SectorData*, float>>;
    WeightedSectors SampleSectors(const WorldVec3& position, int layer, float radius) const;

private:
    friend struct AmbianceManagerTestPeer;

    void ResetState();
    EnvironmentLighting& LightingOf(Environment environment);
    const EnvironmentLighting& LightingOf(Environment environment) const;
    Color Effective(const Color& color, const Color& multiplier) const;
    // The lighting, fog, night light and bloom of the environment of the
    // position's region from the sectors around it.
    void LightingPass(const WorldVec3& position);
    void BlendDayNight(EnvironmentLighting& lighting, Environment environment, const WorldVec3& position);
    void BlendFog(EnvironmentLighting& lighting, const WorldVec3& position);
    void PortalPass();
    void UpdateAreaName(const SectorData* data, int milliseconds);
    void UpdatePlaylists(const SectorData* data);
    void UpdateShadowIntensity(const DayNightCycle& cycle);

    std::vector<std::string> shownNames;
    std::string currentSectorName;
    float nameTimer = 0.0f;
    float nameVisibility = 1.0f;
    std::string currentMusicPlaylist;
    std::string currentAmbientPlaylist;
    std::string currentEventMusic;
    WorldVec3 target;
    WorldFrustum targetFrustum;
    bool targetSet = false;
    bool environmentEffects = true;
    SmoothedValue outdoorBlend{1.0f, 1.0f, 0.1f, 0.001f, 0.0f, 1.0f};
    float shadowIntensity = 1.0f;
    Vec3 bloomOffset;
    EnvironmentLighting environments[2];
    bool isDay = true;
    bool inBossMusicZone = false;
    bool timeEnabled = true;
    float hours = 9.0f;
    float timeRate = 30.0f;
    DayNightCycle defaultCycle;
};

} // namespace GAME
