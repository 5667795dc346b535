/*
 * Stands in for the sound library: playing and set-up calls append an AudioCall to one list, and
 * calls that allocate or configure a sound also update its entry in a map keyed by handle. An
 * entry lives from Make to Forget. Sounds do not end by themselves; End, BeginEnd and
 * EndStartedSamplesFrom run the registered callback on a new thread. One non-recursive mutex
 * guards the list, the map and the master volume, so methods release it before calling another
 * that locks. The script fields are read without it, so set them while no other thread is using
 * the backend.
 */
#include "Support/RecordingAudioBackend.h"

#include "Engine/Audio/SoundImage.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"

namespace GAME {

RecordingAudioBackend::RecordingAudioBackend()
{
    providers.push_back(AudioProviderEntry{"Miles Fast 2D Positional Audio", 1});
}

RecordingAudioBackend::~RecordingAudioBackend() = default;

void RecordingAudioBackend::Record(const std::string& name, AudioHandle handle, std::vector<float> values,
                                   std::string text)
{
    std::lock_guard<std::mutex> hold(mutex);
    calls.push_back(AudioCall{name, handle, std::move(values), std::move(text)});
}

std::vector<AudioCall> RecordingAudioBackend::GetCalls() const
{
    // Returns a copy made under the lock, so the test can walk it while a callback thread goes on
    // adding calls.
    std::lock_guard<std::mutex> hold(mutex);
    return calls;
}

std::vector<AudioCall> RecordingAudioBackend::GetCalls(const std::string& name) const
{
    std::lock_guard<std::mutex> hold(mutex);
    std::vector<AudioCall> result;
    for (const AudioCall& call : calls)
        if (call.name == name)
            result.push_back(call);
    return result;
}

int RecordingAudioBackend::Count(const std::string& name) const
{
    // Takes no lock here because GetCalls takes it; locking the same std::mutex twice on one
    // thread is not allowed.
    return static_cast<int>(GetCalls(name).size());
}

AudioCall RecordingAudioBackend::Last(const std::string& name, AudioHandle handle) const
{
    std::lock_guard<std::mutex> hold(mutex);
    // Walks from the newest entry back, so the first match is the latest. Handle 0 can serve as
    // "any" because Make starts at 101; calls with no handle, such as Startup, are stored under 0
    // and are found the same way.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == name && (handle == 0 || it->handle == handle))
            return *it;
    return AudioCall();
}

void RecordingAudioBackend::Clear()
{
    std::lock_guard<std::mutex> hold(mutex);
    calls.clear();
}

int RecordingAudioBackend::CountLive(const std::string& kind) const
{
    std::lock_guard<std::mutex> hold(mutex);
    int count = 0;
    // Counts by a full walk of the map. Released sounds are already gone from it, whereas a
    // listener stays, since no method here forgets one.
    for (const auto& [handle, object] : objects)
        if (object.kind == kind)
            ++count;
    return count;
}

AudioHandle RecordingAudioBackend::GetProviderOf(AudioHandle sample) const
{
    std::lock_guard<std::mutex> hold(mutex);
    auto it = objects.find(sample);
    // 0 stands for an unknown or released handle, and also for a 2-D sample or stream, which Make
    // stores with its default provider 0.
    return it != objects.end() ? it->second.provider : 0;
}

float RecordingAudioBackend::GetMasterVolume() const
{
    std::lock_guard<std::mutex> hold(mutex);
    return masterVolume;
}

AudioHandle RecordingAudioBackend::Make(const std::string& kind, AudioHandle provider)
{
    std::lock_guard<std::mutex> hold(mutex);
    // Samples, 3-D samples, streams and listeners share one counter that is never wound back, so a
    // released handle is not given out again: the first is 101, the next 102, whatever their
    // kinds.
    const AudioHandle handle = ++lastHandle;
    objects[handle] = Object{kind, provider, {nullptr, nullptr}, nullptr};
    return handle;
}

void RecordingAudioBackend::Forget(AudioHandle handle)
{
    std::lock_guard<std::mutex> hold(mutex);
    // Drops the user data, callback and file name together. Later lookups of the handle miss, so
    // getters answer null and setters do nothing.
    objects.erase(handle);
}

void* RecordingAudioBackend::UserData(AudioHandle handle, int index)
{
    std::lock_guard<std::mutex> hold(mutex);
    auto it = objects.find(handle);
    // There are two user slots, 0 and 1; any other index reads as null, just as SetUser ignores
    // it, so the array is not overrun.
    return it != objects.end() && (index == 0 || index == 1) ? it->second.user[index] : nullptr;
}

void RecordingAudioBackend::SetUser(AudioHandle handle, int index, void* value)
{
    std::lock_guard<std::mutex> hold(mutex);
    auto it = objects.find(handle);
    if (it != objects.end() && (index == 0 || index == 1))
        it->second.user[index] = value;
}

void RecordingAudioBackend::SetCallback(AudioHandle handle, AudioEndCallback callback)
{
    std::lock_guard<std::mutex> hold(mutex);
    auto it = objects.find(handle);
    if (it != objects.end())
        it->second.callback = callback;
}

std::thread RecordingAudioBackend::BeginEnd(AudioHandle handle)
{
    AudioEndCallback callback = nullptr;
    {
        // The callback is copied under the lock when BeginEnd is called, not when the thread gets
        // going. A release or a new registration after that does not change which callback runs.
        std::lock_guard<std::mutex> hold(mutex);
        auto it = objects.find(handle);
        if (it != objects.end())
            callback = it->second.callback;
    }
    // The callback runs without the lock because it is handed this backend and may call it back,
    // which would otherwise block on the mutex. The backend must outlive the thread, and the
    // caller must join or detach the returned std::thread before destroying it. With no callback
    // the thread simply finishes.
    return std::thread([this, handle, callback] {
        if (callback != nullptr)
            callback(*this, handle);
    });
}

void RecordingAudioBackend::End(AudioHandle handle)
{
    // Returns only after the callback has finished, so its effects can be checked at once. The
    // caller must not hold a lock that the callback needs.
    BeginEnd(handle).join();
}

int RecordingAudioBackend::EndEngineSamplesFrom(const std::string& part)
{
    SoundManager* sounds = gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
    // The cast gives null when the engine plays on another kind of backend, which leads to the
    // same 0 as having no engine or no sound manager.
    auto* card = sounds != nullptr ? dynamic_cast<RecordingAudioBackend*>(sounds->GetBackend()) : nullptr;
    return card != nullptr ? card->EndStartedSamplesFrom(part) : 0;
}

int RecordingAudioBackend::EndStartedSamplesFrom(const std::string& part)
{
    // Handles are gathered under the lock and ended after it is released, since End locks again
    // and callbacks may release samples and so change the map during a walk.
    std::vector<AudioHandle> due;
    {
        std::lock_guard<std::mutex> hold(mutex);
        for (auto& [handle, object] : objects)
            if (object.kind == "sample" && object.started && !object.ended &&
                object.fileName.find(part) != std::string::npos) {
                // Marked before the callback runs, so a second call, even one made from a
                // callback, does not pick the same sample again. Only SetSampleFile clears the
                // mark; StartSample alone does not.
                object.ended = true;
                due.push_back(handle);
            }
    }
    for (AudioHandle handle : due)
        End(handle);
    // Counts the samples marked, whether or not a callback was registered for them. With "a1.wav"
    // and "a2.wav" started and "b.wav" only loaded, the part "a" in a first call gives 2 and in a
    // second call 0.
    return static_cast<int>(due.size());
}

bool RecordingAudioBackend::Startup(int rate, int bits, int channels)
{
    Record("Startup", 0, {float(rate), float(bits), float(channels)});
    // The attempt is recorded even when refused, so a test can check that it was made.
    return !refuseStartup;
}

void RecordingAudioBackend::Shutdown()
{
    Record("Shutdown", 0);
}

std::vector<AudioProviderEntry> RecordingAudioBackend::EnumerateProviders()
{
    Record("EnumerateProviders", 0);
    return providers;
}

bool RecordingAudioBackend::OpenProvider(AudioHandle provider)
{
    Record("OpenProvider", provider);
    return refusedProviders.count(provider) == 0;
}

void RecordingAudioBackend::CloseProvider(AudioHandle provider)
{
    Record("CloseProvider", provider);
}

AudioHandle RecordingAudioBackend::OpenListener(AudioHandle provider)
{
    const AudioHandle listener = Make("listener", provider);
    // Stored under the provider, with the new listener's handle as the value. Allocate3DSample
    // does the reverse: the sample is the handle and the provider the value.
    Record("OpenListener", provider, {float(listener)});
    return listener;
}

void RecordingAudioBackend::SetRolloffFactor(AudioHandle provider, float factor)
{
    Record("SetRolloffFactor", provider, {factor});
}

void RecordingAudioBackend::SetSpeakerType(AudioHandle provider, int type)
{
    Record("SetSpeakerType", provider, {float(type)});
}

void RecordingAudioBackend::SetMasterVolume(float volume)
{
    // Record must come before the lock is taken here, because it locks the same mutex itself.
    Record("SetMasterVolume", 0, {volume});
    std::lock_guard<std::mutex> hold(mutex);
    masterVolume = volume;
}

void RecordingAudioBackend::SetFileCallbacks(const AudioFileCallbacks& callbacks)
{
    Record("SetFileCallbacks", 0);
    std::lock_guard<std::mutex> hold(mutex);
    fileCallbacks = callbacks;
}

int RecordingAudioBackend::GetFileType(const void* bytes, uint32_t size)
{
    // Leaves no entry in the call list; nor do the timer delay, user data, callback registration
    // and position queries. A test sees those by their effects.
    return GetSoundFileType(bytes, size);
}

int RecordingAudioBackend::GetTimerHighestDelay()
{
    return 0;
}

AudioHandle RecordingAudioBackend::AllocateSample()
{
    const AudioHandle sample = Make("sample");
    Record("AllocateSample", sample);
    return sample;
}

void RecordingAudioBackend::ReleaseSample(AudioHandle sample)
{
    Record("ReleaseSample", sample);
    // The release stays in the call list after the entry is gone, so Last can still find it while
    // CountLive no longer counts the sample.
    Forget(sample);
}

bool RecordingAudioBackend::SetSampleFile(AudioHandle sample, const char* fileName, const void*, uint32_t size)
{
    Record("SetSampleFile", sample, {float(size)}, fileName != nullptr ? fileName : "");
    {
        std::lock_guard<std::mutex> hold(mutex);
        if (auto it = objects.find(sample); it != objects.end()) {
            it->second.fileName = fileName != nullptr ? fileName : "";
            // A new file makes a reused handle fresh. If 101 has ended with one file and is given
            // another, it can be ended again by EndStartedSamplesFrom, once StartSample has run.
            // This happens even when refuse2DFiles makes the call return false.
            it->second.started = it->second.ended = false;
        }
    }
    return !refuse2DFiles;
}

void RecordingAudioBackend::SetSampleVolumeLevels(AudioHandle sample, float left, float right)
{
    Record("SetSampleVolumeLevels", sample, {left, right});
}

void RecordingAudioBackend::SetSamplePlaybackRate(AudioHandle sample, int rate)
{
    Record("SetSamplePlaybackRate", sample, {float(rate)});
}

void RecordingAudioBackend::SetSampleLoopCount(AudioHandle sample, int count)
{
    Record("SetSampleLoopCount", sample, {float(count)});
}

void RecordingAudioBackend::SetSampleUserData(AudioHandle sample, int index, void* value)
{
    SetUser(sample, index, value);
}

void* RecordingAudioBackend::GetSampleUserData(AudioHandle sample, int index)
{
    return UserData(sample, index);
}

void RecordingAudioBackend::RegisterSampleEndCallback(AudioHandle sample, AudioEndCallback callback)
{
    SetCallback(sample, callback);
}

void RecordingAudioBackend::StartSample(AudioHandle sample)
{
    Record("StartSample", sample);
    std::lock_guard<std::mutex> hold(mutex);
    // Only 2-D samples keep this flag. Start3DSample and StartStream just record the call, so
    // those sounds are ended by handle, through End or BeginEnd.
    if (auto it = objects.find(sample); it != objects.end())
        it->second.started = true;
}

void RecordingAudioBackend::StopSample(AudioHandle sample)
{
    Record("StopSample", sample);
}

void RecordingAudioBackend::ResumeSample(AudioHandle sample)
{
    Record("ResumeSample", sample);
}

void RecordingAudioBackend::GetSampleMsPosition(AudioHandle, int* total, int* current)
{
    // The handle is not looked up: every sample reports lengthMs, 1234 unless scripted, and
    // position 0. Either pointer may be null when the caller wants just the other value.
    if (total != nullptr)
        *total = lengthMs;
    if (current != nullptr)
        *current = 0;
}

AudioHandle RecordingAudioBackend::Allocate3DSample(AudioHandle provider)
{
    const AudioHandle sample = Make("3d", provider);
    // The provider is kept twice: here as a float in the call, and in the map entry as the handle
    // that GetProviderOf returns until release.
    Record("Allocate3DSample", sample, {float(provider)});
    return sample;
}

void RecordingAudioBackend::Release3DSample(AudioHandle sample)
{
    Record("Release3DSample", sample);
    Forget(sample);
}

bool RecordingAudioBackend::Set3DSampleFile(AudioHandle sample, const void*, uint32_t size)
{
    Record("Set3DSampleFile", sample, {float(size)});
    return !refuse3DFiles;
}

void RecordingAudioBackend::Set3DSampleVolume(AudioHandle sample, float volume)
{
    Record("Set3DSampleVolume", sample, {volume});
}

void RecordingAudioBackend::Set3DSamplePlaybackRate(AudioHandle sample, int rate)
{
    Record("Set3DSamplePlaybackRate", sample, {float(rate)});
}

void RecordingAudioBackend::Set3DSampleLoopCount(AudioHandle sample, int count)
{
    Record("Set3DSampleLoopCount", sample, {float(count)});
}

void RecordingAudioBackend::Set3DSampleDistances(AudioHandle sample, float maxDistance, float minDistance)
{
    Record("Set3DSampleDistances", sample, {maxDistance, minDistance});
}

void RecordingAudioBackend::Set3DPosition(AudioHandle object, float x, float y, float z)
{
    Record("Set3DPosition", object, {x, y, z});
}

void RecordingAudioBackend::Set3DOrientation(AudioHandle object, float facingX, float facingY, float facingZ,
                                             float upX, float upY, float upZ)
{
    Record("Set3DOrientation", object, {facingX, facingY, facingZ, upX, upY, upZ});
}

void RecordingAudioBackend::Set3DUserData(AudioHandle sample, int index, void* value)
{
    SetUser(sample, index, value);
}

void* RecordingAudioBackend::Get3DUserData(AudioHandle sample, int index)
{
    return UserData(sample, index);
}

void RecordingAudioBackend::Register3DEndCallback(AudioHandle sample, AudioEndCallback callback)
{
    SetCallback(sample, callback);
}

void RecordingAudioBackend::Start3DSample(AudioHandle sample)
{
    Record("Start3DSample", sample);
}

void RecordingAudioBackend::Stop3DSample(AudioHandle sample)
{
    Record("Stop3DSample", sample);
}

void RecordingAudioBackend::Resume3DSample(AudioHandle sample)
{
    Record("Resume3DSample", sample);
}

AudioHandle RecordingAudioBackend::OpenStream(const char* fileName)
{
    const std::string name = fileName != nullptr ? fileName : "";
    // A missing name is still recorded, under handle 0, but no entry is made and the handle
    // counter does not move. CountLive("stream") therefore counts only streams that did open.
    if (missingStreams.count(name) != 0) {
        Record("OpenStream", 0, {}, name);
        return 0;
    }
    const AudioHandle stream = Make("stream");
    Record("OpenStream", stream, {}, name);
    return stream;
}

void RecordingAudioBackend::CloseStream(AudioHandle stream)
{
    Record("CloseStream", stream);
    Forget(stream);
}

void RecordingAudioBackend::SetStreamLoopCount(AudioHandle stream, int count)
{
    Record("SetStreamLoopCount", stream, {float(count)});
}

void RecordingAudioBackend::SetStreamVolumeLevels(AudioHandle stream, float left, float right)
{
    Record("SetStreamVolumeLevels", stream, {left, right});
}

void RecordingAudioBackend::SetStreamUserData(AudioHandle stream, int index, void* value)
{
    SetUser(stream, index, value);
}

void* RecordingAudioBackend::GetStreamUserData(AudioHandle stream, int index)
{
    return UserData(stream, index);
}

void RecordingAudioBackend::RegisterStreamCallback(AudioHandle stream, AudioEndCallback callback)
{
    SetCallback(stream, callback);
}

void RecordingAudioBackend::StartStream(AudioHandle stream)
{
    Record("StartStream", stream);
}

void RecordingAudioBackend::PauseStream(AudioHandle stream, bool pause)
{
    // The flag is stored as a number, so pausing reads as 1 and resuming as 0 in the call's
    // values.
    Record("PauseStream", stream, {pause ? 1.0f : 0.0f});
}

void RecordingAudioBackend::GetStreamMsPosition(AudioHandle, int* total, int* current)
{
    if (total != nullptr)
        *total = lengthMs;
    if (current != nullptr)
        *current = 0;
}

} // namespace GAME
