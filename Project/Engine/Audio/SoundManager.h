#pragma once

#include <cstdio>

#include "Engine/World/WorldVec3.h"

namespace GAME {

class ResourceLoader;
class SoundDescriptor;
class WorldFrustum;

// Plays the game's sounds and keeps its sound resources. This is the engine
// object's view of it: start-up, the per-frame update with the view, the
// listener and resource upkeep. No outside sound library is attached yet, so
// nothing is heard; the bookkeeping the engine relies on is kept.
class SoundManager
{
public:
    explicit SoundManager(ResourceLoader* loader);
    virtual ~SoundManager();

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Starts the sound system (the engine passes 1). False when no output
    // device or 3-D provider could be had; without a sound library there is
    // nothing to open, so it succeeds.
    bool Initialize(int mode);
    bool IsInitialized() const { return initialized; }

    // The per-frame update with the view frustum (null for none).
    void Update(const WorldFrustum* view);

    // Every playing sound stops where it is (Pause, or FastPause when the
    // program loses the focus) and goes on from there with UnPause.
    void Pause();
    void FastPause();
    void UnPause();
    bool IsPaused() const { return paused; }
    // Stops every playing sound for good.
    void StopAll();

    // Whether sounds beyond hearing distance of the listener are left out;
    // on while a world is played.
    void EnableDistanceCheck();
    void DisableDistanceCheck();
    bool IsDistanceCheckEnabled() const { return distanceCheck; }
    // The on-screen sound statistics.
    void EnableStats(bool enable) { statsEnabled = enable; }
    bool AreStatsEnabled() const { return statsEnabled; }

    // The listener's position; one without a region when the world unloads.
    void SetEarsPosition(const WorldVec3& position);
    const WorldVec3& GetEarsPosition() const { return earsPosition; }
    // The listener's facing; kept for the sound library to come.
    void SetEarsOrientation(const Vec3& forward, const Vec3& up)
    {
        earsForward = forward;
        earsUp = up;
    }
    const Vec3& GetEarsForward() const { return earsForward; }
    const Vec3& GetEarsUp() const { return earsUp; }
    // How far above the camera's target the listener sits; 0 until the sound
    // settings give it a value.
    float GetCameraLerp() const { return cameraLerp; }

    // Plays the sound at its position; false: nothing can be heard yet.
    bool Play3D(const SoundDescriptor& sound, bool flag);

    void UnloadUnreferencedResources();
    void EvictOldResources(unsigned age);
    // Lists the loaded sound resources into an open file; none are loaded yet.
    void WriteResourceLog(FILE* file);

    ResourceLoader* GetResourceLoader() const { return resourceLoader; }

private:
    ResourceLoader* resourceLoader;
    bool initialized = false;
    bool paused = false;
    bool distanceCheck = false;
    bool statsEnabled = false;
    WorldVec3 earsPosition;
    Vec3 earsForward{0.0f, 0.0f, 1.0f};
    Vec3 earsUp{0.0f, 1.0f, 0.0f};
    float cameraLerp = 0.0f;
};

} // namespace GAME
