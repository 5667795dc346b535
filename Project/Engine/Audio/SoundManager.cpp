/*
 * Plays 2-D, 3-D and streamed sounds through an audio backend and keeps the playing ones in a
 * fixed table of slots. Initialize opens the output and the 3-D providers, and nothing plays
 * before that has worked. A play call off the main thread is queued; on the main thread it takes
 * an instance from the free list, gives it a backend handle, sets its volume and starts it. Stops
 * and the backend's end callbacks put the instance on a locked finished list. Volumes are mixed
 * anew from the sound, its volume set, the master slot and the pause state.
 */
#include "Engine/Audio/SoundManager.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Engine/Audio/SoundFileCallbacks.h"
#include "Engine/Audio/SoundResource.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Core/Thread.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Graphics/BaseResourceManager.h"

namespace GAME {

namespace {

class SoundResourceManager : public BaseResourceManager
{
public:
    using BaseResourceManager::BaseResourceManager;
    Resource* CreateResource(const std::string& name) override { return new SoundResource(this, name); }
};

// Entry 0 is the software provider, opened as the fallback; the preferred hardware index counts
// into this same list.
constexpr const char* kProviderNames[SoundManager::kNumProviderNames] = {
    "Miles Fast 2D Positional Audio", "DirectSound3D Hardware Support", "Creative Labs EAX 1 (TM)",
    "Creative Labs EAX 2 (TM)",       "Creative Labs EAX 3 (TM)",       "Creative Labs EAX 4 (TM)",
};

// PickProvider looks at no more entries than this and drops the rest of a longer list.
constexpr size_t kMaxProviders = 64;

} // namespace

SoundManager::SoundManager(ResourceLoader* loader) : SoundManager(loader, CreateAudioBackend()) {}

SoundManager::SoundManager(ResourceLoader* loader, std::unique_ptr<AudioBackend> backend_)
    : soundResourceManager(std::make_unique<SoundResourceManager>(loader)), resourceLoader(loader),
      backend(std::move(backend_))
{
    TraceEngineCall("SoundManager::SoundManager");
    // Starts the free list with one instance per slot. The vector owns the instances; the list
    // merely links them through their next pointers.
    for (int i = 0; i < kNumSlots; ++i) {
        instances.push_back(std::make_unique<SoundInstance>());
        ReturnInstance(instances.back().get());
    }
}

SoundManager::~SoundManager()
{
    TraceEngineCall("SoundManager::~SoundManager");
    Shutdown();
    handles.reset();
}

// Either source may be empty. The read methods then ask the engine, and give 0 or null when there
// is no engine.
void SoundManager::SetFrameSources(std::function<int()> updateTime, std::function<Options*()> options)
{
    updateTimeSource = std::move(updateTime);
    optionsSource = std::move(options);
}

int SoundManager::ReadUpdateTime() const
{
    if (updateTimeSource)
        return updateTimeSource();
    return gEngine != nullptr ? gEngine->GetUpdateTime() : 0;
}

Options* SoundManager::ReadOptions() const
{
    if (optionsSource)
        return optionsSource();
    return gEngine != nullptr ? gEngine->GetOptions() : nullptr;
}

// --- start-up ----------------------------------------------------------------

bool SoundManager::Initialize(int preferredHardware)
{
    TraceEngineCall("SoundManager::Initialize");
    handles = std::make_unique<SoundDriverHandles>();
    if (backend == nullptr || !backend->Startup(44100, 16, 2)) {
        LogLine(1, "MILES: Couldn't open a digital output device.:");
        return false;
    }
    outputStarted = true;
    // PickProvider compares against these names, so they must be filled before it is called.
    for (int i = 0; i < kNumProviderNames; ++i)
        providerNames[i] = kProviderNames[i];
    if (!PickProvider(preferredHardware))
        return false;
    // Streams opened by name are read through the engine's file system from here on.
    backend->SetFileCallbacks(GetSoundFileCallbacks());
    // Each open provider gets a listener of its own; SetEarsPosition and SetEarsOrientation update
    // both alike.
    if (handles->hardwareOpen) {
        handles->hardwareListener = backend->OpenListener(handles->hardwareProvider);
        backend->SetRolloffFactor(handles->hardwareProvider, 1.0f);
    }
    if (handles->softwareOpen) {
        handles->softwareListener = backend->OpenListener(handles->softwareProvider);
        backend->SetRolloffFactor(handles->softwareProvider, 1.0f);
    }
    return true;
}

bool SoundManager::PickProvider(int preferredHardware)
{
    if (backend == nullptr || !outputStarted)
        return false;
    if (handles == nullptr)
        handles = std::make_unique<SoundDriverHandles>();
    std::vector<AudioProviderEntry> providers = backend->EnumerateProviders();
    if (providers.size() > kMaxProviders)
        providers.resize(kMaxProviders);

    // On a repeated call the providers opened before are closed first, so that both roles start
    // empty.
    if (handles->hardwareOpen) {
        backend->CloseProvider(handles->hardwareProvider);
        handles->hardwareOpen = false;
    }
    if (handles->softwareOpen) {
        backend->CloseProvider(handles->softwareProvider);
        handles->softwareOpen = false;
    }
    // Limited from above only. A negative preference makes the hardware loop run zero times and
    // leaves just the software role.
    const int first = std::min(preferredHardware, kNumProviderNames - 1);

    // Several entries may carry the software name; when one refuses to open, the next with that
    // name is tried.
    for (const AudioProviderEntry& entry : providers) {
        if (entry.name != providerNames[0])
            continue;
        handles->softwareOpen = backend->OpenProvider(entry.handle);
        if (handles->softwareOpen) {
            LogLine(1, "Software Fallback Initialized: %s", entry.name.c_str());
            handles->softwareName = entry.name;
            handles->softwareProvider = entry.handle;
            state = StateRunning;
            break;
        }
    }
    if (!handles->softwareOpen)
        LogLine(1, "Could Not Create Software 3D Provider Backup!\n");

    // The preferred hardware provider first; the software provider's name is
    // tried last and may end up open in the hardware role too.
    for (int i = first; i >= 0 && !handles->hardwareOpen; --i) {
        // With a preference of 2, the names 2, 1 and 0 are tried in that order until one opens.
        for (const AudioProviderEntry& entry : providers) {
            if (entry.name != providerNames[i])
                continue;
            handles->hardwareOpen = backend->OpenProvider(entry.handle);
            if (handles->hardwareOpen) {
                LogLine(1, "Hardware Driver Initialized: %s", entry.name.c_str());
                handles->hardwareName = entry.name;
                handles->hardwareProvider = entry.handle;
                state = StateRunning;
                break;
            }
        }
    }
    if (!handles->hardwareOpen)
        LogLine(1, "Could Not Create Hardware 3D Provider!\n");

    // Either role is enough for success, since both loops set the running state when a provider
    // opens.
    if (state == StateNotStarted) {
        LogLine(1, "Couldn't pick hardware OR software 3d sound provider.  3D Sound is disabled.");
        return false;
    }
    return true;
}

// --- instances -----------------------------------------------------------------

SoundInstance* SoundManager::StealInstance()
{
    // Takes the head of the free list or, when that is empty, adds a new instance to the pool, so
    // the result is not null.
    SoundInstance* instance = freeInstances;
    if (instance != nullptr) {
        freeInstances = instance->next;
        // An instance goes back to the free list with the backend handles of its last play; they
        // are released here, when it is used again.
        ReleaseHandles(instance);
    } else {
        instances.push_back(std::make_unique<SoundInstance>());
        instance = instances.back().get();
    }
    instance->next = nullptr;
    instance->sample = instance->sample3D = instance->stream = 0;
    instance->is3D = false;
    instance->onSoftwareProvider = false;
    instance->slotIndex = 0;
    instance->fadeable = true;
    return instance;
}

// Links the instance in at the front, so the last one returned is the first reused. It must not be
// on the list already, or the chain would run in a circle and GetNumFreeInstances would not end.
void SoundManager::ReturnInstance(SoundInstance* instance)
{
    instance->next = freeInstances;
    freeInstances = instance;
}

int SoundManager::GetNumFreeInstances() const
{
    int count = 0;
    for (const SoundInstance* instance = freeInstances; instance != nullptr; instance = instance->next)
        ++count;
    return count;
}

const SoundInstance* SoundManager::GetSlot(int index) const
{
    return index >= 0 && index < kNumSlots ? slots[index] : nullptr;
}

void SoundManager::ReleaseHandles(SoundInstance* instance)
{
    if (backend == nullptr)
        return;
    if (instance->sample != 0)
        backend->ReleaseSample(instance->sample);
    if (instance->sample3D != 0)
        backend->Release3DSample(instance->sample3D);
    if (instance->stream != 0)
        backend->CloseStream(instance->stream);
    // Zero means no handle, so a second call does not release the same ones again.
    instance->sample = instance->sample3D = instance->stream = 0;
}

// Finds a slot but does not reserve it. The caller must store its instance there before anyone
// asks again, or both would get the same index.
int SoundManager::GetEmptyCurrentPlayingIndex()
{
    for (int i = 0; i < kNumSlots; ++i)
        if (slots[i] == nullptr)
            return i;
    LogLine(1, "Too Many Sounds Playing at once! %d\n", kNumSlots);
    return -1;
}

// Keeps a sample handle that is already there. When the backend gives none the handle stays 0,
// which Play2D takes as a refusal.
void SoundManager::Prime2D(SoundInstance* instance)
{
    if (instance->sample == 0)
        instance->sample = backend->AllocateSample();
    instance->is3D = false;
}

void SoundManager::Prime3D(SoundInstance* instance, bool forceSoftware)
{
    if (handles->hardwareOpen && !forceSoftware) {
        if (instance->sample3D == 0)
            instance->sample3D = backend->Allocate3DSample(handles->hardwareProvider);
        instance->onSoftwareProvider = false;
    }
    // Also reached when the hardware provider had no handle to give, so software is the second
    // try. If this fails too, the handle stays 0 and Play3D gives up.
    if (instance->sample3D == 0 && handles->softwareOpen) {
        instance->sample3D = backend->Allocate3DSample(handles->softwareProvider);
        instance->onSoftwareProvider = true;
    }
    instance->is3D = true;
}

// Returns the first match in slot order. Copies of one descriptor share an id and may play at the
// same time, and then the lowest slot is the one found.
SoundInstance* SoundManager::GetInstanceFromIndex(int soundId) const
{
    if (state == StateNotStarted)
        return nullptr;
    for (SoundInstance* instance : slots)
        if (instance != nullptr && instance->descriptor.soundId == soundId)
            return instance;
    return nullptr;
}

// --- mixing ----------------------------------------------------------------------

float SoundManager::GetMixMultiplier(const SoundDescriptor& descriptor) const
{
    const int32_t set = descriptor.volumeSet;
    // A set outside 0 to 3 counts as 0 and so silences the sound. An effects slot of 0.5 and a
    // master slot of 0.8 mix to 0.4.
    float mult = set >= 0 && set <= 3 ? volumeSetMultipliers[static_cast<size_t>(set)] : 0.0f;
    mult *= volumeSetMultipliers[3];
    // Music alone takes the extra duck factor; a factor of 1 leaves it unchanged.
    if (set == 1)
        mult *= musicDuck;
    return mult;
}

// Sends the mixed volume to the handle the instance plays on. The kind of change matters in two
// cases: Own keeps a stream just above silence, and Start leaves out the 3-D fall-off.
void SoundManager::ApplyVolume(SoundInstance* instance, VolumeChange change)
{
    const SoundDescriptor& descriptor = instance->descriptor;
    const float mixed = descriptor.volume * GetMixMultiplier(descriptor);
    if (instance->stream != 0) {
        float volume = mixed * pauseMultiplier;
        // Only a stream's own volume change keeps it audible; a music volume
        // of 0 or a pause silences it.
        if (change == VolumeChange::Own)
            volume = std::max(volume, 0.001f);
        backend->SetStreamVolumeLevels(instance->stream, volume, volume);
    } else if (instance->is3D) {
        // A fall-off of 0.25 leaves three quarters of the volume, and 1 silences the sound.
        const float falloff = change == VolumeChange::Start ? 1.0f : 1.0f - descriptor.falloffHelp;
        if (instance->sample3D != 0)
            backend->Set3DSampleVolume(instance->sample3D, mixed * falloff * pauseMultiplier);
    } else if (instance->sample != 0) {
        const float volume = descriptor.pauseHack ? mixed : mixed * pauseMultiplier;
        backend->SetSampleVolumeLevels(instance->sample, volume, volume);
    }
}

// Converts a position into the region the ears are in. The ears' own position is not subtracted,
// because SetEarsPosition places the listener in that same space.
Vec3 SoundManager::ToListenerSpace(const WorldVec3& position) const
{
    WorldVec3 relative = position;
    if (ears.GetRegion() != nullptr && relative.GetRegion() != nullptr)
        relative.MakeRelative(ears.GetRegion());
    Vec3 result = relative.GetRegionPosition();
    // The x axis is mirrored for the backend. The listener's position and orientation are mirrored
    // as well; changing one of them alone would swap left and right.
    result.x = -result.x;
    return result;
}

// --- playing ---------------------------------------------------------------------

bool SoundManager::Play2D(const SoundDescriptor& descriptor, bool ensureLoaded)
{
    // Off the main thread the sound is copied into the queue under the lock. True then means that
    // it was queued, not that it plays.
    if (!IsMainThread()) {
        CriticalSectionLock hold(queueLock);
        backgroundQueue.push_back(BackgroundThreadSound{SoundType2D, descriptor, ensureLoaded});
        return true;
    }
    if (disable2D || state == StateNotStarted)
        return false;
    if (descriptor.isStream) {
        StartStream(descriptor);
        return true;
    }
    // Tested before a slot or an instance is taken, so a refusal here has nothing to give back.
    if (descriptor.soundId == -1 || descriptor.resource == nullptr ||
        descriptor.resource->GetSoundImage(ensureLoaded) == nullptr)
        return false;
    const int slot = GetEmptyCurrentPlayingIndex();
    if (slot < 0)
        return false;
    SoundInstance* instance = StealInstance();
    Prime2D(instance);
    // From here on a refusal must return the instance, or it would be missing from the free list.
    if (instance->sample == 0) {
        ReturnInstance(instance);
        return false;
    }
    // The instance keeps its own copy. Later changes to the caller's descriptor reach the playing
    // sound through UpdateVolume and UpdatePosition.
    instance->descriptor = descriptor;
    instance->playOrder = GetPlayCounter();
    SoundResource* resource = descriptor.resource;
    const void* image = resource->GetSoundImage(true);
    if (image == nullptr ||
        !backend->SetSampleFile(instance->sample, descriptor.GetFileName(), image, resource->GetImageSize())) {
        ReturnInstance(instance);
        return false;
    }
    ApplyVolume(instance, VolumeChange::Start);
    backend->SetSamplePlaybackRate(instance->sample, descriptor.playbackRate);
    // A loop count of 0 repeats without end.
    if (descriptor.loop)
        backend->SetSampleLoopCount(instance->sample, 0);
    // Entry 0 holds the manager and entry 1 the instance. The end callback reads both, so they are
    // set before it is registered.
    backend->SetSampleUserData(instance->sample, 0, this);
    backend->SetSampleUserData(instance->sample, 1, instance);
    backend->RegisterSampleEndCallback(instance->sample, &SoundManager::OnSampleEnd);
    instance->slotIndex = slot;
    // Entered in the table before the start, so that the instance is in its slot however soon the
    // sample ends.
    slots[static_cast<size_t>(slot)] = instance;
    backend->StartSample(instance->sample);
    return true;
}

bool SoundManager::Play3D(const SoundDescriptor& descriptor, bool ensureLoaded)
{
    if (!IsMainThread()) {
        CriticalSectionLock hold(queueLock);
        backgroundQueue.push_back(BackgroundThreadSound{SoundType3D, descriptor, ensureLoaded});
        return true;
    }
    // No 3-D sound starts until the ears have been given a region, the space in which positions
    // are handed to the backend.
    if (disable3D || state == StateNotStarted || ears.GetRegion() == nullptr)
        return false;
    // A stream is started just as in Play2D and gets no 3-D position.
    if (descriptor.isStream) {
        StartStream(descriptor);
        return true;
    }
    if (descriptor.soundId == -1 || descriptor.resource == nullptr ||
        descriptor.resource->GetSoundImage(ensureLoaded) == nullptr)
        return false;
    SoundInstance* instance = StealInstance();
    Prime3D(instance, false);
    if (instance->sample3D == 0) {
        ReturnInstance(instance);
        return false;
    }
    // The instance has its 3-D handle by now; when no slot is free it goes back to the list with
    // that handle, which StealInstance releases on reuse.
    const int slot = GetEmptyCurrentPlayingIndex();
    if (slot < 0) {
        ReturnInstance(instance);
        return false;
    }
    instance->descriptor = descriptor;
    instance->playOrder = GetPlayCounter();
    SoundResource* resource = descriptor.resource;
    const void* image = resource->GetSoundImage(true);
    if (image == nullptr || !backend->Set3DSampleFile(instance->sample3D, image, resource->GetImageSize())) {
        ReturnInstance(instance);
        // Past 30 refusals the hardware role is given up: later 3-D sounds
        // take software handles (the provider stays open).
        if (++hardwareFailures > kMaxHardwareFailures)
            handles->hardwareOpen = false;
        return false;
    }
    const AudioHandle sample = instance->sample3D;
    if (descriptor.loop) {
        // Full volume until the distance check first measures it: a fall-off
        // of 1 here would silence it at its first volume update.
        instance->descriptor.falloffHelp = 0.0f;
        // A plain loop is limited to 10 plays, while 0 repeats without end.
        backend->Set3DSampleLoopCount(sample, descriptor.infiniteLoop ? 0 : 10);
    }
    ApplyVolume(instance, VolumeChange::Start);
    backend->Set3DSamplePlaybackRate(sample, descriptor.playbackRate);
    // The far distance comes first and is the same for all 3-D sounds; the near one is the
    // descriptor's own.
    backend->Set3DSampleDistances(sample, 100.0f, descriptor.minDistance);
    const Vec3 position = ToListenerSpace(descriptor.position);
    backend->Set3DPosition(sample, position.x, position.y, position.z);
    backend->Set3DUserData(sample, 0, this);
    backend->Set3DUserData(sample, 1, instance);
    backend->Register3DEndCallback(sample, &SoundManager::On3DSampleEnd);
    backend->Start3DSample(sample);
    instance->slotIndex = slot;
    slots[static_cast<size_t>(slot)] = instance;
    return true;
}

// Reports no result: without a free slot or an opened stream nothing plays. For a stream, a true
// from Play2D or Play3D therefore tells no more than that a start was tried.
void SoundManager::StartStream(const SoundDescriptor& descriptor)
{
    if (state == StateNotStarted)
        return;
    const int slot = GetEmptyCurrentPlayingIndex();
    if (slot < 0)
        return;
    SoundInstance* instance = StealInstance();
    instance->descriptor = descriptor;
    instance->slotIndex = slot;
    const std::string name =
        descriptor.resource != nullptr ? descriptor.resource->GetFileName() : descriptor.fileName;
    instance->stream = backend->OpenStream(name.c_str());
    instance->playOrder = GetPlayCounter();
    // The slot has not been filled yet, so returning the instance is all the clean-up a failed
    // open needs.
    if (instance->stream == 0) {
        ReturnInstance(instance);
        return;
    }
    if (descriptor.loop)
        backend->SetStreamLoopCount(instance->stream, 0);
    ApplyVolume(instance, VolumeChange::Start);
    backend->SetStreamUserData(instance->stream, 0, this);
    backend->SetStreamUserData(instance->stream, 1, instance);
    backend->RegisterStreamCallback(instance->stream, &SoundManager::OnStreamEnd);
    backend->StartStream(instance->stream);
    slots[static_cast<size_t>(slot)] = instance;
}

// The callback receives just the backend and a handle; the user data stored at the start leads
// back to the manager and the instance.
void SoundManager::OnSampleEnd(AudioBackend& backend, AudioHandle handle)
{
    SoundManager* manager = static_cast<SoundManager*>(backend.GetSampleUserData(handle, 0));
    if (manager != nullptr)
        manager->Finished(static_cast<SoundInstance*>(backend.GetSampleUserData(handle, 1)));
}

void SoundManager::On3DSampleEnd(AudioBackend& backend, AudioHandle handle)
{
    SoundManager* manager = static_cast<SoundManager*>(backend.Get3DUserData(handle, 0));
    if (manager != nullptr)
        manager->Finished(static_cast<SoundInstance*>(backend.Get3DUserData(handle, 1)));
}

void SoundManager::OnStreamEnd(AudioBackend& backend, AudioHandle handle)
{
    SoundManager* manager = static_cast<SoundManager*>(backend.GetStreamUserData(handle, 0));
    if (manager != nullptr)
        manager->Finished(static_cast<SoundInstance*>(backend.GetStreamUserData(handle, 1)));
}

// Records the instance and no more. Its slot and handles stay as they are, so IsPlaying still
// answers true for it afterwards.
void SoundManager::Finished(SoundInstance* instance)
{
    if (state == StateNotStarted || instance == nullptr)
        return;
    // The lock allows end callbacks to report from a thread other than the main one.
    CriticalSectionLock hold(finishedLock);
    // A stop racing the natural end reports the instance twice: keep it once.
    if (std::find(finished.begin(), finished.end(), instance) == finished.end())
        finished.push_back(instance);
}

void SoundManager::StopPlaying(const SoundDescriptor& descriptor)
{
    if (state == StateNotStarted || descriptor.soundId == -1 ||
        (descriptor.resource == nullptr && !descriptor.isStream) || descriptor.pauseHack)
        return;
    const int32_t soundId = descriptor.soundId;
    // Goes through all slots instead of asking GetInstanceFromIndex, because several copies with
    // one id may be playing.
    for (SoundInstance* instance : slots) {
        if (instance == nullptr || instance->descriptor.soundId != soundId)
            continue;
        if (instance->stream != 0) {
            backend->PauseStream(instance->stream, true);
        } else if (instance->is3D) {
            // Takes the repeats away before the stop, so that the loop cannot carry on.
            if (instance->descriptor.loop)
                backend->Set3DSampleLoopCount(instance->sample3D, 1);
            backend->Stop3DSample(instance->sample3D);
        } else {
            if (instance->descriptor.loop)
                backend->SetSampleLoopCount(instance->sample, 1);
            backend->StopSample(instance->sample);
        }
        // Reported here without waiting for the backend's end callback; if that comes too,
        // Finished drops the repeat.
        Finished(instance);
    }
}

void SoundManager::StopAll()
{
    TraceEngineCall("SoundManager::StopAll");
    for (SoundInstance* instance : slots) {
        if (instance == nullptr || instance->descriptor.pauseHack)
            continue;
        // StopPlaying leaves the slots filled, so a second slot with the same id is stopped once
        // more; the finished list still holds each instance once.
        const SoundDescriptor descriptor = instance->descriptor;
        StopPlaying(descriptor);
    }
    // Cleared for all sounds, including the pauseHack samples that play on.
    fades.clear();
    movingSounds.clear();
}

void SoundManager::FadeSound(int soundId, int ms, int delayFrames, bool unloadWhenDone)
{
    SoundInstance* instance = GetInstanceFromIndex(soundId);
    if (instance == nullptr)
        return;
    // Set even when the request below is dropped because a fade for this id exists.
    instance->fadeable = false;
    // One fade per id: a second request changes neither the time, the delay nor the unload flag of
    // the first.
    for (const SoundFade& fade : fades)
        if (fade.soundId == soundId)
            return;
    fades.push_back(SoundFade{instance->descriptor.volume, ms, soundId, ms, delayFrames, unloadWhenDone});
}

// A paused sound, or one that has ended but still holds its slot, counts as playing.
bool SoundManager::IsPlaying(const SoundDescriptor& descriptor) const
{
    return GetInstanceFromIndex(descriptor.soundId) != nullptr;
}

// The whole length in milliseconds, not the position reached. It is -1 for a 3-D sound and for one
// that is not playing.
int SoundManager::PlayLength(const SoundDescriptor& descriptor) const
{
    const SoundInstance* instance = GetInstanceFromIndex(descriptor.soundId);
    if (instance == nullptr || instance->is3D)
        return -1;
    int total = -1;
    if (instance->stream != 0)
        backend->GetStreamMsPosition(instance->stream, &total, nullptr);
    else if (instance->sample != 0)
        backend->GetSampleMsPosition(instance->sample, &total, nullptr);
    return total;
}

int SoundManager::GetNumPlaying() const
{
    // The lambda returns the pointer itself, which counts as true when the slot is filled.
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const SoundInstance* i) { return i; }));
}

bool SoundManager::IsDialogPlaying() const
{
    for (const SoundInstance* instance : slots)
        if (instance != nullptr && instance->descriptor.volumeSet == 2)
            return true;
    return false;
}

size_t SoundManager::GetNumQueued() const
{
    // The method is const but taking the lock is not, hence the cast. The lock keeps a play call
    // on another thread from changing the queue during the count.
    CriticalSectionLock hold(const_cast<CriticalSection&>(queueLock));
    return backgroundQueue.size();
}

void SoundManager::UpdateVolume(SoundDescriptor& descriptor, float volume)
{
    if (state == StateNotStarted || descriptor.pauseHack)
        return;
    // Written to the caller's descriptor even when nothing plays, so the next play from it uses
    // the new volume.
    descriptor.volume = volume;
    SoundInstance* instance = GetInstanceFromIndex(descriptor.soundId);
    if (instance == nullptr)
        return;
    instance->descriptor.volume = volume;
    // As the sound's own change, a volume of 0 leaves a stream at 0.001.
    ApplyVolume(instance, VolumeChange::Own);
}

void SoundManager::UpdatePosition(SoundDescriptor& descriptor, const WorldVec3& position)
{
    // While paused the caller's descriptor keeps its old position as well, so a move made during a
    // pause has to be repeated afterwards.
    if (state == StateNotStarted || state == StatePaused)
        return;
    descriptor.position = position;
    SoundInstance* instance = GetInstanceFromIndex(descriptor.soundId);
    if (instance == nullptr || !instance->is3D)
        return;
    // Stored in the instance too, because UpdateAllPositions works from that copy when the ears
    // change region.
    instance->descriptor.position = position;
    const Vec3 listener = ToListenerSpace(position);
    backend->Set3DPosition(instance->sample3D, listener.x, listener.y, listener.z);
}

void SoundManager::UpdateAllPositions()
{
    if (state == StateNotStarted || state == StatePaused)
        return;
    for (SoundInstance* instance : slots) {
        if (instance == nullptr || !instance->is3D)
            continue;
        const Vec3 listener = ToListenerSpace(instance->descriptor.position);
        backend->Set3DPosition(instance->sample3D, listener.x, listener.y, listener.z);
    }
}

void SoundManager::UpdateAllVolumes()
{
    if (state == StateNotStarted)
        return;
    for (SoundInstance* instance : slots)
        if (instance != nullptr && !instance->descriptor.pauseHack)
            ApplyVolume(instance, VolumeChange::Refresh);
}

// Enough after a change of the duck factor, which no other set takes.
void SoundManager::UpdateMusicVolumes()
{
    if (state == StateNotStarted)
        return;
    for (SoundInstance* instance : slots)
        if (instance != nullptr && instance->descriptor.volumeSet == 1)
            ApplyVolume(instance, VolumeChange::Refresh);
}

void SoundManager::RegisterMovingObject(const SoundDescriptor& descriptor, uint32_t objectId)
{
    // Holds a copy of the descriptor and does not look for an earlier entry, so registering twice
    // gives two entries.
    movingSounds.push_back(MovingSound{descriptor, objectId});
}

void SoundManager::RemoveMovingObject(const SoundDescriptor& descriptor)
{
    if (!IsPlaying(descriptor))
        return;
    StopPlaying(descriptor);
    ForgetMovingObject(descriptor);
}

void SoundManager::ForgetMovingObject(const SoundDescriptor& descriptor)
{
    for (auto it = movingSounds.begin(); it != movingSounds.end(); ++it) {
        if (it->descriptor.soundId == descriptor.soundId) {
            // Erasing invalidates the iterator, so the loop must end here. One call removes one
            // entry.
            movingSounds.erase(it);
            return;
        }
    }
}

// --- resources -------------------------------------------------------------------

bool SoundManager::Load(const char* fileName, SoundDescriptor& descriptor)
{
    if (state == StateNotStarted || fileName == nullptr || fileName[0] == '\0')
        return false;
    // The last dot decides, and case does not matter: "theme.v2.MP3" becomes a stream. A name
    // without a dot is loaded as a resource.
    const char* dot = std::strrchr(fileName, '.');
    if (dot != nullptr && strcasecmp(dot, ".mp3") == 0) {
        descriptor.isStream = true;
        descriptor.fileName = fileName;
    } else {
        // The cast to SoundResource holds because this manager's CreateResource makes nothing
        // else.
        descriptor.resource =
            static_cast<SoundResource*>(const_cast<Resource*>(soundResourceManager->LoadResource(fileName)));
    }
    // Each load takes a new id, even for the same file, so sounds from two loads are stopped and
    // faded separately.
    descriptor.soundId = descriptorCounter++;
    return true;
}

void SoundManager::ReleaseResource(SoundDescriptor& descriptor)
{
    if (descriptor.resource != nullptr)
        soundResourceManager->UnloadResource(descriptor.resource);
    // Clears this descriptor's pointer, which makes a second release do nothing. Copies made
    // earlier keep theirs and must not be used after the resource is gone.
    descriptor.resource = nullptr;
}

void SoundManager::Unload(SoundDescriptor& descriptor)
{
    if (descriptor.resource == nullptr)
        return;
    // A playing sound still needs its image, so a copy of the descriptor waits until
    // UnloadPendingDescriptors finds that the sound has left its slot.
    if (IsPlaying(descriptor))
        pendingUnloads.push_back(descriptor);
    else
        ReleaseResource(descriptor);
}

// Releases at once, without asking whether the sound still plays; the caller has to know that it
// does not.
void SoundManager::InternalUnload(SoundDescriptor& descriptor)
{
    ReleaseResource(descriptor);
}

void SoundManager::UnloadPendingDescriptors()
{
    for (size_t i = 0; i < pendingUnloads.size();) {
        if (IsPlaying(pendingUnloads[i])) {
            ++i;
            continue;
        }
        ReleaseResource(pendingUnloads[i]);
        // The last entry fills the gap, and the index stays put so that this entry is tested next.
        // The order of the waiting entries is not kept.
        pendingUnloads[i] = pendingUnloads.back();
        pendingUnloads.pop_back();
    }
}

void SoundManager::UnloadUnreferencedResources()
{
    TraceEngineCall("SoundManager::UnloadUnreferencedResources");
    soundResourceManager->UnloadUnreferencedResources();
}

void SoundManager::EvictOldResources(unsigned age)
{
    TraceEngineCall("SoundManager::EvictOldResources");
    soundResourceManager->EvictOldResources(age, 0xFFFFFFFFu, 0, 0);
}

void SoundManager::WriteResourceLog(FILE* file)
{
    soundResourceManager->WriteResourceLog("Sounds", file);
}

BaseResourceManager* SoundManager::GetSoundResourceManager() const
{
    return soundResourceManager.get();
}

// --- listener and global state ------------------------------------------------

void SoundManager::SetEarsPosition(const WorldVec3& position)
{
    TraceEngineCall("SoundManager::SetEarsPosition");
    if (state == StateNotStarted || state == StatePaused)
        return;
    // Read before the ears are overwritten, because the test at the end compares the old region
    // with the new one.
    const Region* previous = ears.GetRegion();
    ears = position;
    // Ears without a region put the listener at the origin.
    Vec3 listener = position.GetRegion() != nullptr ? position.GetRegionPosition() : Vec3(0.0f, 0.0f, 0.0f);
    listener.x = -listener.x;
    if (handles->hardwareListener != 0)
        backend->Set3DPosition(handles->hardwareListener, listener.x, listener.y, listener.z);
    if (handles->softwareListener != 0)
        backend->Set3DPosition(handles->softwareListener, listener.x, listener.y, listener.z);
    // Playing sounds were placed in the old region's space and must be converted again. A move
    // within one region needs only the listener.
    if (previous != nullptr && position.GetRegion() != nullptr && previous != position.GetRegion())
        UpdateAllPositions();
}

void SoundManager::SetEarsOrientation(const Vec3& up, const Vec3& facing)
{
    // Stored before the state test, so the orientation is kept even when there is no listener to
    // receive it.
    earsUp = up;
    earsFacing = facing;
    if (state == StateNotStarted)
        return;
    // Facing goes first and up second, both with x negated to match the mirrored positions.
    for (AudioHandle listener : {handles->hardwareListener, handles->softwareListener})
        if (listener != 0)
            backend->Set3DOrientation(listener, -facing.x, facing.y, facing.z, -up.x, up.y, up.z);
}

bool SoundManager::IsValidPostionInFrustum(const WorldVec3& position) const
{
    // Without a view region there is nothing to test against, so each position passes. Otherwise a
    // position without a region fails, and the rest are moved into the frustum's region first.
    if (viewFrustum.GetRegion() == nullptr)
        return true;
    if (position.GetRegion() == nullptr)
        return false;
    WorldVec3 relative = position;
    relative.MakeRelative(viewFrustum.GetRegion());
    return viewFrustum.GetRegionFrustum().ContainsPoint(relative.GetRegionPosition());
}

// Halts the handles without calling Finished, which is how a pause differs from StopPlaying: the
// instances keep their slots and can be resumed.
void SoundManager::PauseSounds(bool pause)
{
    for (SoundInstance* instance : slots) {
        if (instance == nullptr)
            continue;
        if (instance->stream != 0) {
            backend->PauseStream(instance->stream, pause);
        } else if (instance->is3D) {
            if (pause)
                backend->Stop3DSample(instance->sample3D);
            else
                backend->Resume3DSample(instance->sample3D);
        } else if (!instance->descriptor.pauseHack) {
            if (pause)
                backend->StopSample(instance->sample);
            else
                backend->ResumeSample(instance->sample);
        }
    }
}

void SoundManager::Pause()
{
    TraceEngineCall("SoundManager::Pause");
    SetPaused(true, true);
}

void SoundManager::FastPause()
{
    TraceEngineCall("SoundManager::FastPause");
    // Does the same work as Pause; both refresh the volumes.
    SetPaused(true, true);
}

void SoundManager::UnPause()
{
    TraceEngineCall("SoundManager::UnPause");
    SetPaused(false, true);
}

// With false the sounds resume, but the backend keeps the volumes the pause left until a later
// volume update.
void SoundManager::FastUnPause(bool updateVolumes)
{
    SetPaused(false, updateVolumes);
}

void SoundManager::SetPaused(bool pause, bool updateVolumes)
{
    if (state == StateNotStarted)
        return;
    state = pause ? StatePaused : StateRunning;
    // Set before the refresh below, which multiplies it into the volumes: 0 silences the sounds
    // that follow the pause, and 1 restores the mix.
    pauseMultiplier = pause ? 0.0f : 1.0f;
    PauseSounds(pause);
    if (updateVolumes)
        UpdateAllVolumes();
}

// Starts the countdown but sends no volume itself. Total and remaining time begin equal, and the
// opposite direction is switched off so that the two flags are not set together.
void SoundManager::MasterFadeOut(int ms)
{
    masterFadeTotalMs = masterFadeRemainingMs = ms;
    masterFadingOut = true;
    masterFadingIn = false;
}

void SoundManager::MasterFadeIn(int ms)
{
    // A new call replaces a fade under way and counts from the full time again.
    masterFadeTotalMs = masterFadeRemainingMs = ms;
    masterFadingIn = true;
    masterFadingOut = false;
}

void SoundManager::SetMasterVolume(float volume)
{
    // Remembered even while sound is disabled, although the backend is not told then.
    masterVolume = volume;
    if (!soundDisabled && backend != nullptr)
        backend->SetMasterVolume(volume);
}

void SoundManager::EnableSound()
{
    // The flag has to fall first, or SetMasterVolume would hold the volume back. Sound returns at
    // full volume, not at the level it had before DisableSound.
    soundDisabled = false;
    SetMasterVolume(1.0f);
}

void SoundManager::DisableSound()
{
    masterVolume = 0.0f;
    // A second call finds the flag set and sends nothing. The flag goes up after the mute, and
    // from then on SetMasterVolume leaves the backend alone.
    if (!soundDisabled && backend != nullptr)
        backend->SetMasterVolume(0.0f);
    soundDisabled = true;
}

void SoundManager::EnableDistanceCheck()
{
    TraceEngineCall("SoundManager::EnableDistanceCheck");
    distanceCheck = true;
}

void SoundManager::DisableDistanceCheck()
{
    TraceEngineCall("SoundManager::DisableDistanceCheck");
    distanceCheck = false;
}

void SoundManager::SetVolumeSetMultiplier(uint32_t set, float value)
{
    // An index of 4 or more changes no slot, though the volumes are still refreshed. Slot 3
    // affects all sets, since GetMixMultiplier multiplies it in each time.
    if (set < 4)
        volumeSetMultipliers[set] = value;
    UpdateAllVolumes();
}

// An unknown set gives 0, the same value GetMixMultiplier uses for it.
float SoundManager::GetVolumeSetMultiplier(uint32_t set) const
{
    return set < 4 ? volumeSetMultipliers[set] : 0.0f;
}

} // namespace GAME
