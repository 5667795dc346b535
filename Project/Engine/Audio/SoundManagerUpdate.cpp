// The per-frame work and the shut-down of the sound manager.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Audio/SoundResource.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

// Gain for music while dialog plays. At 0.0005 per ms the way from 1.0 down to 0.25, or back up,
// takes 0.75 / 0.0005 = 1500 ms.
constexpr float kDuckedMusic = 0.25f;
constexpr float kDuckPerMs = 0.0005f;
// Longest step a sound's fade takes in one update, so a 400 ms frame moves it by 100 ms only and a
// hitch can't swallow a short fade whole. The master fades are not capped this way.
constexpr int kMaxFadeStepMs = 100;
// Compared with squared distances: 5000 is about 70.7 units from the listener. The falloff then
// reaches its full 1.0 at 5000 + 1 / 0.0004 = 7500, about 86.6 units.
constexpr float kFalloffStart = 5000.0f;
constexpr float kFalloffPerUnit = 0.0004f;
constexpr float kFalloffStop = 0.0001f;
constexpr int kShutdownWaitMs = 500;

int SpeakerTypeFor(int quality)
{
    return quality == 0 ? 1 : quality == 1 ? 3 : 4;
}

} // namespace

// Runs once per frame, and its order matters: queued plays start before dialog is looked for,
// ended sounds leave their slots before data is brought back, and pending unloads run after both.
// The distance check comes last, so it sees the positions that moving sounds were given in this
// same call.
void SoundManager::Update(const WorldFrustum* frustum)
{
    TraceEngineCall("SoundManager::Update");
    // The code below uses handles without a null check, so it must not run before start-up or
    // after Shutdown, which sets this state again.
    if (state == StateNotStarted)
        return;
    const int elapsed = ReadUpdateTime();

    // The member keeps its own copy, offset by 20, so the caller's frustum need not outlive the
    // call. Without a frustum or region it is reset to a default one, not left at last frame's
    // view.
    if (frustum != nullptr && frustum->GetRegion() != nullptr)
        viewFrustum = WorldFrustum(frustum->GetRegion(), frustum->GetRegionFrustum().Offset(20.0f));
    else
        viewFrustum = WorldFrustum();

    Options* options = ReadOptions();
    if (options != nullptr) {
        const int speaker = options->GetQuality(Options::speakerType);
        // speakerSetting starts at -1, so the first update with options passes the type on. Later
        // ones do so only after a change.
        if (speaker != speakerSetting) {
            speakerSetting = speaker;
            backend->SetSpeakerType(handles->hardwareProvider, SpeakerTypeFor(speaker));
        }
    }

    {
        // The plays run here on the main thread and queue nothing again.
        CriticalSectionLock hold(queueLock);
        while (!backgroundQueue.empty()) {
            // Copied, since pop_front destroys the queue's own entry before the play uses it.
            const BackgroundThreadSound sound = backgroundQueue.front();
            backgroundQueue.pop_front();
            if (sound.type == SoundType2D)
                Play2D(sound.descriptor, sound.ensureLoaded);
            else
                Play3D(sound.descriptor, sound.ensureLoaded);
        }
    }

    // Read after the queue is drained, so dialog that another thread asked for lowers the music in
    // the frame it starts.
    musicDuckTarget = IsDialogPlaying() ? kDuckedMusic : 1.0f;
    if (musicDuck != musicDuckTarget) {
        const float step = static_cast<float>(elapsed) * kDuckPerMs;
        // Closer than one step, the value lands exactly on the target. This prevents swinging
        // around it and lets the exact comparison above end the work. A 16 ms frame steps by
        // 0.008.
        if (std::abs(musicDuckTarget - musicDuck) < step)
            musicDuck = musicDuckTarget;
        else
            musicDuck += musicDuckTarget > musicDuck ? step : -step;
        UpdateMusicVolumes();
    }

    if (options != nullptr) {
        const std::pair<Options::FloatName, int> volumeOptions[] = {
            {Options::masterVolume, 3}, {Options::musicVolume, 1}, {Options::effectsVolume, 0},
            {Options::dialogVolume, 2}};
        // Each pair ties an option to its index in volumeSetMultipliers. The options win: a
        // multiplier that differs for whatever reason is overwritten here, and the sounds are
        // mixed again only then.
        for (const auto& [name, set] : volumeOptions) {
            const float value = options->GetFloat(name);
            if (value != volumeSetMultipliers[static_cast<size_t>(set)]) {
                volumeSetMultipliers[static_cast<size_t>(set)] = value;
                UpdateAllVolumes();
            }
        }
    }

    if (masterFadingIn) {
        masterFadeRemainingMs -= elapsed;
        // Tested before the division, so the end is exactly 1.0 and not a rounded value. With 250
        // of 1000 ms remaining, the other branch gives 1 - 0.25 = 0.75.
        if (masterFadeRemainingMs < 1) {
            masterVolume = 1.0f;
            // While sound is disabled the new volume is only remembered in masterVolume; the
            // backend is not told.
            if (!soundDisabled)
                backend->SetMasterVolume(1.0f);
            masterFadingIn = false;
        } else {
            SetMasterVolume(1.0f - static_cast<float>(masterFadeRemainingMs) / static_cast<float>(masterFadeTotalMs));
        }
    }

    // Must precede the loop below: a sound that has ended gives up its slot here, so its evicted
    // data is not loaded again for nothing.
    ProcessFinishedList();

    // Brings back the data of a playing sound whose resource was evicted.
    for (SoundInstance* instance : slots)
        if (instance != nullptr && instance->descriptor.resource != nullptr)
            instance->descriptor.resource->GetSoundImage(true);

    // Mirror of the fade-in: with 250 of 1000 ms remaining the volume is 0.25. After the end
    // masterVolume stays at 0 until something raises it.
    if (masterFadingOut) {
        masterFadeRemainingMs -= elapsed;
        if (masterFadeRemainingMs < 1) {
            masterVolume = 0.0f;
            masterFadingOut = false;
        } else {
            masterVolume = static_cast<float>(masterFadeRemainingMs) / static_cast<float>(masterFadeTotalMs);
        }
        if (!soundDisabled)
            backend->SetMasterVolume(masterVolume);
    }

    // The index advances only when an entry is kept, because erase moves the next one into its
    // place.
    for (size_t i = 0; i < movingSounds.size();) {
        MovingSound& moving = movingSounds[i];
        Entity* entity = nullptr;
        if (IsPlaying(moving.descriptor) && ObjectManager::HasInstantiated())
            entity = ObjectManager::Get()->GetObject<Entity>(moving.objectId);
        // Either the sound no longer plays or its entity can't be found. Only the following ends
        // here; a sound still playing is left at its last position.
        if (entity == nullptr) {
            movingSounds.erase(movingSounds.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        UpdatePosition(moving.descriptor, entity->GetCoords().GetOrigin());
        ++i;
    }

    // Placed after ProcessFinishedList, whose call to CleanFadeList can add to pendingUnloads, so
    // new entries are looked at in the same frame.
    UnloadPendingDescriptors();

    for (size_t i = 0; i < fades.size();) {
        SoundFade& fade = fades[i];
        // The delay counts updates, not milliseconds: with 2, two updates pass untouched and the
        // third takes the first step.
        if (fade.delayFrames > 0) {
            --fade.delayFrames;
            ++i;
            continue;
        }
        SoundInstance* instance = GetInstanceFromIndex(fade.soundId);
        // The sound is gone, so there is no volume to set, and the fade is dropped without
        // unloading anything here.
        if (instance == nullptr) {
            fades.erase(fades.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        fade.remainingMs -= std::min(elapsed, kMaxFadeStepMs);
        // Ends only below zero. A fade that lands exactly on 0 stays one more step at silence and
        // stops on the next update in which time has passed.
        if (fade.remainingMs < 0) {
            UpdateVolume(instance->descriptor, 0.0f);
            // Descriptor and flag are copied first: erase leaves the fade reference dangling, and
            // stopping may change the instance. Erasing before StopPlaying also means that a later
            // CleanFadeList can't find this fade and unload for it a second time.
            const SoundDescriptor descriptor = instance->descriptor;
            const bool unload = fade.unloadWhenDone;
            fades.erase(fades.begin() + static_cast<std::ptrdiff_t>(i));
            StopPlaying(descriptor);
            if (unload) {
                SoundDescriptor released = descriptor;
                Unload(released);
            }
            continue;
        }
        // A fade of no length has nothing to scale by: it waits at silence.
        const float left = fade.totalMs > 0 ? static_cast<float>(fade.remainingMs) / fade.totalMs : 0.0f;
        // Scales from the volume at the fade's start, not the current one, so steps don't
        // compound: 500 of 2000 ms remaining from 0.8 gives 0.2.
        UpdateVolume(instance->descriptor, left * fade.startVolume);
        ++i;
    }

    if (stats)
        DisplayStats();
    if (debugging)
        DisplayDebuggingInfo();

    if (distanceCheck && state != StatePaused) {
        for (SoundInstance* instance : slots) {
            // Only looping 3-D sounds marked fadeable are checked; others keep their falloffHelp
            // untouched.
            if (instance == nullptr || !instance->is3D || !instance->descriptor.loop || !instance->fadeable)
                continue;
            SoundDescriptor& descriptor = instance->descriptor;
            // Stays infinite when the sound or the listener has no region, which counts as out of
            // range and gives a falloffHelp of 1.0.
            float distanceSquared = std::numeric_limits<float>::infinity();
            if (descriptor.position.GetRegion() != nullptr && ears.GetRegion() != nullptr)
                distanceSquared = (descriptor.position - ears).LengthSquared();
            // 0 is near and 1 is far. A squared distance of 6000 gives (6000 - 5000) * 0.0004 =
            // 0.4.
            descriptor.falloffHelp =
                distanceSquared <= kFalloffStart ? 0.0f
                                                 : std::min(1.0f, (distanceSquared - kFalloffStart) * kFalloffPerUnit);
            // The threshold is tiny, so an ordinary loop stops almost as soon as it passes the
            // start distance. An infiniteLoop sound plays on, even at 1.0.
            if (descriptor.falloffHelp >= kFalloffStop && !descriptor.infiniteLoop) {
                const SoundDescriptor stopped = descriptor;
                StopPlaying(stopped);
            } else {
                // The sound's own volume is unchanged; setting it again carries the new
                // falloffHelp into the mix.
                UpdateVolume(descriptor, descriptor.volume);
            }
        }
    }
}

void SoundManager::ProcessFinishedList()
{
    // The lock covers only the swap, so a thread reporting an end never waits for the releases.
    // Ends reported meanwhile are handled by the next call.
    std::vector<SoundInstance*> ended;
    {
        CriticalSectionLock hold(finishedLock);
        ended.swap(finished);
    }
    for (SoundInstance* instance : ended) {
        // Comes first because it reads the sound id and resource from the instance, which is about
        // to go back to the free list.
        CleanFadeList(instance);
        const size_t slot = static_cast<size_t>(instance->slotIndex);
        // A negative slotIndex becomes a huge size_t and fails the range test. The identity test
        // lets an instance listed twice be released once, since the first pass empties its slot.
        if (slot < slots.size() && slots[slot] == instance) {
            slots[slot] = nullptr;
            ReleaseHandles(instance);
            ReturnInstance(instance);
        }
    }
}

// Drops every fade of the instance's sound and carries out the unload such a fade asked for. If
// the sound still counts as playing, the unload is deferred through pendingUnloads; otherwise the
// resource is released at once.
void SoundManager::CleanFadeList(SoundInstance* instance)
{
    const int32_t soundId = instance->descriptor.soundId;
    for (size_t i = 0; i < fades.size();) {
        if (fades[i].soundId != soundId) {
            ++i;
            continue;
        }
        if (fades[i].unloadWhenDone && instance->descriptor.resource != nullptr) {
            if (IsPlaying(instance->descriptor))
                pendingUnloads.push_back(instance->descriptor);
            else
                ReleaseResource(instance->descriptor);
        }
        fades.erase(fades.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Does nothing unless the output was started, so a second call is harmless. Sounds are stopped and
// resources unloaded while the backend still runs; the lists are cleared only once it has ended.
void SoundManager::Shutdown()
{
    if (!outputStarted)
        return;
    const auto start = std::chrono::steady_clock::now();
    // Taken before the unload below changes the list, for the log line.
    const size_t pendingCount = pendingUnloads.size();
    StopAll();
    ProcessFinishedList();
    UnloadPendingDescriptors();
    // A pause-hack sound keeps its slot: the wait runs its full length then.
    const auto elapsedMs = [&start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    while (GetNumPlaying() > 0 && elapsedMs() <= kShutdownWaitMs)
        std::this_thread::yield();
    LogLine(0, "SoundManager Shutdown Time: %d ms (%d items)", static_cast<int>(elapsedMs()),
            static_cast<int>(pendingCount));
    // The backend's thread ends here: no end callback comes after this.
    backend->Shutdown();
    outputStarted = false;
    state = StateNotStarted;
    // Nothing leaks: the instances vector owns every SoundInstance, and the free list and slots
    // only point into it.
    freeInstances = nullptr;
    slots.fill(nullptr);
    {
        // Ends reported during the shut-down would otherwise be processed after a restart, against
        // slots that no longer hold those sounds.
        CriticalSectionLock hold(finishedLock);
        finished.clear();
    }
}

// --- debug output -----------------------------------------------------------------

void SoundManager::DisplayDebuggingInfo()
{
    if (gEngine == nullptr)
        return;
    gEngine->AddStatisticText("Miles thread max wait time: %d ms", backend->GetTimerHighestDelay());
    for (int i = 0; i < kNumSlots; ++i)
        if (slots[static_cast<size_t>(i)] != nullptr)
            gEngine->AddStatisticText("%d %s", i, slots[static_cast<size_t>(i)]->descriptor.GetFileName());
}

void SoundManager::DisplayStats()
{
    // Without an engine there is no screen text to add to. Unlike Dump and PrintDriver, this
    // function needs handles to exist, which Update's state test sees to.
    if (gEngine == nullptr)
        return;
    const std::string dashes(78, '-');
    gEngine->AddStatisticText("Software Driver: %s", handles->softwareName.c_str());
    gEngine->AddStatisticText("Hardware Driver: %s", handles->hardwareName.c_str());
    gEngine->AddStatisticText("%0.1f MB used for sound data",
                              static_cast<double>(soundResourceManager->GetMemoryUsage()) / 1048576.0);
    gEngine->AddStatisticText("%s", "");
    gEngine->AddStatisticText("Jukebox:");
    gEngine->AddStatisticText("%s", dashes.c_str());
    // Two passes over the slots, streams first; a nonzero stream handle is what tells the two
    // kinds apart. Lines carry playOrder, not the slot number.
    for (bool streams : {true, false}) {
        int count = 0;
        for (const SoundInstance* instance : slots)
            if (instance != nullptr && (instance->stream != 0) == streams)
                ++count;
        gEngine->AddStatisticText("%s", "");
        gEngine->AddStatisticText("%s%d", streams ? "Current MP3 Files: " : "Current Sound Effects: ", count);
        gEngine->AddStatisticText("%s", dashes.c_str());
        for (const SoundInstance* instance : slots)
            if (instance != nullptr && (instance->stream != 0) == streams)
                gEngine->AddStatisticText("%d: %s", instance->playOrder, instance->descriptor.GetFileName());
    }
}

void SoundManager::Dump()
{
    LogLine(0, "Software Driver: %s", handles != nullptr ? handles->softwareName.c_str() : "");
    LogLine(0, "Hardware Driver: %s", handles != nullptr ? handles->hardwareName.c_str() : "");
    LogLine(0, "%0.1f MB used for sound data",
            static_cast<double>(soundResourceManager->GetMemoryUsage()) / 1048576.0);
    for (const SoundInstance* instance : slots) {
        // Streams are left out, so the list holds samples only.
        if (instance == nullptr || instance->stream != 0)
            continue;
        LogLine(0, "%d: %s", instance->playOrder, instance->descriptor.GetFileName());
        // A sound without a region, such as one played without position, gets just its name line.
        if (instance->descriptor.position.GetRegion() != nullptr) {
            LogLine(0, "        -Playing in   : %s", instance->descriptor.position.GetRegion()->GetName().c_str());
            LogLine(0, "        -Volume       : %f", static_cast<double>(instance->descriptor.volume));
            LogLine(0, "        -Falloff Help : %f", static_cast<double>(instance->descriptor.falloffHelp));
        }
    }
}

void SoundManager::PrintDriver()
{
    int streams = 0;
    int samples = 0;
    for (const SoundInstance* instance : slots)
        if (instance != nullptr)
            ++(instance->stream != 0 ? streams : samples);
    LogLine(0, "=====================  SOUND MANAGER DATA ======================");
    LogLine(0, "Current Software Driver: %s", handles != nullptr ? handles->softwareName.c_str() : "");
    LogLine(0, "Current Hardware Driver: %s", handles != nullptr ? handles->hardwareName.c_str() : "");
    LogLine(0, "Current MP3 Count: %d", streams);
    LogLine(0, "Current WAV Count: %d", samples);
    LogLine(0, "================================================================");
}

void SoundManager::PrintCurrent()
{
    PrintDriver();
    for (bool streams : {true, false}) {
        LogLine(0, streams ? "------------------------- Current MP3's ------------------------"
                           : "------------------------- Current WAV's ------------------------");
        // Restarts for each kind, so these numbers are neither slot indices nor play order.
        int number = 0;
        for (const SoundInstance* instance : slots)
            if (instance != nullptr && (instance->stream != 0) == streams)
                LogLine(0, "%d %s", ++number, instance->descriptor.GetFileName());
    }
    LogLine(0, "================================================================");
}

} // namespace GAME
