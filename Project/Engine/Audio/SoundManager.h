#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioBackend.h"
#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Audio/SoundInstance.h"
#include "Engine/Core/CriticalSection.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class BaseResourceManager;
class Options;
class ResourceLoader;

// The engine's one player of sounds, over an AudioBackend: it starts the
// output, picks a 3-D provider, keeps 128 playing-sound slots, plays sounds
// without position (2-D), at a world position (3-D) or streamed from ".mp3"
// files, mixes each sound's volume (own volume, volume set, player options,
// music ducking under dialog, pause), keeps the listener where the camera
// puts it, fades, follows moving entities and releases finished sounds on
// the main thread. Sound data comes from SoundResources; every request is a
// SoundDescriptor.
class SoundManager
{
public:
    static constexpr int kNumSlots = 128;
    static constexpr int kNumProviderNames = 6;
    static constexpr int kMaxHardwareFailures = 30;

    enum State : int32_t
    {
        StateNotStarted = 0,
        StateRunning = 1,
        StatePaused = 4,
    };

    // Plays through the backend the factory makes (the system's output).
    explicit SoundManager(ResourceLoader* loader);
    SoundManager(ResourceLoader* loader, std::unique_ptr<AudioBackend> backend);
    virtual ~SoundManager();

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Starts the output and picks the providers (the engine passes 1). False
    // when no output or no 3-D provider could be had: nothing plays then.
    bool Initialize(int preferredHardware);
    // Closes the open providers and chooses again.
    bool PickProvider(int preferredHardware);
    // Stops everything, waits up to 500 ms for the slots to empty and ends
    // the output.
    void Shutdown();

    // The per-frame work with the view frustum (null for none).
    void Update(const WorldFrustum* frustum);

    // Playing. True when the sound started (or was queued from another thread).
    bool Play2D(const SoundDescriptor& descriptor, bool ensureLoaded);
    bool Play3D(const SoundDescriptor& descriptor, bool ensureLoaded);
    void StopPlaying(const SoundDescriptor& descriptor);
    // Stops every sound but the pause-hack ones and drops fades and followers.
    void StopAll();
    void FadeSound(int soundId, int ms, int delayFrames, bool unloadWhenDone);
    bool IsPlaying(const SoundDescriptor& descriptor) const;
    // Total length in ms of a 2-D sample or stream; -1 for 3-D, nothing playing
    // or before start-up.
    int PlayLength(const SoundDescriptor& descriptor) const;
    int GetNumPlaying() const;
    void UpdateVolume(SoundDescriptor& descriptor, float volume);
    void UpdatePosition(SoundDescriptor& descriptor, const WorldVec3& position);
    void UpdateAllPositions();
    void UpdateAllVolumes();
    void UpdateMusicVolumes();
    void RegisterMovingObject(const SoundDescriptor& descriptor, uint32_t objectId);
    void RemoveMovingObject(const SoundDescriptor& descriptor);
    // Drops the following of a playing sound and lets it play on.
    void ForgetMovingObject(const SoundDescriptor& descriptor);

    // Resources.
    bool Load(const char* fileName, SoundDescriptor& descriptor);
    void Unload(SoundDescriptor& descriptor);
    void InternalUnload(SoundDescriptor& descriptor);
    void UnloadUnreferencedResources();
    void EvictOldResources(unsigned age);
    void WriteResourceLog(FILE* file);
    BaseResourceManager* GetSoundResourceManager() const;
    int GetDescriptorIndex() { return ++descriptorCounter; }

    // The listener.
    void SetEarsPosition(const WorldVec3& position);
    void SetEarsOrientation(const Vec3& up, const Vec3& facing);
    WorldVec3 GetEarsPosition() const { return ears; }
    const Vec3& GetEarsUp() const { return earsUp; }
    const Vec3& GetEarsFacing() const { return earsFacing; }
    void SetCameraLerp(float value) { cameraLerp = value; }
    float GetCameraLerp() const { return cameraLerp; }
    bool IsValidPostionInFrustum(const WorldVec3& position) const;

    // Global state.
    void Pause();
    void UnPause();
    void FastPause();
    void FastUnPause(bool updateVolumes);
    bool IsPaused() const { return state == StatePaused; }
    bool IsInitialized() const { return state != StateNotStarted; }
    int GetState() const { return state; }
    void MasterFadeOut(int ms);
    void MasterFadeIn(int ms);
    void SetMasterVolume(float volume);
    float GetMasterVolume() const { return masterVolume; }
    void EnableSound();
    void DisableSound();
    void Enable2D() { disable2D = false; }
    void Disable2D() { disable2D = true; }
    void Enable3D() { disable3D = false; }
    void Disable3D() { disable3D = true; }
    bool Is2DEnabled() const { return !disable2D; }
    bool Is3DEnabled() const { return !disable3D; }
    void EnableDistanceCheck();
    void DisableDistanceCheck();
    bool IsDistanceCheckEnabled() const { return distanceCheck; }
    void SetVolumeSetMultiplier(uint32_t set, float value);
    float GetVolumeSetMultiplier(uint32_t set) const;
    float GetMusicDuck() const { return musicDuck; }
    void EnableDebugging(bool enable) { debugging = enable; }
    void EnableStats(bool enable) { stats = enable; }
    bool AreStatsEnabled() const { return stats; }
    void SetGlobalReverbType(int) {}
    void LockCrit() {}
    void UnlockCrit() {}

    // The end of a sound, from any thread.
    void Finished(SoundInstance* instance);

    // Debug output.
    void DisplayStats();
    void DisplayDebuggingInfo();
    void Dump();
    void PrintDriver();
    void PrintCurrent();

    // What the manager reads of the engine each frame: the milliseconds of the
    // last update and the options. The engine's by default; a harness that
    // runs the manager without an engine gives its own.
    void SetFrameSources(std::function<int()> updateTime, std::function<Options*()> options);

    ResourceLoader* GetResourceLoader() const { return resourceLoader; }
    AudioBackend* GetBackend() const { return backend.get(); }
    int GetHardwareFailures() const { return hardwareFailures; }
    // The sounds queued by other threads, not yet played.
    size_t GetNumQueued() const;
    size_t GetNumPendingUnloads() const { return pendingUnloads.size(); }
    size_t GetNumFades() const { return fades.size(); }
    size_t GetNumMovingSounds() const { return movingSounds.size(); }
    int GetNumFreeInstances() const;
    // The instance playing the sound id, or null.
    const SoundInstance* FindInstance(int soundId) const { return GetInstanceFromIndex(soundId); }
    const SoundInstance* GetSlot(int index) const;

private:
    enum SoundType : int32_t
    {
        SoundType2D = 0,
        SoundType3D = 1,
    };

    struct SoundDriverHandles
    {
        AudioHandle hardwareProvider = 0;
        AudioHandle softwareProvider = 0;
        AudioHandle hardwareListener = 0;
        AudioHandle softwareListener = 0;
        std::string hardwareName;
        std::string softwareName;
        bool hardwareOpen = false;
        bool softwareOpen = false;
    };

    struct BackgroundThreadSound
    {
        SoundType type = SoundType2D;
        SoundDescriptor descriptor;
        bool ensureLoaded = false;
    };

    struct MovingSound
    {
        SoundDescriptor descriptor;
        uint32_t objectId = 0;
    };

    struct SoundFade
    {
        float startVolume = 0.0f;
        int32_t totalMs = 0;
        int32_t soundId = 0;
        int32_t remainingMs = 0;
        int32_t delayFrames = 0;
        bool unloadWhenDone = false;
    };

    void StartStream(const SoundDescriptor& descriptor);
    int GetPlayCounter() { return ++playCounter; }
    bool IsDialogPlaying() const;
    SoundInstance* GetInstanceFromIndex(int soundId) const;
    SoundInstance* StealInstance();
    void ReturnInstance(SoundInstance* instance);
    int GetEmptyCurrentPlayingIndex();
    void Prime2D(SoundInstance* instance);
    void Prime3D(SoundInstance* instance, bool forceSoftware);
    void ReleaseHandles(SoundInstance* instance);
    // Where a volume is set from: a sound's start (no falloff term), its own
    // UpdateVolume (a stream never below 0.001), or a refresh of every sound
    // or the music after the sets, ducking or pause change.
    enum class VolumeChange { Start, Own, Refresh };
    void ApplyVolume(SoundInstance* instance, VolumeChange change);
    float GetMixMultiplier(const SoundDescriptor& descriptor) const;
    // The position as the backend takes it: relative to the listener's region,
    // x negated.
    Vec3 ToListenerSpace(const WorldVec3& position) const;
    void PauseSounds(bool pause);
    void SetPaused(bool pause, bool updateVolumes);
    void UnloadPendingDescriptors();
    void ReleaseResource(SoundDescriptor& descriptor);
    void ProcessFinishedList();
    void CleanFadeList(SoundInstance* instance);
    int ReadUpdateTime() const;
    Options* ReadOptions() const;
    // The end callbacks of the three kinds.
    static void OnSampleEnd(AudioBackend& backend, AudioHandle handle);
    static void On3DSampleEnd(AudioBackend& backend, AudioHandle handle);
    static void OnStreamEnd(AudioBackend& backend, AudioHandle handle);

    CriticalSection queueLock;
    CriticalSection finishedLock;
    WorldFrustum viewFrustum;
    int32_t playCounter = 0;
    std::atomic<int32_t> state{StateNotStarted};
    int32_t hardwareFailures = 0;
    bool debugging = false;
    bool stats = false;
    std::array<std::string, kNumProviderNames> providerNames;
    std::unique_ptr<SoundDriverHandles> handles;
    std::unique_ptr<BaseResourceManager> soundResourceManager;
    int32_t descriptorCounter = 0;
    std::vector<SoundDescriptor> pendingUnloads;
    std::deque<BackgroundThreadSound> backgroundQueue;
    std::vector<MovingSound> movingSounds;
    std::vector<SoundFade> fades;
    SoundInstance* freeInstances = nullptr;
    std::array<SoundInstance*, kNumSlots> slots{};
    WorldVec3 ears;
    Vec3 earsUp{0.0f, 1.0f, 0.0f};
    Vec3 earsFacing{0.0f, 0.0f, 1.0f};
    float cameraLerp = 5.0f;
    std::vector<SoundInstance*> finished;
    int32_t masterFadeTotalMs = 0;
    int32_t masterFadeRemainingMs = 0;
    bool masterFadingOut = false;
    bool masterFadingIn = false;
    std::array<float, 4> volumeSetMultipliers{1.0f, 1.0f, 1.0f, 1.0f};
    float pauseMultiplier = 1.0f;
    float musicDuck = 1.0f;
    float musicDuckTarget = 1.0f;
    bool soundDisabled = false;
    bool disable2D = false;
    bool disable3D = false;
    float masterVolume = 1.0f;
    bool distanceCheck = false;
    int32_t speakerSetting = -1;

    ResourceLoader* resourceLoader;
    std::unique_ptr<AudioBackend> backend;
    bool outputStarted = false;
    // Every instance ever made; the free list and the slots point into it.
    std::vector<std::unique_ptr<SoundInstance>> instances;
    std::function<int()> updateTimeSource;
    std::function<Options*()> optionsSource;
};

} // namespace GAME
