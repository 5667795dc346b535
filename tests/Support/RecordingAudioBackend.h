#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Audio/AudioBackend.h"

namespace GAME {

// One call the sound manager made, with its handle, numbers and text.
struct AudioCall
{
    std::string name;
    AudioHandle handle = 0;
    std::vector<float> values;
    std::string text;
};

// A sound library that plays nothing and records every call with its
// arguments. Providers, refusals and sound lengths are scripted; the end of a
// sound is announced by the test and its callback runs on a thread of the
// backend's own, as the real library's do.
class RecordingAudioBackend : public AudioBackend
{
public:
    RecordingAudioBackend();
    ~RecordingAudioBackend() override;

    // --- script ---
    // The providers EnumerateProviders answers: by default the one software
    // provider name the sound manager looks for.
    std::vector<AudioProviderEntry> providers;
    std::set<AudioHandle> refusedProviders;
    bool refuseStartup = false;
    // Every 3-D or 2-D sample file given from now on is refused.
    bool refuse3DFiles = false;
    bool refuse2DFiles = false;
    // Stream names OpenStream refuses.
    std::set<std::string> missingStreams;
    // Total length reported for samples and streams.
    int lengthMs = 1234;

    // --- what happened ---
    std::vector<AudioCall> GetCalls() const;
    std::vector<AudioCall> GetCalls(const std::string& name) const;
    int Count(const std::string& name) const;
    // The last call of that name for the handle (any handle when 0); an empty
    // call when none.
    AudioCall Last(const std::string& name, AudioHandle handle = 0) const;
    void Clear();
    // Handles that exist (allocated, not released) of a kind: "sample",
    // "3d", "stream".
    int CountLive(const std::string& kind) const;
    // The provider a 3-D sample was allocated from.
    AudioHandle GetProviderOf(AudioHandle sample) const;
    float GetMasterVolume() const;

    // The natural end of the sound: its end callback runs on the backend's
    // thread; End waits for it, BeginEnd returns the running thread.
    void End(AudioHandle handle);
    std::thread BeginEnd(AudioHandle handle);
    // The natural end of every 2-D sample started from a file whose name
    // holds `part` and not ended yet (a voice that has been said, say): each
    // once. Returns how many ended.
    int EndStartedSamplesFrom(const std::string& part);
    // The same on the running engine's sound manager, when it plays on a recording backend (0
    // otherwise): a test of the whole program is its sound card.
    static int EndEngineSamplesFrom(const std::string& part);

    bool Startup(int rate, int bits, int channels) override;
    void Shutdown() override;
    std::vector<AudioProviderEntry> EnumerateProviders() override;
    bool OpenProvider(AudioHandle provider) override;
    void CloseProvider(AudioHandle provider) override;
    AudioHandle OpenListener(AudioHandle provider) override;
    void SetRolloffFactor(AudioHandle provider, float factor) override;
    void SetSpeakerType(AudioHandle provider, int type) override;
    void SetMasterVolume(float volume) override;
    void SetFileCallbacks(const AudioFileCallbacks& callbacks) override;
    int GetFileType(const void* bytes, uint32_t size) override;
    int GetTimerHighestDelay() override;

    AudioHandle AllocateSample() override;
    void ReleaseSample(AudioHandle sample) override;
    bool SetSampleFile(AudioHandle sample, const char* fileName, const void* image, uint32_t size) override;
    void SetSampleVolumeLevels(AudioHandle sample, float left, float right) override;
    void SetSamplePlaybackRate(AudioHandle sample, int rate) override;
    void SetSampleLoopCount(AudioHandle sample, int count) override;
    void SetSampleUserData(AudioHandle sample, int index, void* value) override;
    void* GetSampleUserData(AudioHandle sample, int index) override;
    void RegisterSampleEndCallback(AudioHandle sample, AudioEndCallback callback) override;
    void StartSample(AudioHandle sample) override;
    void StopSample(AudioHandle sample) override;
    void ResumeSample(AudioHandle sample) override;
    void GetSampleMsPosition(AudioHandle sample, int* total, int* current) override;

    AudioHandle Allocate3DSample(AudioHandle provider) override;
    void Release3DSample(AudioHandle sample) override;
    bool Set3DSampleFile(AudioHandle sample, const void* image, uint32_t size) override;
    void Set3DSampleVolume(AudioHandle sample, float volume) override;
    void Set3DSamplePlaybackRate(AudioHandle sample, int rate) override;
    void Set3DSampleLoopCount(AudioHandle sample, int count) override;
    void Set3DSampleDistances(AudioHandle sample, float maxDistance, float minDistance) override;
    void Set3DPosition(AudioHandle object, float x, float y, float z) override;
    void Set3DOrientation(AudioHandle object, float facingX, float facingY, float facingZ, float upX, float upY,
                          float upZ) override;
    void Set3DUserData(AudioHandle sample, int index, void* value) override;
    void* Get3DUserData(AudioHandle sample, int index) override;
    void Register3DEndCallback(AudioHandle sample, AudioEndCallback callback) override;
    void Start3DSample(AudioHandle sample) override;
    void Stop3DSample(AudioHandle sample) override;
    void Resume3DSample(AudioHandle sample) override;

    AudioHandle OpenStream(const char* fileName) override;
    void CloseStream(AudioHandle stream) override;
    void SetStreamLoopCount(AudioHandle stream, int count) override;
    void SetStreamVolumeLevels(AudioHandle stream, float left, float right) override;
    void SetStreamUserData(AudioHandle stream, int index, void* value) override;
    void* GetStreamUserData(AudioHandle stream, int index) override;
    void RegisterStreamCallback(AudioHandle stream, AudioEndCallback callback) override;
    void StartStream(AudioHandle stream) override;
    void PauseStream(AudioHandle stream, bool pause) override;
    void GetStreamMsPosition(AudioHandle stream, int* total, int* current) override;

private:
    struct Object
    {
        std::string kind;
        AudioHandle provider = 0;
        void* user[2] = {nullptr, nullptr};
        AudioEndCallback callback = nullptr;
        std::string fileName;
        bool started = false;
        bool ended = false;
    };

    void Record(const std::string& name, AudioHandle handle, std::vector<float> values = {},
                std::string text = std::string());
    AudioHandle Make(const std::string& kind, AudioHandle provider = 0);
    void Forget(AudioHandle handle);
    void* UserData(AudioHandle handle, int index);
    void SetUser(AudioHandle handle, int index, void* value);
    void SetCallback(AudioHandle handle, AudioEndCallback callback);

    mutable std::mutex mutex;
    std::vector<AudioCall> calls;
    std::map<AudioHandle, Object> objects;
    AudioHandle lastHandle = 100;
    float masterVolume = 1.0f;
    AudioFileCallbacks fileCallbacks;
};

} // namespace GAME
